/*
 * Draws sixteen round animal portraits with cairo and appends them to a picture list. An animal is
 * one row of a table, with four colours, an ear shape and a marking, and a single routine turns a
 * row into a portrait by branching on the last two. Coordinates are plain numbers on a 192 by 192
 * canvas whose vertical axis of symmetry is x = 96. Layers go down back to front, from backdrop
 * and shoulders through ears and head to the face and the rim, so later shapes hide the rough ends
 * of earlier ones.
 */
#include "avatars.h"

#include <cmath>

#include "draw_util.h"
#include "suits.h"

namespace art {

namespace {

// Ear shape, drawn behind the head. A new value needs its own case in the switch of the function
// Ears().
enum class Ears { None, Pointed, Round, Long, Floppy, Tufts, Small };

// Markings that make a head into a particular animal.
enum class Mark { None, Panda, Raccoon, Fox, Owl, Penguin, Frog, Lion, Pig, Tiger, Koala, Monkey };

struct Animal {
  const char* name;
  // Roles shift with the animal: inner is also the lion's mane, the tiger's stripes, the penguin's
  // beak and the rabbit's nose, while muzzle also colours the fox's cheeks and the owl's face
  // discs. Check those uses before retuning a colour.
  Color backdrop, fur, muzzle, inner;
  Ears ears;
  // Picks the head marking and also the face: Frog, Owl and Penguin have their own eyes and mouth
  // or beak, the others share the general branch.
  Mark mark;
};

// The row number is the avatar number, so row 0 is both "avatar0" and AvatarName(0); reordering
// rows changes which animal an existing number shows. A row missing from the end would still
// compile, leaving a null name and zeroed colours.
const Animal kAnimals[kAvatarCount] = {
    {"cat", {0.99, 0.85, 0.7, 1}, {0.95, 0.6, 0.25, 1}, {1, 0.93, 0.85, 1},
     {1, 0.7, 0.7, 1}, Ears::Pointed, Mark::None},
    {"fox", {0.75, 0.9, 0.8, 1}, {0.93, 0.43, 0.13, 1}, {1, 1, 1, 1},
     {0.3, 0.2, 0.15, 1}, Ears::Pointed, Mark::Fox},
    {"owl", {0.8, 0.85, 0.98, 1}, {0.55, 0.4, 0.3, 1}, {0.93, 0.85, 0.7, 1},
     {0.4, 0.3, 0.22, 1}, Ears::Tufts, Mark::Owl},
    {"bear", {0.98, 0.9, 0.6, 1}, {0.55, 0.36, 0.22, 1}, {0.85, 0.68, 0.5, 1},
     {0.8, 0.55, 0.4, 1}, Ears::Round, Mark::None},
    {"rabbit", {0.98, 0.8, 0.85, 1}, {0.94, 0.94, 0.94, 1}, {1, 1, 1, 1},
     {1, 0.72, 0.78, 1}, Ears::Long, Mark::None},
    {"panda", {0.75, 0.92, 0.75, 1}, {0.97, 0.97, 0.97, 1}, {1, 1, 1, 1},
     {0.15, 0.15, 0.15, 1}, Ears::Round, Mark::Panda},
    {"penguin", {0.7, 0.88, 0.98, 1}, {0.17, 0.2, 0.28, 1}, {1, 1, 1, 1},
     {1, 0.65, 0.1, 1}, Ears::None, Mark::Penguin},
    {"frog", {0.98, 0.95, 0.7, 1}, {0.4, 0.75, 0.3, 1}, {0.7, 0.9, 0.55, 1},
     {0.9, 0.4, 0.4, 1}, Ears::None, Mark::Frog},
    {"lion", {0.8, 0.92, 0.98, 1}, {0.98, 0.75, 0.35, 1}, {1, 0.92, 0.75, 1},
     {0.75, 0.42, 0.15, 1}, Ears::Small, Mark::Lion},
    {"koala", {0.85, 0.95, 0.85, 1}, {0.62, 0.64, 0.68, 1}, {0.85, 0.86, 0.88, 1},
     {0.95, 0.85, 0.88, 1}, Ears::Round, Mark::Koala},
    {"raccoon", {0.95, 0.85, 0.98, 1}, {0.6, 0.6, 0.62, 1}, {0.95, 0.95, 0.95, 1},
     {0.2, 0.2, 0.22, 1}, Ears::Pointed, Mark::Raccoon},
    {"mouse", {0.98, 0.88, 0.75, 1}, {0.7, 0.7, 0.75, 1}, {0.9, 0.9, 0.92, 1},
     {1, 0.75, 0.8, 1}, Ears::Round, Mark::None},
    {"pig", {0.8, 0.95, 0.9, 1}, {1, 0.75, 0.78, 1}, {1, 0.62, 0.68, 1},
     {0.95, 0.55, 0.6, 1}, Ears::Pointed, Mark::Pig},
    {"tiger", {0.85, 0.95, 0.7, 1}, {1, 0.6, 0.15, 1}, {1, 0.97, 0.92, 1},
     {0.2, 0.15, 0.1, 1}, Ears::Small, Mark::Tiger},
    {"dog", {0.75, 0.85, 0.98, 1}, {0.85, 0.65, 0.45, 1}, {1, 0.95, 0.88, 1},
     {0.45, 0.3, 0.2, 1}, Ears::Floppy, Mark::None},
    {"monkey", {0.98, 0.92, 0.65, 1}, {0.5, 0.33, 0.22, 1}, {0.95, 0.8, 0.65, 1},
     {0.95, 0.8, 0.65, 1}, Ears::Round, Mark::Monkey},
};

const Color kInk{0.14, 0.12, 0.12, 1};

// cairo_fill clears the current path, so the next shape starts empty and is not joined to this
// one.
void Fill(cairo_t* cr, Color c) {
  SetColor(cr, c);
  cairo_fill(cr);
}

// The white glint is shifted left on both eyes instead of being mirrored, as if lit from the upper
// left. With r = 8 it sits 2.4 left of and 3.2 above the eye's centre.
void Eyes(cairo_t* cr, double y, double dx, double r) {
  for (int side = -1; side <= 1; side += 2) {
    Ellipse(cr, 96 + side * dx, y, r, r * 1.2);
    Fill(cr, kInk);
    cairo_arc(cr, 96 + side * dx - r * 0.3, y - r * 0.4, r * 0.35, 0, 2 * M_PI);
    Fill(cr, {1, 1, 1, 1});
  }
}

// Runs before the head is painted, which then covers the ear bases. The function hides the enum of
// the same name, yet Ears::Pointed still finds the enum, because lookup before :: ignores
// functions. Declaring a variable of that type below this point needs "enum Ears".
void Ears(cairo_t* cr, const Animal& a) {
  for (int side = -1; side <= 1; side += 2) {
    // Ear anchor at x = 56 or 136. In the offsets below, adding side * n moves away from the
    // middle of the face and subtracting it moves towards the middle, so one set of numbers serves
    // both ears.
    const double x = 96 + side * 40;
    switch (a.ears) {
      case Ears::Pointed:
        cairo_move_to(cr, x - side * 22, 62);
        cairo_line_to(cr, x + side * 8, 22);
        cairo_line_to(cr, x + side * 18, 74);
        cairo_close_path(cr);
        Fill(cr, a.fur);
        cairo_move_to(cr, x - side * 10, 62);
        cairo_line_to(cr, x + side * 6, 36);
        cairo_line_to(cr, x + side * 10, 66);
        cairo_close_path(cr);
        Fill(cr, a.mark == Mark::Raccoon || a.mark == Mark::Fox ? kInk : a.inner);
        break;
      case Ears::Round:
      case Ears::Small: {
        // One case covers three sizes: 13 for Small, 26 for the koala and 20 for the rest. The
        // inner disc follows at 0.55 of that, so 20 gives 11.
        const double r = a.ears == Ears::Small ? 13 : (a.mark == Mark::Koala ? 26 : 20);
        cairo_arc(cr, x + side * 4, 50, r, 0, 2 * M_PI);
        Fill(cr, a.mark == Mark::Panda ? kInk : a.fur);
        cairo_arc(cr, x + side * 4, 50, r * 0.55, 0, 2 * M_PI);
        Fill(cr, a.mark == Mark::Panda ? Color{0.3, 0.3, 0.3, 1} : a.inner);
        break;
      }
      case Ears::Long:
        // Long ears stand close together at x = 76 and 116, so they bypass the anchor x.
        Ellipse(cr, 96 + side * 20, 30, 12, 34);
        Fill(cr, a.fur);
        Ellipse(cr, 96 + side * 20, 32, 6, 26);
        Fill(cr, a.inner);
        break;
      case Ears::Floppy:
        cairo_save(cr);
        cairo_translate(cr, x + side * 10, 80);
        cairo_rotate(cr, side * 0.35);
        Ellipse(cr, 0, 0, 14, 32);
        // The path survives cairo_restore, so the tilted ellipse is filled afterwards with the
        // rotation already undone. The panda's patches use the same order.
        cairo_restore(cr);
        Fill(cr, a.inner);
        break;
      case Ears::Tufts:
        cairo_move_to(cr, x - side * 14, 60);
        cairo_line_to(cr, x + side * 10, 32);
        cairo_line_to(cr, x + side * 14, 66);
        cairo_close_path(cr);
        Fill(cr, a.fur);
        break;
      case Ears::None: break;
    }
  }
}

// Paints one portrait. The order of the blocks matters, as nearly all of them overlap the one
// before.
void DrawAnimal(cairo_t* cr, const Animal& a) {
  cairo_arc(cr, 96, 96, 94, 0, 2 * M_PI);
  Fill(cr, a.backdrop);
  cairo_save(cr);
  cairo_arc(cr, 96, 96, 94, 0, 2 * M_PI);
  // Everything up to the matching restore is cut to the disc. The rabbit's ears, for example,
  // reach up to y = -4 and need this trimming. The circle is built again because the fill above
  // used up the first path.
  cairo_clip(cr);
  // Shoulders at the bottom, so each avatar is a portrait rather than a sticker.
  Ellipse(cr, 96, 200, 70, 44);
  Fill(cr, Darker(a.fur, 0.12));
  // The mane is 14 discs of radius 22 set 56 from the head's centre. Neighbours are about 25
  // apart, so they overlap into a closed ring, and the head painted later hides its inside.
  if (a.mark == Mark::Lion) {
    for (int i = 0; i < 14; ++i) {
      const double ang = i * 2 * M_PI / 14;
      cairo_arc(cr, 96 + 56 * std::cos(ang), 104 + 56 * std::sin(ang), 22, 0, 2 * M_PI);
      Fill(cr, a.inner);
    }
  }
  Ears(cr, a);
  // The frog's head is wider and flatter, 66 by 50 against 60 by 58. The markings below use fixed
  // points that fit the usual head, such as the fox's cheeks starting at its edges x = 36 and 156.
  const double headRy = a.mark == Mark::Frog ? 50 : 58;
  Ellipse(cr, 96, 104, a.mark == Mark::Frog ? 66 : 60, headRy);
  Fill(cr, a.fur);

  switch (a.mark) {
    case Mark::Panda:
      // The patches lean together at the top. The eyes drawn on them later use the same ink, so
      // just their white glints stand out.
      for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, 96 + side * 22, 98);
        cairo_rotate(cr, side * -0.5);
        Ellipse(cr, 0, 0, 13, 17);
        cairo_restore(cr);
        Fill(cr, kInk);
      }
      break;
    case Mark::Raccoon:  // mask
      cairo_move_to(cr, 40, 96);
      cairo_curve_to(cr, 60, 80, 80, 86, 96, 96);
      cairo_curve_to(cr, 112, 86, 132, 80, 152, 96);
      cairo_curve_to(cr, 140, 112, 112, 112, 96, 104);
      cairo_curve_to(cr, 80, 112, 52, 112, 40, 96);
      Fill(cr, Color{0.25, 0.25, 0.27, 1});
      break;
    case Mark::Fox:  // white cheeks
      cairo_move_to(cr, 36, 100);
      cairo_curve_to(cr, 56, 110, 80, 112, 96, 150);
      cairo_curve_to(cr, 112, 112, 136, 110, 156, 100);
      cairo_curve_to(cr, 150, 140, 120, 162, 96, 162);
      cairo_curve_to(cr, 72, 162, 42, 140, 36, 100);
      Fill(cr, a.muzzle);
      break;
    case Mark::Owl:  // face discs
      for (int side = -1; side <= 1; side += 2) {
        // Offset and radius are both 24, so the two discs touch at x = 96. The owl's eyes reuse
        // the same centres.
        cairo_arc(cr, 96 + side * 24, 98, 24, 0, 2 * M_PI);
        Fill(cr, a.muzzle);
      }
      break;
    case Mark::Penguin:
      // The two halves mirror each other about x = 96 and dip to y = 78 in the middle, which
      // leaves a peak of fur on the forehead.
      cairo_move_to(cr, 96, 78);
      cairo_curve_to(cr, 80, 58, 46, 72, 48, 108);
      cairo_curve_to(cr, 50, 146, 80, 160, 96, 160);
      cairo_curve_to(cr, 112, 160, 142, 146, 144, 108);
      cairo_curve_to(cr, 146, 72, 112, 58, 96, 78);
      Fill(cr, a.muzzle);
      break;
    case Mark::Tiger:
      cairo_set_line_width(cr, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      SetColor(cr, a.inner);
      for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
          // The stripes are 14 apart at the edge of the head and 12 apart at their inner ends, so
          // they converge slightly. All of them, with the two forehead marks, wait for the single
          // stroke at the end.
          cairo_move_to(cr, 96 + side * 58, 92 + i * 14);
          cairo_line_to(cr, 96 + side * 42, 96 + i * 12);
        }
      }
      cairo_move_to(cr, 88, 52);
      cairo_line_to(cr, 92, 66);
      cairo_move_to(cr, 104, 52);
      cairo_line_to(cr, 100, 66);
      cairo_stroke(cr);
      break;
    case Mark::Monkey:
      Ellipse(cr, 80, 96, 22, 24);
      Ellipse(cr, 112, 96, 22, 24);
      Ellipse(cr, 96, 128, 36, 26);
      Fill(cr, a.muzzle);
      break;
    default: break;
  }

  // The frog's eyes bulge above its head, so they start with a disc of fur colour that merges with
  // the head.
  if (a.mark == Mark::Frog) {  // eyes on top, wide smile
    for (int side = -1; side <= 1; side += 2) {
      cairo_arc(cr, 96 + side * 30, 62, 22, 0, 2 * M_PI);
      Fill(cr, a.fur);
      cairo_arc(cr, 96 + side * 30, 62, 15, 0, 2 * M_PI);
      Fill(cr, {1, 1, 1, 1});
      cairo_arc(cr, 96 + side * 30, 64, 8, 0, 2 * M_PI);
      Fill(cr, kInk);
    }
    // Cairo's y axis points down, so growing angles from 0.2 to 0.8 pi pass through the bottom of
    // the circle and give a smile.
    cairo_arc(cr, 96, 104, 36, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, 5);
    SetColor(cr, kInk);
    cairo_stroke(cr);
  } else if (a.mark == Mark::Owl) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_arc(cr, 96 + side * 24, 98, 13, 0, 2 * M_PI);
      Fill(cr, {1, 1, 1, 1});
      cairo_arc(cr, 96 + side * 24, 99, 8, 0, 2 * M_PI);
      Fill(cr, kInk);
      cairo_arc(cr, 96 + side * 24 - 3, 95, 3, 0, 2 * M_PI);
      Fill(cr, {1, 1, 1, 1});
    }
    cairo_move_to(cr, 88, 116);
    cairo_line_to(cr, 104, 116);
    cairo_line_to(cr, 96, 132);
    cairo_close_path(cr);
    Fill(cr, {1, 0.7, 0.15, 1});
  } else if (a.mark == Mark::Penguin) {
    Eyes(cr, 102, 20, 7);
    cairo_move_to(cr, 84, 120);
    cairo_line_to(cr, 108, 120);
    cairo_line_to(cr, 96, 136);
    cairo_close_path(cr);
    Fill(cr, a.inner);
  } else {
    // Muzzle, eyes, nose and mouth.
    if (a.mark != Mark::Fox && a.mark != Mark::Monkey) {
      Ellipse(cr, 96, a.mark == Mark::Pig ? 126 : 130, a.mark == Mark::Pig ? 24 : 30,
              a.mark == Mark::Pig ? 17 : 24);
      Fill(cr, a.muzzle);
    }
    // The eyes come after the markings, or the mask and patches would cover them. They are
    // slightly smaller on those two animals.
    Eyes(cr, 100, 24, a.mark == Mark::Panda || a.mark == Mark::Raccoon ? 7 : 8);
    if (a.mark == Mark::Pig) {
      for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, 96 + side * 8, 126, 4, 6);
        Fill(cr, Darker(a.muzzle, 0.35));
      }
    } else if (a.mark == Mark::Koala) {
      Ellipse(cr, 96, 122, 13, 17);
      Fill(cr, Color{0.25, 0.25, 0.3, 1});
    } else {
      cairo_move_to(cr, 86, 118);
      cairo_curve_to(cr, 86, 112, 106, 112, 106, 118);
      cairo_curve_to(cr, 106, 124, 100, 128, 96, 128);
      cairo_curve_to(cr, 92, 128, 86, 124, 86, 118);
      // Long ears without a marking single out the rabbit, which gets a pink nose instead of an
      // ink one.
      Fill(cr, a.mark == Mark::None && a.ears == Ears::Long ? a.inner : kInk);
    }
    if (a.mark != Mark::Pig && a.mark != Mark::Koala) {
      cairo_move_to(cr, 96, 128);
      cairo_line_to(cr, 96, 136);
      cairo_arc(cr, 88, 136, 8, 0, M_PI * 0.9);
      cairo_move_to(cr, 96, 136);
      // Both halves of the mouth start at (96, 136) and curve downwards. This one runs from pi
      // back to 0.1 pi, so it needs the negative arc; cairo_arc would go over the top instead.
      cairo_arc_negative(cr, 104, 136, 8, M_PI, M_PI * 0.1);
      cairo_set_line_width(cr, 3.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      SetColor(cr, kInk);
      cairo_stroke(cr);
    }
  }
  // Rosy cheeks.
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, 96 + side * 40, 122, 8, 0, 2 * M_PI);
    Fill(cr, {1, 0.45, 0.45, 0.25});
  }
  cairo_restore(cr);
  // Drawn after the clip is gone. Radius 92 with a 4 wide pen covers 90 to 94, so the rim ends
  // exactly at the edge of the backdrop disc.
  cairo_arc(cr, 96, 96, 92, 0, 2 * M_PI);
  cairo_set_line_width(cr, 4);
  SetColor(cr, {1, 1, 1, 0.9});
  cairo_stroke(cr);
}

}  // namespace

// Returns an empty string, not null, for an index outside the table. The names are string
// literals, so the pointer stays valid.
const char* AvatarName(int i) { return (i >= 0 && i < kAvatarCount) ? kAnimals[i].name : ""; }

// The size of 192 must match the coordinates in DrawAnimal, which does no scaling. The index is
// captured by value because the drawing may run after the loop has ended.
void AddAvatars(std::vector<Picture>& out) {
  for (int i = 0; i < kAvatarCount; ++i) {
    out.push_back({"avatars", "avatar" + std::to_string(i), 192, 192,
                   [i](cairo_t* cr) { DrawAnimal(cr, kAnimals[i]); }});
  }
}

}  // namespace art
