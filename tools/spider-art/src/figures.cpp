/*
 * Draws the celebration figures as Cairo vector shapes and appends them to a list of named
 * pictures. Building the list draws nothing: each entry carries a lambda that paints when it is
 * called with a context. Most helpers express positions and line widths as shares of the size they
 * are given, while the spider and the thumb scale the context to a fixed grid and restore it
 * afterwards. Shapes are painted back to front, so the order of the calls decides what hides what.
 * Colour, line width and caps stay set in the context between steps, and some strokes rely on
 * that.
 */
#include "figures.h"

#include <cmath>

#include "draw_util.h"
#include "faces.h"
#include "suits.h"

namespace art {

namespace {

// The small application icons repeat this colour as kSilhouette in app_icon.cpp, so change both
// together.
const Color kBody{0.17, 0.16, 0.24, 1};
const Color kBodyLight{0.36, 0.32, 0.5, 1};

void Leg(cairo_t* cr, double hx, double hy, double kx, double ky, double fx, double fy) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, hx, hy);
  cairo_line_to(cr, kx, ky);
  cairo_line_to(cr, fx, fy);
  cairo_set_line_width(cr, 15);
  SetColor(cr, kBody);
  cairo_stroke(cr);
  cairo_move_to(cr, hx, hy);
  cairo_line_to(cr, kx, ky);
  cairo_line_to(cr, fx, fy);
  cairo_set_line_width(cr, 5);
  SetColor(cr, WithAlpha(kBodyLight, 0.6));
  cairo_stroke(cr);
  cairo_arc(cr, kx, ky, 9, 0, 2 * M_PI);
  SetColor(cr, kBody);
  cairo_fill(cr);
}

void ShadedBlob(cairo_t* cr, double x, double y, double rx, double ry) {
  Ellipse(cr, x, y, rx, ry);
  // The inner circle is a point up and to the left of the centre, which makes the light seem to
  // come from there. The abdomen, with radii 88 and 100, gets an outer circle of radius 110.
  cairo_pattern_t* g =
      cairo_pattern_create_radial(x - rx * 0.35, y - ry * 0.4, 0, x, y, std::max(rx, ry) * 1.1);
  cairo_pattern_add_color_stop_rgb(g, 0, kBodyLight.r, kBodyLight.g, kBodyLight.b);
  cairo_pattern_add_color_stop_rgb(g, 0.7, kBody.r, kBody.g, kBody.b);
  cairo_pattern_add_color_stop_rgb(g, 1, kBody.r * 0.7, kBody.g * 0.7, kBody.b * 0.7);
  // The context takes its own reference to the gradient, so the destroy below only gives up this
  // function's.
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// White, pupil and glint are painted in that order, each over the last. At r = 17 the pupil has a
// radius of 9.35 and the glint 3.4.
void Eye(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetColor(cr, {1, 1, 1, 1});
  cairo_fill(cr);
  cairo_arc(cr, x, y - r * 0.1, r * 0.55, 0, 2 * M_PI);
  SetColor(cr, {0.08, 0.08, 0.12, 1});
  cairo_fill(cr);
  cairo_arc(cr, x - r * 0.2, y - r * 0.32, r * 0.2, 0, 2 * M_PI);
  SetColor(cr, {1, 1, 1, 1});
  cairo_fill(cr);
}

}  // namespace

// Works on a 512-unit grid. Legs come before the body so that it covers their hips, and the head
// comes after the abdomen because the two overlap between y 240 and 274.
void DrawSpider(cairo_t* cr, double size, int step) {
  cairo_save(cr);
  cairo_scale(cr, size / 512, size / 512);
  // The silk thread it climbs on.
  cairo_move_to(cr, 256, 0);
  // The thread ends where the head begins: the head's centre at 222 less its radius of 52 is 170.
  cairo_line_to(cr, 256, 170);
  cairo_set_line_width(cr, 3);
  SetColor(cr, {0.92, 0.92, 0.96, 0.9});
  cairo_stroke(cr);
  // Legs of the right side as hip, knee, foot; the left side mirrors them. The walk moves
  // alternate legs (right 0 and 2 with left 1 and 3) up while the others go down.
  static const double kLegs[4][6] = {{284, 202, 352, 128, 388, 44},
                                     {290, 216, 388, 148, 456, 172},
                                     {290, 232, 384, 214, 452, 292},
                                     {284, 248, 358, 292, 398, 404}};
  static const double kSwing[4] = {1, 0.4, -1, -0.4};
  // Steps 0 to 3 give swings of 16, 6.4, -16 and -6.4, and step 4 would repeat step 0. A negative
  // step must be caught first, since its remainder could index before the table.
  const double swing = step < 0 ? 0 : kSwing[step % 4] * 16;
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 4; ++i) {
      // True for right legs 0 and 2 and left legs 1 and 3; the other four get the opposite swing.
      const bool groupA = (side > 0) == (i % 2 == 0);
      const double d = groupA ? swing : -swing;
      const double* l = kLegs[i];
      // Mirrors about the middle line at 256: with side -1 a foot at 388 lands at 124.
      auto x = [side](double v) { return 256 + side * (v - 256); };
      // The hip stays put, the knee moves half as far as the foot. Since y grows downwards,
      // subtracting lifts the leg: at step 0 the first right foot goes from 44 to 28 and its knee
      // from 128 to 120.
      Leg(cr, x(l[0]), l[1], x(l[2]), l[3] - d * 0.5, x(l[4]), l[5] - d);
    }
  }
  ShadedBlob(cr, 256, 340, 88, 100);
  // A gold spade on the back, the game's own mark.
  SuitPath(cr, Suit::Spade, 256, 352, 78);
  SetColor(cr, WithAlpha(kGold, 0.95));
  cairo_fill(cr);
  // A smaller dark spade over the gold one tints its middle and leaves a bright rim.
  SuitPath(cr, Suit::Spade, 256, 352, 56);
  SetColor(cr, WithAlpha(kBody, 0.35));
  cairo_fill(cr);
  ShadedBlob(cr, 256, 222, 58, 52);
  Eye(cr, 234, 212, 17);
  Eye(cr, 278, 212, 17);
  cairo_move_to(cr, 240, 244);
  cairo_curve_to(cr, 248, 253, 264, 253, 272, 244);
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, {1, 1, 1, 0.9});
  cairo_stroke(cr);
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, 256 + side * 38, 238, 7, 0, 2 * M_PI);
    SetColor(cr, {1, 0.45, 0.55, 0.45});
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

namespace {

// With no face set in the recipes this draws the bare ring, just as it does when withCards is
// false.
void CircleOfCards(cairo_t* cr, double s, const Recipes& r, bool withCards) {
  const double c = s / 2;
  RadialGlow(cr, c, c, s * 0.5, {1, 0.9, 0.55, 0.55});
  cairo_arc(cr, c, c, s * 0.36, 0, 2 * M_PI);
  cairo_set_line_width(cr, s * 0.025);
  SetColor(cr, kGold);
  cairo_stroke(cr);
  cairo_arc(cr, c, c, s * 0.32, 0, 2 * M_PI);
  cairo_set_line_width(cr, s * 0.008);
  SetColor(cr, {1, 1, 1, 0.8});
  cairo_stroke(cr);
  if (!withCards || r.faceSets.empty()) return;
  // Twelve aces and kings around the ring, each turned to face outwards.
  const FaceSetRecipe& set = r.faceSets.front();
  for (int i = 0; i < 12; ++i) {
    const double a = i * 2 * M_PI / 12;
    cairo_save(cr);
    cairo_translate(cr, c + s * 0.36 * std::cos(a), c + s * 0.36 * std::sin(a));
    // The quarter turn points the top of the card away from the centre. At i = 9 the angle is 270
    // degrees, the top of the ring, and the total turn of 360 leaves that card upright.
    cairo_rotate(cr, a + M_PI / 2);
    const double cw = s * 0.11, ch = cw * 1.4;
    cairo_translate(cr, -cw / 2, -ch / 2);
    cairo_scale(cr, cw / r.cardWidth, cw / r.cardWidth);
    // Card numbers are rank * 4 + suit, so 0 to 3 are aces and 48 to 51 kings. Even places take
    // aces and odd ones kings, the suit moving on every second place: 0, 48, 1, 49 and so on to
    // 51, after which the last four places repeat the first four.
    DrawFace(cr, set, (i % 2 == 0 ? 0 : 48) + (i / 2) % 4, r.cardWidth, r.cardHeight);
    cairo_restore(cr);
  }
}

void ThumbUp(cairo_t* cr, double s) {
  cairo_save(cr);
  cairo_scale(cr, s / 100, s / 100);
  RadialGlow(cr, 50, 52, 50, {1, 0.85, 0.3, 0.45});
  // Fist with the thumb raised.
  cairo_move_to(cr, 40, 44);
  cairo_line_to(cr, 46, 16);
  cairo_curve_to(cr, 48, 8, 60, 10, 58, 22);
  cairo_line_to(cr, 55, 40);
  cairo_line_to(cr, 76, 40);
  cairo_curve_to(cr, 84, 40, 86, 48, 82, 52);
  cairo_curve_to(cr, 86, 56, 84, 62, 80, 64);
  cairo_curve_to(cr, 84, 68, 82, 74, 77, 75);
  cairo_curve_to(cr, 80, 79, 77, 86, 72, 86);
  cairo_line_to(cr, 44, 86);
  cairo_curve_to(cr, 40, 86, 38, 84, 36, 82);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(30, 10, 80, 90);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.86, 0.45);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.96, 0.62, 0.1);
  cairo_set_source(cr, g);
  // Keeps the outline as the current path so that the stroke below can edge the same shape.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, {0.6, 0.33, 0.05, 1});
  cairo_stroke(cr);
  // The finger lines form one path and take their brown from the outline stroke before them.
  for (double y : {52.0, 64.0, 75.0}) {
    cairo_move_to(cr, 60, y);
    cairo_line_to(cr, 80, y);
  }
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Cuff.
  RoundedRect(cr, 16, 42, 22, 46, 4);
  // The cuff is painted after the fist to cover its left end: it reaches x = 38, while the fist
  // starts at 36.
  SetColor(cr, {0.12, 0.53, 0.9, 1});
  cairo_fill_preserve(cr);
  SetColor(cr, {0.05, 0.3, 0.6, 1});
  cairo_stroke(cr);
  cairo_restore(cr);
}

void BigStar(cairo_t* cr, double s) {
  const double c = s / 2;
  RadialGlow(cr, c, c, s * 0.5, {1, 0.9, 0.4, 0.6});
  // All sixteen rays go into one path and are filled once. Filled singly, their translucent colour
  // would build up where they meet at the centre.
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, c + s * 0.5 * std::cos(a - 0.05), c + s * 0.5 * std::sin(a - 0.05));
    cairo_line_to(cr, c + s * 0.5 * std::cos(a + 0.05), c + s * 0.5 * std::sin(a + 0.05));
    cairo_close_path(cr);
  }
  SetColor(cr, {1, 0.95, 0.7, 0.25});
  cairo_fill(cr);
  Star(cr, c, c * 1.04, s * 0.4, s * 0.18, 5, 0);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, s);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.58, 0.05);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, s * 0.02);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, {0.7, 0.42, 0.02, 1});
  cairo_stroke(cr);
  Star(cr, c, c * 1.04, s * 0.25, s * 0.11, 5, 0);
  SetColor(cr, {1, 1, 1, 0.25});
  cairo_fill(cr);
}

void SmileFace(cairo_t* cr, double s) {
  const double c = s / 2;
  RadialGlow(cr, c, c, s * 0.5, {1, 0.85, 0.3, 0.45});
  cairo_arc(cr, c, c, s * 0.38, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(c * 0.8, c * 0.7, 0, c, c, s * 0.4);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.92, 0.5);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.98, 0.7, 0.1);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, s * 0.02);
  SetColor(cr, {0.7, 0.42, 0.02, 1});
  cairo_stroke(cr);
  SetColor(cr, {0.3, 0.18, 0.05, 1});
  Ellipse(cr, c - s * 0.13, c - s * 0.07, s * 0.035, s * 0.06);
  Ellipse(cr, c + s * 0.13, c - s * 0.07, s * 0.035, s * 0.06);
  cairo_fill(cr);
  // Angles run clockwise from the right because y points down, so 27 to 153 degrees passes through
  // the bottom and makes a smile. It is stroked in the eyes' brown.
  cairo_arc(cr, c, c + s * 0.02, s * 0.2, M_PI * 0.15, M_PI * 0.85);
  cairo_set_line_width(cr, s * 0.035);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, c + side * s * 0.22, c + s * 0.08, s * 0.05, 0, 2 * M_PI);
    SetColor(cr, {1, 0.45, 0.4, 0.35});
    cairo_fill(cr);
  }
}

void Marker(cairo_t* cr, double s, int sides) {
  const double c = s / 2;
  RadialGlow(cr, c, c, s * 0.5, {1, 0.92, 0.6, 0.7});
  if (sides == 0) {
    cairo_arc(cr, c, c, s * 0.2, 0, 2 * M_PI);
  } else {
    // Four sides get an extra eighth of a turn, so the square rests on an edge and not on a
    // corner.
    Polygon(cr, c, c, s * 0.24, sides, -M_PI / 2 + (sides == 4 ? M_PI / 4 : 0));
  }
  SetColor(cr, {1, 1, 1, 0.95});
  cairo_fill(cr);
}

// Colour repeats every six kinds and shape every three, so kinds 0 to 5 differ in colour and show
// each shape twice. Kind 4 is a purple disc. The kind must not be negative, as it indexes the
// table.
void Confetti(cairo_t* cr, double s, int kind) {
  static const Color kColors[] = {{0.96, 0.26, 0.21, 1}, {0.13, 0.59, 0.95, 1},
                                  {1, 0.76, 0.03, 1},    {0.3, 0.69, 0.31, 1},
                                  {0.61, 0.15, 0.69, 1}, {1, 0.6, 0.0, 1}};
  const Color c = kColors[kind % 6];
  SetColor(cr, c);
  switch (kind % 3) {
    case 0: RoundedRect(cr, s * 0.3, s * 0.1, s * 0.4, s * 0.8, s * 0.06); break;
    case 1: cairo_arc(cr, s / 2, s / 2, s * 0.3, 0, 2 * M_PI); break;
    default: Polygon(cr, s / 2, s * 0.55, s * 0.38, 3, -M_PI / 2); break;
  }
  cairo_fill(cr);
}

void Sparkle(cairo_t* cr, double s) {
  const double c = s / 2;
  RadialGlow(cr, c, c, s * 0.5, {1, 0.95, 0.7, 0.6});
  // An inner radius of 0.07 against an outer one of 0.45 makes four thin spikes.
  Star(cr, c, c, s * 0.45, s * 0.07, 4, 0);
  SetColor(cr, {1, 1, 1, 1});
  cairo_fill(cr);
}

}  // namespace

// The size in an entry and the size its lambda draws at are written separately and must agree.
// Lambdas that need the recipes capture a copy, so they do not depend on the caller's object
// staying alive.
void AddFigures(std::vector<Picture>& out, const Recipes& r) {
  out.push_back({"figures", "spider", 512, 512, [](cairo_t* cr) { DrawSpider(cr, 512, -1); }});
  for (int step = 0; step < 4; ++step) {
    out.push_back({"figures", "spider_walk" + std::to_string(step), 512, 512,
                   [step](cairo_t* cr) { DrawSpider(cr, 512, step); }});
  }
  out.push_back({"figures", "circle_cards", 640, 640,
                 [r](cairo_t* cr) { CircleOfCards(cr, 640, r, true); }});
  // The guide's first page shows the circle at its own size, not the celebration's.
  out.push_back({"figures", "guide_circle", 224, 224,
                 [r](cairo_t* cr) { CircleOfCards(cr, 224, r, true); }});
  // Same size and geometry as circle_cards, so the two pictures line up when one replaces the
  // other.
  out.push_back({"figures", "circle_ring", 640, 640,
                 [r](cairo_t* cr) { CircleOfCards(cr, 640, r, false); }});
  out.push_back({"figures", "thumb_up", 400, 400, [](cairo_t* cr) { ThumbUp(cr, 400); }});
  out.push_back({"figures", "star_big", 400, 400, [](cairo_t* cr) { BigStar(cr, 400); }});
  out.push_back({"figures", "smile_face", 400, 400, [](cairo_t* cr) { SmileFace(cr, 400); }});
  out.push_back({"figures", "marker_clock", 48, 48, [](cairo_t* cr) { Marker(cr, 48, 0); }});
  out.push_back({"figures", "marker_square", 48, 48, [](cairo_t* cr) { Marker(cr, 48, 4); }});
  out.push_back({"figures", "marker_triangle", 48, 48, [](cairo_t* cr) { Marker(cr, 48, 3); }});
  for (int i = 0; i < 6; ++i) {
    out.push_back({"figures", "confetti" + std::to_string(i), 24, 24,
                   [i](cairo_t* cr) { Confetti(cr, 24, i); }});
  }
  out.push_back({"figures", "sparkle", 64, 64, [](cairo_t* cr) { Sparkle(cr, 64); }});
}

}  // namespace art
