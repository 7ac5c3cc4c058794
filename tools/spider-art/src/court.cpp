/*
 * Draws the Jack, Queen and King by painting simple outlined shapes from back to front in a space
 * 100 units wide. DrawCourt scales that space to the card, gathers the colours into one Palette
 * and hands it to Portrait for the framed figure or to CrownedSuit for the large style; both build
 * on the same head and headwear functions. They all share cairo's current path and state: filling
 * or stroking uses up the path, so shapes are built and painted one after the other, and a later
 * shape covers an earlier one.
 */
#include "court.h"

#include <cmath>

namespace art {

namespace {

const Color kSkin{0.96, 0.82, 0.68, 1};
const Color kSkinLine{0.62, 0.42, 0.30, 1};
const Color kEye{0.24, 0.16, 0.12, 1};

// The colours one figure is painted with, filled in by DrawCourt. Here face is the card's own
// background, not the skin, and ink is the suit colour. The dark flag is set when that background
// has a luminance under 0.4, and it makes Cap leave the plume in plain ink.
struct Palette {
  Color ink, tint, gold, accent, line, hair, face;
  bool dark = false;
};

void Outline(cairo_t* cr, Color c, double width) {
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Filling with preserve keeps the path for the stroke, which then clears it. The outline goes on
// last so that the fill does not cover its inner half.
void FillOutline(cairo_t* cr, Color fill, Color line, double width) {
  SetColor(cr, fill);
  cairo_fill_preserve(cr);
  Outline(cr, line, width);
}

// The new sub-path stops cairo from joining the arc to the previous point with a line, which lets
// several circles be collected and painted in one go.
void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void Hand(cairo_t* cr, double x, double y) {
  Circle(cr, x, y, 3.3);
  FillOutline(cr, kSkin, kSkinLine, 0.6);
}

void Robe(cairo_t* cr, const Palette& p, Suit suit, int rank) {
  cairo_move_to(cr, 19, 134);
  cairo_curve_to(cr, 19, 113, 27, 103, 42, 100);
  cairo_line_to(cr, 58, 100);
  cairo_curve_to(cr, 73, 103, 81, 113, 81, 134);
  cairo_close_path(cr);
  FillOutline(cr, p.ink, p.line, 0.7);
  // Sleeves in the accent colour give the figure its shoulders.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, 50 + side * 28, 134);
    cairo_curve_to(cr, 50 + side * 30, 118, 50 + side * 26, 106, 50 + side * 18, 102.5);
    cairo_curve_to(cr, 50 + side * 24, 112, 50 + side * 23, 124, 50 + side * 21, 134);
    cairo_close_path(cr);
    FillOutline(cr, p.accent, p.line, 0.5);
  }
  cairo_rectangle(cr, 46, 101, 8, 33);
  FillOutline(cr, p.gold, Darker(p.gold, 0.35), 0.5);
  Circle(cr, 50, 118, 7.5);
  FillOutline(cr, p.gold, Darker(p.gold, 0.35), 0.6);
  Circle(cr, 50, 118, 5.8);
  SetColor(cr, p.face);
  cairo_fill(cr);
  SuitPath(cr, suit, 50, 118, 8);
  SetColor(cr, p.ink);
  cairo_fill(cr);
  // Collar: ermine for the King, lace for the Queen, a plain band for the Jack.
  if (rank == 12) {
    Ellipse(cr, 50, 101.5, 13, 3.8);
    FillOutline(cr, {0.98, 0.98, 0.96, 1}, p.line, 0.5);
    SetColor(cr, {0.15, 0.15, 0.15, 1});
    for (double x : {41.0, 46.0, 54.0, 59.0}) {
      Ellipse(cr, x, 101.8, 0.6, 1.1);
      cairo_fill(cr);
    }
  } else if (rank == 11) {
    // Seven circles 3.33 apart run from x = 40 to about 60. With a diameter of 4.2 they overlap,
    // and as a single path they are all filled before any is outlined, so the arcs stay visible as
    // lace.
    for (int i = 0; i < 7; ++i) {
      Circle(cr, 40 + i * 3.33, 101.5, 2.1);
    }
    FillOutline(cr, {1, 1, 1, 1}, p.line, 0.4);
  } else {
    Ellipse(cr, 50, 101.2, 10.5, 2.6);
    FillOutline(cr, p.gold, Darker(p.gold, 0.35), 0.5);
  }
}

void Face(cairo_t* cr, const Palette& p, int rank) {
  cairo_rectangle(cr, 46.5, 90, 7, 11);
  SetColor(cr, Darker(kSkin, 0.08));
  cairo_fill(cr);
  Ellipse(cr, 50, 80, 10.5, 12.5);
  FillOutline(cr, kSkin, kSkinLine, 0.6);
  Color blush{0.93, 0.45, 0.45, 0.28};
  SetColor(cr, blush);
  Circle(cr, 44.2, 85, 2.1);
  Circle(cr, 55.8, 85, 2.1);
  cairo_fill(cr);
  SetColor(cr, kEye);
  Ellipse(cr, 46, 80.5, 1.05, 1.4);
  Ellipse(cr, 54, 80.5, 1.05, 1.4);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 43.8, 77.2);
  cairo_curve_to(cr, 45, 76.2, 46.8, 76.2, 48, 77);
  cairo_move_to(cr, 52, 77);
  cairo_curve_to(cr, 53.2, 76.2, 55, 76.2, 56.2, 77.2);
  Outline(cr, Darker(p.hair, 0.3), 0.7);
  cairo_move_to(cr, 50, 81.5);
  cairo_line_to(cr, 49.2, 85);
  cairo_line_to(cr, 50.4, 85.3);
  Outline(cr, kSkinLine, 0.5);
  if (rank == 12) {
    // Beard and moustache.
    cairo_move_to(cr, 39.6, 82);
    cairo_curve_to(cr, 40, 96, 45.5, 102, 50, 102);
    cairo_curve_to(cr, 54.5, 102, 60, 96, 60.4, 82);
    cairo_curve_to(cr, 57, 89.5, 53, 90, 50, 90);
    cairo_curve_to(cr, 47, 90, 43, 89.5, 39.6, 82);
    cairo_close_path(cr);
    FillOutline(cr, p.hair, Darker(p.hair, 0.35), 0.5);
    cairo_move_to(cr, 50, 87.2);
    cairo_curve_to(cr, 47, 86, 44.5, 87, 43.5, 89.5);
    cairo_curve_to(cr, 46, 88.6, 48, 89, 50, 89);
    cairo_curve_to(cr, 52, 89, 54, 88.6, 56.5, 89.5);
    cairo_curve_to(cr, 55.5, 87, 53, 86, 50, 87.2);
    FillOutline(cr, p.hair, Darker(p.hair, 0.35), 0.4);
    for (int side = -1; side <= 1; side += 2) {
      Ellipse(cr, 50 + side * 10.6, 77, 2.6, 5.5);
      FillOutline(cr, p.hair, Darker(p.hair, 0.35), 0.5);
    }
  } else {
    cairo_move_to(cr, 47.2, 88.2);
    cairo_curve_to(cr, 48.6, 89.6, 51.4, 89.6, 52.8, 88.2);
    Outline(cr, Color{0.72, 0.26, 0.26, 1}, 0.9);
    // Fringe of hair under the headwear.
    cairo_move_to(cr, 39.4, 79);
    cairo_curve_to(cr, 39.5, 66.5, 60.5, 66.5, 60.6, 79);
    // This lower edge sits higher for the Queen, so her fringe is thinner: near the centre the
    // curve reaches about y = 72.8 for her and 74.1 for the Jack, under an upper edge at about
    // 69.6.
    cairo_curve_to(cr, 57, rank == 11 ? 71 : 72.5, 45, rank == 11 ? 70.5 : 72.5, 39.4, 79);
    cairo_close_path(cr);
    FillOutline(cr, p.hair, Darker(p.hair, 0.35), 0.5);
  }
}

void Crown(cairo_t* cr, const Palette& p) {
  cairo_move_to(cr, 38.6, 67);
  cairo_line_to(cr, 37.4, 54);
  cairo_line_to(cr, 43.8, 60);
  cairo_line_to(cr, 50, 50);
  cairo_line_to(cr, 56.2, 60);
  cairo_line_to(cr, 62.6, 54);
  cairo_line_to(cr, 61.4, 67);
  cairo_close_path(cr);
  FillOutline(cr, p.gold, Darker(p.gold, 0.4), 0.6);
  cairo_rectangle(cr, 38.4, 63.5, 23.2, 3.6);
  FillOutline(cr, Darker(p.gold, 0.12), Darker(p.gold, 0.4), 0.5);
  for (auto [x, y] : {std::pair{37.4, 54.0}, {50.0, 50.0}, {62.6, 54.0}}) {
    Circle(cr, x, y, 1.6);
  }
  FillOutline(cr, p.gold, Darker(p.gold, 0.4), 0.4);
  SuitPath(cr, Suit::Diamond, 50, 59.5, 5);
  SetColor(cr, p.accent);
  cairo_fill(cr);
  Circle(cr, 43.5, 65.3, 1);
  Circle(cr, 56.5, 65.3, 1);
  SetColor(cr, p.accent);
  cairo_fill(cr);
}

void Tiara(cairo_t* cr, const Palette& p, Suit suit) {
  cairo_move_to(cr, 40, 68);
  cairo_line_to(cr, 40.8, 61);
  cairo_line_to(cr, 45, 64.5);
  cairo_line_to(cr, 50, 56.5);
  cairo_line_to(cr, 55, 64.5);
  cairo_line_to(cr, 59.2, 61);
  cairo_line_to(cr, 60, 68);
  cairo_curve_to(cr, 55, 66.2, 45, 66.2, 40, 68);
  cairo_close_path(cr);
  FillOutline(cr, p.gold, Darker(p.gold, 0.4), 0.5);
  for (auto [x, y] : {std::pair{40.8, 60.0}, {50.0, 55.0}, {59.2, 60.0}}) {
    Circle(cr, x, y, 1.5);
  }
  FillOutline(cr, {1, 1, 1, 1}, p.line, 0.4);
  SuitPath(cr, suit, 50, 62.6, 4.2);
  SetColor(cr, p.accent);
  cairo_fill(cr);
}

// `feather` shortens the plume (1 = full length) where it would reach the corner index.
void Cap(cairo_t* cr, const Palette& p, double feather = 1) {
  // Feather first, so the cap covers its root.
  cairo_save(cr);
  // Scaling between the two translations keeps (58, 67) fixed, so the plume shrinks towards its
  // root. At 0.75 the tip at (76, 45) moves to (71.5, 50.5).
  cairo_translate(cr, 58, 67);
  cairo_scale(cr, feather, feather);
  cairo_translate(cr, -58, -67);
  cairo_move_to(cr, 57, 66);
  cairo_curve_to(cr, 62, 58, 68, 50, 76, 45);
  cairo_curve_to(cr, 72, 53, 66, 61, 60.5, 68);
  cairo_close_path(cr);
  // Restoring drops the scale but not the path, which is no part of cairo's saved state, so the
  // outline keeps its width whatever the feather length.
  cairo_restore(cr);
  FillOutline(cr, Lighter(p.ink, p.dark ? 0 : 0.15), p.line, 0.5);
  cairo_save(cr);
  cairo_translate(cr, 58, 67);
  cairo_scale(cr, feather, feather);
  cairo_translate(cr, -58, -67);
  cairo_move_to(cr, 59, 66);
  cairo_curve_to(cr, 64, 59, 69, 52, 75, 46);
  cairo_restore(cr);
  Outline(cr, WithAlpha(p.gold, 0.9), 0.4);
  cairo_move_to(cr, 36.5, 69);
  cairo_curve_to(cr, 36, 57, 62, 55.5, 63.5, 68);
  cairo_close_path(cr);
  FillOutline(cr, p.accent, p.line, 0.6);
  cairo_move_to(cr, 36.8, 68.4);
  cairo_curve_to(cr, 44, 66.2, 56, 66.2, 63.2, 67.4);
  Outline(cr, p.gold, 1.6);
}

void Sceptre(cairo_t* cr, const Palette& p) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 71, 132);
  cairo_line_to(cr, 71, 73);
  // A dark stroke of 3.2 under a gold one of 2.0 leaves an edge of 0.6 on each side. The shaft has
  // to be traced twice because the first stroke clears the path.
  Outline(cr, Darker(p.gold, 0.4), 3.2);
  cairo_move_to(cr, 71, 132);
  cairo_line_to(cr, 71, 73);
  Outline(cr, p.gold, 2.0);
  Circle(cr, 71, 69.5, 3.6);
  FillOutline(cr, p.gold, Darker(p.gold, 0.4), 0.6);
  cairo_move_to(cr, 71, 66);
  cairo_line_to(cr, 71, 61.5);
  cairo_move_to(cr, 69.2, 63.5);
  cairo_line_to(cr, 72.8, 63.5);
  Outline(cr, Darker(p.gold, 0.25), 1.1);
  Hand(cr, 71, 112);
}

void Flower(cairo_t* cr, const Palette& p) {
  const Color green{0.18, 0.49, 0.2, 1};
  cairo_move_to(cr, 29.5, 132);
  cairo_curve_to(cr, 28.5, 118, 31, 104, 30, 93);
  Outline(cr, green, 1.4);
  Ellipse(cr, 33.5, 104, 3.2, 1.4);
  SetColor(cr, green);
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 2 * M_PI / 5;
    Circle(cr, 30 + 2.8 * std::cos(a), 90 + 2.8 * std::sin(a), 2.5);
  }
  FillOutline(cr, p.ink, p.line, 0.4);
  Circle(cr, 30, 90, 1.6);
  SetColor(cr, p.gold);
  cairo_fill(cr);
  Hand(cr, 29.5, 113);
}

void Halberd(cairo_t* cr, const Palette& p) {
  const Color wood{0.43, 0.3, 0.25, 1};
  const Color steel{0.76, 0.8, 0.83, 1};
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 29, 132);
  cairo_line_to(cr, 29, 64);
  Outline(cr, wood, 2.2);
  cairo_move_to(cr, 29, 55);
  cairo_line_to(cr, 31.4, 63);
  cairo_line_to(cr, 29, 66);
  cairo_line_to(cr, 26.6, 63);
  cairo_close_path(cr);
  FillOutline(cr, steel, p.line, 0.5);
  cairo_move_to(cr, 29.5, 66);
  cairo_curve_to(cr, 34, 64, 36, 68, 35, 73);
  cairo_curve_to(cr, 33, 71.5, 31, 71, 29.5, 71.5);
  cairo_close_path(cr);
  FillOutline(cr, steel, p.line, 0.5);
  Hand(cr, 29, 112);
}

// The Queen's long hair falls behind her shoulders.
void QueenHair(cairo_t* cr, const Palette& p) {
  cairo_move_to(cr, 38.5, 80);
  cairo_curve_to(cr, 37, 62, 63, 62, 61.5, 80);
  cairo_curve_to(cr, 62, 92, 66, 98, 64, 104);
  cairo_line_to(cr, 36, 104);
  cairo_curve_to(cr, 34, 98, 38, 92, 38.5, 80);
  cairo_close_path(cr);
  FillOutline(cr, p.hair, Darker(p.hair, 0.35), 0.5);
}

// The classic framed portrait.
void Portrait(cairo_t* cr, const Palette& p, int rank, Suit suit) {
  const double fx = 14, fy = 40, fw = 72, fh = 93;
  RoundedRect(cr, fx, fy, fw, fh, 4);
  SetColor(cr, p.tint);
  cairo_fill(cr);
  cairo_save(cr);
  RoundedRect(cr, fx, fy, fw, fh, 4);
  cairo_clip(cr);
  // A fine diagonal lattice and a halo behind the head.
  cairo_set_line_width(cr, 0.5);
  SetColor(cr, WithAlpha(p.ink, 0.1));
  // The lines run at 45 degrees, so one that ends in the bottom right corner starts fh units
  // further right at the top. Counting up to fw + fh = 165 covers that corner, and the clip trims
  // whatever falls outside the frame.
  for (double d = -fh; d < fw + fh; d += 6) {
    cairo_move_to(cr, fx + d, fy);
    cairo_line_to(cr, fx + d - fh, fy + fh);
    cairo_move_to(cr, fx + d - fh, fy);
    cairo_line_to(cr, fx + d, fy + fh);
  }
  cairo_stroke(cr);
  Circle(cr, 50, 76, 21);
  SetColor(cr, WithAlpha(p.gold, 0.22));
  cairo_fill(cr);
  Circle(cr, 50, 76, 21);
  Outline(cr, WithAlpha(p.gold, 0.6), 0.6);

  // The order of these calls sets the layers: long hair and halberd lie behind the robe, headwear
  // goes over the hair, and sceptre and flower come last so that they are held in front.
  if (rank == 11) QueenHair(cr, p);
  if (rank == 10) Halberd(cr, p);
  Robe(cr, p, suit, rank);
  Face(cr, p, rank);
  if (rank == 12) Crown(cr, p);
  if (rank == 11) Tiara(cr, p, suit);
  if (rank == 10) Cap(cr, p);
  if (rank == 12) Sceptre(cr, p);
  if (rank == 11) Flower(cr, p);
  cairo_restore(cr);

  RoundedRect(cr, fx, fy, fw, fh, 4);
  Outline(cr, p.ink, 1.1);
  RoundedRect(cr, fx + 2.2, fy + 2.2, fw - 4.4, fh - 4.4, 2.5);
  Outline(cr, p.gold, 0.7);
}

// The large-index set keeps one big suit as the figure's body, with a small crowned head
// on top, so the rank still reads from afar.
void CrownedSuit(cairo_t* cr, const Palette& p, int rank, Suit suit, double h) {
  // Head and headwear stay below the index strip.
  const double cy = h * 0.78, head = 1.2;
  cairo_save(cr);
  cairo_translate(cr, 50, cy - 20);
  cairo_scale(cr, head, head);
  // This maps (50, 92), about the chin, to 20 units above the suit's centre. On a card 140 units
  // high cy is 109.2, so the chin lands at 89.2 and the crown's top point at 89.2 - 1.2 * 42 =
  // 38.8, below the index strip of 34 units.
  cairo_translate(cr, -50, -92);
  if (rank == 11) QueenHair(cr, p);
  cairo_restore(cr);
  // The suit is painted between the two head passes, which puts the Queen's hair behind it and the
  // face in front. The head transform is set up twice because the suit is placed in unscaled
  // units.
  SuitPath(cr, suit, 50, cy, 44);
  SetColor(cr, p.ink);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, 50, cy - 20);
  cairo_scale(cr, head, head);
  cairo_translate(cr, -50, -92);
  Face(cr, p, rank);
  if (rank == 12) Crown(cr, p);
  if (rank == 11) Tiara(cr, p, suit);
  // On that same card a full-length plume would have its tip at y = 32.8, inside the strip; 0.75
  // brings it down to 39.4.
  if (rank == 10) Cap(cr, p, 0.75);
  cairo_restore(cr);
}

}  // namespace

void DrawCourt(cairo_t* cr, const FaceSetRecipe& set, int rank, Suit suit, Color ink, double w,
               double h) {
  Palette p;
  p.ink = ink;
  p.tint = set.courtTint;
  p.gold = set.gold;
  p.face = set.face;
  p.dark = Luminance(set.face) < 0.4;
  p.line = p.dark ? Lighter(set.courtTint, 0.15) : Color{0.2, 0.16, 0.14, 0.85};
  p.accent = set.accent;
  // Each suit's court has its own hair, so the twelve figures are told apart at a glance.
  static const Color kHair[3][4] = {
      {{0.78, 0.58, 0.3, 1}, {0.2, 0.15, 0.12, 1}, {0.62, 0.36, 0.16, 1}, {0.45, 0.28, 0.16, 1}},
      {{0.3, 0.2, 0.15, 1}, {0.9, 0.72, 0.35, 1}, {0.62, 0.36, 0.16, 1}, {0.18, 0.15, 0.15, 1}},
      {{0.93, 0.92, 0.9, 1}, {0.55, 0.33, 0.18, 1}, {0.8, 0.45, 0.2, 1}, {0.7, 0.7, 0.72, 1}}};
  // Rows are Jack, Queen and King, columns the numeric value of Suit. The rank indexes the table
  // directly, so it has to be 10, 11 or 12.
  p.hair = kHair[rank - 10][static_cast<int>(suit)];
  cairo_save(cr);
  const double k = w / 100.0;
  cairo_scale(cr, k, k);
  if (set.style == "large") {
    CrownedSuit(cr, p, rank, suit, h / k);
  } else {
    // The portrait is designed for a height of 140 units, and any difference is split evenly above
    // and below: a 200 by 300 card has k = 2 and 150 units, so the figure moves down by 5.
    cairo_translate(cr, 0, (h / k - 140) / 2);
    // Diamonds and clubs face the other way and hold their item in the other hand.
    if (suit == Suit::Diamond || suit == Suit::Club) {
      // Together these two calls turn x into 100 - x, so the sceptre's shaft at 71 would end up at
      // 29. The frame spans 14 to 86 and therefore stays where it is.
      cairo_translate(cr, 100, 0);
      cairo_scale(cr, -1, 1);
    }
    Portrait(cr, p, rank, suit);
  }
  cairo_restore(cr);
}

}  // namespace art
