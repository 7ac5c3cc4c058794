/*
 * Draws the interface icons in white on a 96-unit square and registers them under names with the
 * prefix "icon_". AddIcons walks a table of names and draw functions and wraps each in a closure
 * that calls Begin and then the icon, so the icons rely on the pen and colour Begin has set. Line
 * and ArrowHead only add to the current path; the icon itself strokes or fills, which also empties
 * the path for its next part.
 */
#include "icons.h"

#include <cmath>

#include "draw_util.h"
#include "suits.h"

namespace art {

namespace {

// The icons use literal coordinates made for this size, so changing it alone resizes the canvas
// but not the drawings.
constexpr double kSize = 96;
constexpr double kStroke = 8;

// Sets the state the icons take for granted. An icon that changes the width or operator for a part
// and draws more afterwards has to restore it itself.
void Begin(cairo_t* cr) {
  cairo_set_line_width(cr, kStroke);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 1, 1, 1);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// Adds an open arrow head with its tip at (x, y), pointing along `angle`. The two barbs of length
// `size` lead back at 0.78 pi, about 140 degrees, to either side. For the tip (22, 48), angle pi
// and size 24 they start near (40.5, 32.7) and (40.5, 63.3).
void ArrowHead(cairo_t* cr, double x, double y, double angle, double size) {
  const double a0 = angle + M_PI * 0.78, a1 = angle - M_PI * 0.78;
  cairo_move_to(cr, x + size * std::cos(a0), y + size * std::sin(a0));
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x + size * std::cos(a1), y + size * std::sin(a1));
}

void Hint(cairo_t* cr) {
  // Runs clockwise over the top and leaves a gap at the bottom, which the next lines close into
  // the base of the bulb.
  cairo_arc(cr, 48, 40, 22, M_PI * 0.78, M_PI * 2.22);
  cairo_line_to(cr, 58, 66);
  cairo_line_to(cr, 38, 66);
  cairo_close_path(cr);
  cairo_stroke(cr);
  Line(cr, 39, 78, 57, 78);
  Line(cr, 43, 88, 53, 88);
  cairo_stroke(cr);
}

void Undo(cairo_t* cr, bool redo) {
  cairo_save(cr);
  // Redo is the same arrow with x replaced by 96 - x, so the tip moves from 22 to 74.
  if (redo) {
    cairo_translate(cr, kSize, 0);
    cairo_scale(cr, -1, 1);
  }
  cairo_move_to(cr, 22, 40);
  cairo_line_to(cr, 58, 40);
  cairo_curve_to(cr, 72, 40, 80, 50, 80, 60);
  cairo_curve_to(cr, 80, 70, 72, 80, 58, 80);
  cairo_line_to(cr, 40, 80);
  ArrowHead(cr, 22, 40, M_PI, 16);
  // The path is not part of the saved state and its points are already transformed, so the
  // mirrored arrow survives the restore and is stroked with the normal pen.
  cairo_restore(cr);
  cairo_stroke(cr);
}

void Pause(cairo_t* cr) {
  Line(cr, 36, 24, 36, 72);
  Line(cr, 60, 24, 60, 72);
  cairo_stroke(cr);
}

void Play(cairo_t* cr) {
  cairo_move_to(cr, 34, 22);
  cairo_line_to(cr, 74, 48);
  cairo_line_to(cr, 34, 74);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

// Traces the gear with four points for each tooth, two on radius 34 and two on radius 26. The 32
// points are 11.25 degrees apart, and the half step of offset centres the first tooth on angle 0,
// with corners at -5.625 and 5.625 degrees.
void Settings(cairo_t* cr) {
  const int teeth = 8;
  cairo_new_sub_path(cr);
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = (i - 0.5) * 2 * M_PI / (teeth * 4);
    const double r = (i % 4 < 2) ? 34 : 26;
    cairo_line_to(cr, 48 + r * std::cos(a), 48 + r * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 48, 48, 10, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void Home(cairo_t* cr) {
  cairo_move_to(cr, 14, 46);
  cairo_line_to(cr, 48, 16);
  cairo_line_to(cr, 82, 46);
  cairo_move_to(cr, 24, 40);
  cairo_line_to(cr, 24, 80);
  cairo_line_to(cr, 72, 80);
  cairo_line_to(cr, 72, 40);
  cairo_move_to(cr, 42, 80);
  cairo_line_to(cr, 42, 60);
  cairo_line_to(cr, 54, 60);
  cairo_line_to(cr, 54, 80);
  cairo_stroke(cr);
}

void Menu(cairo_t* cr) {
  for (double y : {28.0, 48.0, 68.0}) Line(cr, 20, y, 76, y);
  cairo_stroke(cr);
}

void Themes(cairo_t* cr) {
  cairo_move_to(cr, 48, 14);
  cairo_curve_to(cr, 22, 14, 12, 36, 14, 52);
  cairo_curve_to(cr, 16, 72, 34, 84, 50, 82);
  cairo_curve_to(cr, 60, 81, 60, 72, 54, 66);
  cairo_curve_to(cr, 50, 60, 56, 54, 64, 56);
  cairo_curve_to(cr, 78, 58, 84, 50, 82, 40);
  cairo_curve_to(cr, 80, 24, 66, 14, 48, 14);
  cairo_close_path(cr);
  cairo_stroke(cr);
  for (auto [x, y] : {std::pair{32.0, 44.0}, {44.0, 30.0}, {62.0, 32.0}}) {
    // Starts each dot separately; otherwise a line would join it to the previous one and become
    // part of the filled shape.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
  }
  cairo_fill(cr);
}

void Daily(cairo_t* cr) {
  RoundedRect(cr, 16, 22, 64, 58, 8);
  cairo_stroke(cr);
  Line(cr, 16, 40, 80, 40);
  Line(cr, 32, 14, 32, 28);
  Line(cr, 64, 14, 64, 28);
  cairo_stroke(cr);
  Star(cr, 48, 61, 13, 6, 5, 0);
  cairo_fill(cr);
}

void Close(cairo_t* cr) {
  Line(cr, 26, 26, 70, 70);
  Line(cr, 70, 26, 26, 70);
  cairo_stroke(cr);
}

void Check(cairo_t* cr) {
  cairo_move_to(cr, 20, 50);
  cairo_line_to(cr, 40, 70);
  cairo_line_to(cr, 78, 28);
  cairo_stroke(cr);
}

void Back(cairo_t* cr) {
  Line(cr, 78, 48, 22, 48);
  ArrowHead(cr, 22, 48, M_PI, 24);
  cairo_stroke(cr);
}

// The body shared by both sound icons. It strokes itself, so the caller begins its waves or cross
// with an empty path.
void Speaker(cairo_t* cr) {
  cairo_move_to(cr, 16, 38);
  cairo_line_to(cr, 30, 38);
  cairo_line_to(cr, 48, 20);
  cairo_line_to(cr, 48, 76);
  cairo_line_to(cr, 30, 58);
  cairo_line_to(cr, 16, 58);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

void SoundOn(cairo_t* cr) {
  Speaker(cr);
  // Both waves share the centre (50, 48) and span 45 degrees up and down. The new sub-paths keep
  // the end of one from being linked to the start of the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 50, 48, 14, -M_PI / 4, M_PI / 4);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 50, 48, 28, -M_PI / 4, M_PI / 4);
  cairo_stroke(cr);
}

void SoundOff(cairo_t* cr) {
  Speaker(cr);
  Line(cr, 60, 36, 82, 60);
  Line(cr, 82, 36, 60, 60);
  cairo_stroke(cr);
}

void Music(cairo_t* cr, bool off) {
  // Line ends at the top of the left stem, and the next two calls go on from there to form the
  // beam and the right stem.
  Line(cr, 38, 66, 38, 20);
  cairo_line_to(cr, 74, 14);
  cairo_line_to(cr, 74, 60);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  // The heads have radius 9 and sit 8 units left of their stems, so each stem runs into the right
  // edge of its head.
  cairo_arc(cr, 30, 68, 9, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 66, 62, 9, 0, 2 * M_PI);
  cairo_fill(cr);
  if (off) {
    Line(cr, 16, 16, 82, 82);
    cairo_stroke(cr);
  }
}

void Help(cairo_t* cr) {
  cairo_arc(cr, 48, 34, 16, M_PI * 1.05, M_PI * 2.35);
  // Continues from the end of the arc, so hook and stem form one unbroken stroke; the dot is
  // filled separately.
  cairo_curve_to(cr, 52, 48, 48, 52, 48, 60);
  cairo_stroke(cr);
  cairo_arc(cr, 48, 78, 5.5, 0, 2 * M_PI);
  cairo_fill(cr);
}

// One closed outline of three podium steps. As y grows downwards, the middle one at 36 is the
// tallest, followed by the right at 50 and the left at 56.
void Leaderboard(cairo_t* cr) {
  cairo_move_to(cr, 14, 80);
  cairo_line_to(cr, 14, 56);
  cairo_line_to(cr, 36, 56);
  cairo_line_to(cr, 36, 36);
  cairo_line_to(cr, 60, 36);
  cairo_line_to(cr, 60, 50);
  cairo_line_to(cr, 82, 50);
  cairo_line_to(cr, 82, 80);
  cairo_close_path(cr);
  cairo_stroke(cr);
  Star(cr, 48, 18, 9, 4, 5, 0);
  cairo_fill(cr);
}

void Profile(cairo_t* cr) {
  cairo_arc(cr, 48, 34, 16, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 18, 82);
  cairo_curve_to(cr, 20, 64, 32, 58, 48, 58);
  cairo_curve_to(cr, 64, 58, 76, 64, 78, 82);
  cairo_stroke(cr);
}

void Shuffle(cairo_t* cr) {
  cairo_move_to(cr, 14, 30);
  cairo_line_to(cr, 30, 30);
  cairo_curve_to(cr, 50, 30, 50, 66, 70, 66);
  cairo_line_to(cr, 80, 66);
  cairo_move_to(cr, 14, 66);
  cairo_line_to(cr, 30, 66);
  cairo_curve_to(cr, 50, 66, 50, 30, 70, 30);
  cairo_line_to(cr, 80, 30);
  // The tips lie 2 units beyond the line ends at x = 80, and angle 0 points them right.
  ArrowHead(cr, 82, 30, 0, 12);
  ArrowHead(cr, 82, 66, 0, 12);
  cairo_stroke(cr);
}

void AutoComplete(cairo_t* cr) {
  cairo_move_to(cr, 54, 12);
  cairo_line_to(cr, 28, 52);
  cairo_line_to(cr, 48, 52);
  cairo_line_to(cr, 42, 84);
  cairo_line_to(cr, 68, 44);
  cairo_line_to(cr, 48, 44);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

// The filled badge covers the lower right corner of the card, and a plus is then cut out of it.
void NewGame(cairo_t* cr) {
  RoundedRect(cr, 22, 14, 46, 64, 7);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 68, 70, 16, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_save(cr);
  // CLEAR erases to transparency, so the plus shows whatever lies behind the icon. The surrounding
  // save and restore confine the operator and the thinner line to this cut.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_line_width(cr, 6);
  Line(cr, 68, 62, 68, 78);
  Line(cr, 60, 70, 76, 70);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void AdVideo(cairo_t* cr) {
  RoundedRect(cr, 12, 22, 72, 52, 10);
  cairo_stroke(cr);
  cairo_move_to(cr, 42, 36);
  cairo_line_to(cr, 60, 48);
  cairo_line_to(cr, 42, 60);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Lock(cairo_t* cr) {
  RoundedRect(cr, 20, 44, 56, 40, 8);
  cairo_stroke(cr);
  cairo_arc(cr, 48, 44, 16, M_PI, 2 * M_PI);
  Line(cr, 32, 44, 32, 38);
  Line(cr, 64, 44, 64, 38);
  cairo_stroke(cr);
  cairo_arc(cr, 48, 62, 5, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Stats(cairo_t* cr) {
  Line(cr, 16, 80, 80, 80);
  Line(cr, 28, 68, 28, 52);
  Line(cr, 48, 68, 48, 28);
  Line(cr, 68, 68, 68, 42);
  cairo_stroke(cr);
}

void Cards(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 48, 56);
  // Each card clears what lies behind it, so the fan reads as three cards.
  for (double a : {-0.35, 0.0, 0.35}) {
    cairo_save(cr);
    cairo_rotate(cr, a);
    cairo_translate(cr, 0, 0);
    RoundedRect(cr, -15, -38, 30, 44, 5);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    // Only the operator goes back to normal here. The path outlives the restore, so the same
    // rectangle can now be outlined.
    cairo_restore(cr);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  // Drawn after the outer restore, hence in plain icon coordinates and upright.
  SuitPath(cr, Suit::Spade, 48, 40, 18);
  cairo_fill(cr);
}

void Info(cairo_t* cr) {
  cairo_arc(cr, 48, 48, 34, 0, 2 * M_PI);
  cairo_stroke(cr);
  Line(cr, 48, 44, 48, 68);
  cairo_stroke(cr);
  cairo_arc(cr, 48, 30, 5, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Plus(cairo_t* cr) {
  Line(cr, 48, 20, 48, 76);
  Line(cr, 20, 48, 76, 48);
  cairo_stroke(cr);
}

void Share(cairo_t* cr) {
  Line(cr, 30, 48, 64, 28);
  Line(cr, 30, 48, 64, 68);
  cairo_stroke(cr);
  // The discs come after the lines and cover their ends.
  for (auto [x, y] : {std::pair{28.0, 48.0}, {66.0, 26.0}, {66.0, 70.0}}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, 10, 0, 2 * M_PI);
  }
  cairo_fill(cr);
}

void Orientation(cairo_t* cr) {
  RoundedRect(cr, 26, 12, 32, 52, 6);
  cairo_stroke(cr);
  RoundedRect(cr, 40, 52, 44, 28, 6);
  cairo_save(cr);
  // Erases the part of the upright frame that lies behind the wide one, x 40 to 58 and y 52 to 64,
  // so the second frame appears in front. Its outline follows once the normal operator is back.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  cairo_stroke(cr);
}

}  // namespace

// Appends one picture for each table row. Undo and Music take a flag, so captureless lambdas adapt
// them to the plain function pointer the table stores. A new icon needs a function that draws with
// Begin's settings and a row here.
void AddIcons(std::vector<Picture>& out) {
  struct Entry {
    const char* name;
    void (*draw)(cairo_t*);
  };
  static const Entry kIcons[] = {
      {"hint", Hint},
      {"undo", [](cairo_t* cr) { Undo(cr, false); }},
      {"redo", [](cairo_t* cr) { Undo(cr, true); }},
      {"pause", Pause},
      {"play", Play},
      {"settings", Settings},
      {"home", Home},
      {"menu", Menu},
      {"themes", Themes},
      {"daily", Daily},
      {"close", Close},
      {"check", Check},
      {"back", Back},
      {"sound_on", SoundOn},
      {"sound_off", SoundOff},
      {"music_on", [](cairo_t* cr) { Music(cr, false); }},
      {"music_off", [](cairo_t* cr) { Music(cr, true); }},
      {"help", Help},
      {"leaderboard", Leaderboard},
      {"profile", Profile},
      {"shuffle", Shuffle},
      {"auto_complete", AutoComplete},
      {"new_game", NewGame},
      {"ad_video", AdVideo},
      {"lock", Lock},
      {"stats", Stats},
      {"cards", Cards},
      {"info", Info},
      {"plus", Plus},
      {"share", Share},
      {"orientation", Orientation},
  };
  for (const Entry& e : kIcons) {
    // The function pointer is copied into the closure, and Begin runs inside it, so the pen is set
    // on the very context the icon draws to.
    out.push_back({"icons", std::string("icon_") + e.name, kSize, kSize, [fn = e.draw](cairo_t* cr) {
                     Begin(cr);
                     fn(cr);
                   }});
  }
}

}  // namespace art
