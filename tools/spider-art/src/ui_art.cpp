/*
 * Builds the list of interface pictures: card glows and frames, stars, coins, buttons, a popup
 * panel and bars. AddUiArt stores a name, a size and a drawing function for each, and nothing is
 * painted until the renderer calls those functions. Most artwork comes from helpers that take a
 * size and draw from the origin, so one helper can serve several sizes or be nested inside
 * another. Shapes are layered from back to front, so the order of fills and strokes within a
 * helper matters.
 */
#include "ui_art.h"

#include <cmath>

#include "draw_util.h"
#include "icons.h"
#include "suits.h"

namespace art {

namespace {

const Color kGoldDark{0.72, 0.45, 0.05, 1};
const Color kGoldLight{1, 0.93, 0.6, 1};

// Here w and h are the size of the whole image and m is the margin around the card. The soft shape
// is laid down first, then thinned over the card, and the crisp outline comes last so that the
// thinning does not touch it.
void GlowFrame(cairo_t* cr, double w, double h, double m, double radius, Color c, double line) {
  SoftRect(cr, m, m, w - 2 * m, h - 2 * m, radius, m * 0.9, c);
  // Punch out the card area so the glow only shows around the card.
  cairo_save(cr);
  // This operator erases by the source's alpha and ignores its colour. At 0.85, 15 percent of the
  // glow stays over the card.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  RoundedRect(cr, m + line / 2, m + line / 2, w - 2 * m - line, h - 2 * m - line, radius);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
  cairo_fill(cr);
  // Brings back the normal operator; without it the outline would erase instead of paint.
  cairo_restore(cr);
  RoundedRect(cr, m - line / 2, m - line / 2, w - 2 * m + line, h - 2 * m + line, radius + line / 2);
  cairo_set_line_width(cr, line);
  SetColor(cr, c);
  cairo_stroke(cr);
}

// Lengths are fractions of s, so the 96-unit star and the 40-unit one keep the same proportions.
void StarBadge(cairo_t* cr, double s, bool full) {
  const double c = s / 2;
  Star(cr, c, c * 1.04, s * 0.47, s * 0.22, 5, 0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (full) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, s);
    cairo_pattern_add_color_stop_rgb(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, kGold.r, kGold.g, kGold.b);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.93, 0.56, 0.05);
    cairo_set_source(cr, g);
    // Preserving the path lets the outline below follow the same star without building it again.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the gradient, so this only gives up ours.
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, s * 0.045);
    SetColor(cr, kGoldDark);
    cairo_stroke(cr);
    // A shine on the upper left arm.
    Star(cr, c, c * 1.04, s * 0.3, s * 0.13, 5, 0);
    // The smaller star is painted over the finished one as a faint white layer, which brightens
    // the middle.
    SetColor(cr, {1, 1, 1, 0.22});
    cairo_fill(cr);
  } else {
    // The empty badge is a translucent dark star with a pale outline, so the background shows
    // through it.
    SetColor(cr, {0, 0, 0, 0.28});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.05);
    SetColor(cr, {1, 1, 1, 0.55});
    cairo_stroke(cr);
  }
}

// Draws from the origin into an s by s square, so a caller that wants the coin elsewhere
// translates first, as CoinStack does.
void Coin(cairo_t* cr, double s) {
  const double c = s / 2, r = s * 0.46;
  // The dark disc sits a little lower than the bright one drawn over it and shows as a rim
  // underneath. At s 96 the dark disc ends near y 94.1 and the bright one near 89.4.
  cairo_arc(cr, c, c + s * 0.02, r, 0, 2 * M_PI);
  SetColor(cr, kGoldDark);
  cairo_fill(cr);
  // The gradient runs corner to corner, which puts the light at the upper left, in line with the
  // glint drawn last.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, s, s);
  cairo_pattern_add_color_stop_rgb(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 0.5, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.55, 0.06);
  cairo_arc(cr, c, c - s * 0.01, r * 0.96, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, c, c - s * 0.01, r * 0.74, 0, 2 * M_PI);
  cairo_set_line_width(cr, s * 0.035);
  SetColor(cr, WithAlpha(kGoldDark, 0.7));
  cairo_stroke(cr);
  // The spade is drawn twice, dark and then light with a small shift up and left. The dark one
  // stays visible along the lower right edges and makes the mark look raised.
  SuitPath(cr, Suit::Spade, c, c, s * 0.42);
  SetColor(cr, WithAlpha(kGoldDark, 0.85));
  cairo_fill(cr);
  SuitPath(cr, Suit::Spade, c - s * 0.012, c - s * 0.015, s * 0.42);
  SetColor(cr, {1, 0.95, 0.7, 0.9});
  cairo_fill(cr);
  cairo_arc(cr, c - r * 0.35, c - r * 0.45, r * 0.22, 0, 2 * M_PI);
  SetColor(cr, {1, 1, 1, 0.35});
  cairo_fill(cr);
}

void CoinStack(cairo_t* cr, double s) {
  // Goes from the bottom coin upwards, so each coin covers part of the one below. The heights run
  // from 0.78 s to 0.42 s.
  for (int i = 0; i < 4; ++i) {
    const double y = s * (0.78 - i * 0.12);
    cairo_save(cr);
    cairo_translate(cr, s / 2, y);
    // Flattens the circle into an ellipse. The path keeps that shape after the restore.
    cairo_scale(cr, 1, 0.38);
    cairo_arc(cr, 0, 0, s * 0.34, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, kGoldDark);
    cairo_fill(cr);
    cairo_save(cr);
    // The bright face is lifted by 0.035 s over the dark ellipse, and the strip left showing below
    // it reads as the coin's side.
    cairo_translate(cr, s / 2, y - s * 0.035);
    cairo_scale(cr, 1, 0.38);
    cairo_arc(cr, 0, 0, s * 0.34, 0, 2 * M_PI);
    cairo_restore(cr);
    // Only the last coin, the top of the stack, gets the lighter face.
    SetColor(cr, i == 3 ? kGoldLight : kGold);
    cairo_fill(cr);
  }
  cairo_save(cr);
  // Places a whole coin at the upper right, covering 0.62 s to 0.98 s across and 0.12 s to 0.48 s
  // down.
  cairo_translate(cr, s * 0.62, s * 0.12);
  Coin(cr, s * 0.36);
  cairo_restore(cr);
}

void MagicStick(cairo_t* cr, double s) {
  // Stays in force for the strokes that follow, so the stick and its band get round ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, s * 0.18, s * 0.84);
  cairo_line_to(cr, s * 0.62, s * 0.4);
  cairo_set_line_width(cr, s * 0.11);
  SetColor(cr, {0.2, 0.12, 0.3, 1});
  cairo_stroke(cr);
  cairo_move_to(cr, s * 0.18, s * 0.84);
  cairo_line_to(cr, s * 0.62, s * 0.4);
  // The same line again but narrower: 0.07 s over 0.11 s leaves a dark edge of 0.02 s on each
  // side.
  cairo_set_line_width(cr, s * 0.07);
  SetColor(cr, {0.45, 0.3, 0.75, 1});
  cairo_stroke(cr);
  // The band lies on the stick's own axis, where x plus y is 1.02 s, and so does the star's
  // centre. Moving one of them means moving the others along that line.
  cairo_move_to(cr, s * 0.47, s * 0.55);
  cairo_line_to(cr, s * 0.56, s * 0.46);
  cairo_set_line_width(cr, s * 0.08);
  SetColor(cr, kGold);
  cairo_stroke(cr);
  // The glow goes down before the star, so it shines around the star and does not wash over it.
  RadialGlow(cr, s * 0.7, s * 0.32, s * 0.3, {1, 0.95, 0.6, 0.8});
  Star(cr, s * 0.7, s * 0.32, s * 0.2, s * 0.09, 5, 0.2);
  SetColor(cr, kGold);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.025);
  SetColor(cr, kGoldDark);
  cairo_stroke(cr);
  // Each entry is a position and a radius as fractions of s. Naming the tuple type on the first
  // entry lets the list's type be deduced for the other two.
  for (auto [x, y, r] : {std::tuple{0.9, 0.12, 0.05}, {0.92, 0.5, 0.035}, {0.45, 0.14, 0.04}}) {
    Star(cr, s * x, s * y, s * r, s * r * 0.3, 4, 0);
    SetColor(cr, {1, 1, 0.85, 0.95});
    cairo_fill(cr);
  }
}

void Trophy(cairo_t* cr, double s) {
  // One horizontal gradient serves cup, stem and upper base. Its coordinates belong to the whole
  // picture, so the bright stripe at 35 percent falls at the same x, 0.41 s, in each part.
  cairo_pattern_t* g = cairo_pattern_create_linear(s * 0.2, 0, s * 0.8, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.55, 0.08);
  cairo_pattern_add_color_stop_rgb(g, 0.35, kGoldLight.r, kGoldLight.g, kGoldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.5, 0.05);
  // Handles.
  cairo_set_line_width(cr, s * 0.05);
  // The handles come first, so the cup covers them where they overlap.
  SetColor(cr, kGoldDark);
  cairo_arc(cr, s * 0.26, s * 0.32, s * 0.11, M_PI * 0.5, M_PI * 1.5);
  cairo_stroke(cr);
  // Running backwards from 90 to -90 degrees passes through 0, which gives the right half of the
  // circle and mirrors the left handle.
  cairo_arc_negative(cr, s * 0.74, s * 0.32, s * 0.11, M_PI * 0.5, -M_PI * 0.5);
  cairo_stroke(cr);
  // Cup.
  cairo_move_to(cr, s * 0.24, s * 0.16);
  cairo_line_to(cr, s * 0.76, s * 0.16);
  cairo_curve_to(cr, s * 0.76, s * 0.42, s * 0.66, s * 0.56, s * 0.5, s * 0.58);
  cairo_curve_to(cr, s * 0.34, s * 0.56, s * 0.24, s * 0.42, s * 0.24, s * 0.16);
  cairo_close_path(cr);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.02);
  SetColor(cr, kGoldDark);
  cairo_stroke(cr);
  // Stem and base.
  cairo_rectangle(cr, s * 0.46, s * 0.57, s * 0.08, s * 0.16);
  // The stem starts at 0.57 s, just above the cup's lowest point at 0.58 s, and runs slightly into
  // the plate below, so no seam shows.
  cairo_set_source(cr, g);
  cairo_fill(cr);
  RoundedRect(cr, s * 0.32, s * 0.72, s * 0.36, s * 0.08, s * 0.02);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  RoundedRect(cr, s * 0.26, s * 0.8, s * 0.48, s * 0.1, s * 0.025);
  SetColor(cr, {0.36, 0.22, 0.14, 1});
  cairo_fill(cr);
  // Released only here because three fills use it.
  cairo_pattern_destroy(g);
  Star(cr, s * 0.5, s * 0.34, s * 0.1, s * 0.045, 5, 0);
  SetColor(cr, {1, 1, 1, 0.85});
  cairo_fill(cr);
  cairo_move_to(cr, s * 0.31, s * 0.2);
  cairo_curve_to(cr, s * 0.31, s * 0.34, s * 0.35, s * 0.44, s * 0.41, s * 0.5);
  cairo_set_line_width(cr, s * 0.025);
  SetColor(cr, {1, 1, 1, 0.35});
  cairo_stroke(cr);
}

// The dark plate lies 4 units below the bright one and shows as a lip. At height 110 they span 6
// to 108 and 2 to 104. The inset of 2 and the lip are fixed amounts, so they do not grow with the
// button.
void ButtonPlate(cairo_t* cr, double w, double h, Color c) {
  const double r = h / 2;
  RoundedRect(cr, 2, 6, w - 4, h - 8, r);
  SetColor(cr, Darker(c, 0.35));
  cairo_fill(cr);
  RoundedRect(cr, 2, 2, w - 4, h - 8, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  const Color top = Lighter(c, 0.18);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A faint white band over the upper part of the plate gives the gloss. At height 110 it is about
  // 43 units tall.
  RoundedRect(cr, 10, 6, w - 20, (h - 8) * 0.42, r * 0.8);
  SetColor(cr, {1, 1, 1, 0.12});
  cairo_fill(cr);
}

void RoundButton(cairo_t* cr, double s, Color c) {
  // The dark disc is lowered by 3, exactly the space left by the smaller radius: at s 120 the
  // radius is 57, the centre 63 and the bottom edge 120. A larger shift would be cut off by the
  // picture.
  cairo_arc(cr, s / 2, s / 2 + 3, s / 2 - 3, 0, 2 * M_PI);
  SetColor(cr, Darker(c, 0.35));
  cairo_fill(cr);
  cairo_arc(cr, s / 2, s / 2, s / 2 - 3, 0, 2 * M_PI);
  SetColor(cr, c);
  cairo_fill(cr);
  // Angles from pi to 2 pi give the upper half, since y points down. The fill closes it with a
  // straight edge.
  cairo_arc(cr, s / 2, s * 0.36, s * 0.3, M_PI, 2 * M_PI);
  SetColor(cr, {1, 1, 1, 0.1});
  cairo_fill(cr);
}

void IdleHand(cairo_t* cr, double s) {
  // A pointing hand that the idle hint bobs over a card.
  cairo_save(cr);
  // The outline is written on a 100-unit grid. The scale stays active for the strokes, so line
  // widths grow with the picture too.
  cairo_scale(cr, s / 100, s / 100);
  cairo_move_to(cr, 40, 8);
  cairo_curve_to(cr, 46, 8, 48, 12, 48, 18);
  cairo_line_to(cr, 48, 46);
  cairo_curve_to(cr, 56, 42, 62, 44, 64, 48);
  cairo_curve_to(cr, 72, 44, 78, 47, 79, 52);
  cairo_curve_to(cr, 86, 50, 92, 54, 92, 62);
  cairo_line_to(cr, 92, 74);
  cairo_curve_to(cr, 92, 86, 84, 94, 72, 94);
  cairo_line_to(cr, 52, 94);
  cairo_curve_to(cr, 42, 94, 36, 88, 30, 80);
  cairo_line_to(cr, 16, 60);
  cairo_curve_to(cr, 12, 54, 18, 48, 24, 52);
  cairo_line_to(cr, 32, 60);
  cairo_line_to(cr, 32, 18);
  cairo_curve_to(cr, 32, 12, 34, 8, 40, 8);
  cairo_close_path(cr);
  SetColor(cr, {1, 1, 1, 1});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, {0.15, 0.15, 0.2, 1});
  cairo_stroke(cr);
  cairo_set_line_width(cr, 3);
  // The two short lines between the fingers are collected in one path and drawn by the single
  // stroke after the loop.
  for (double x : {64.0, 79.0}) {
    cairo_move_to(cr, x, 50);
    cairo_line_to(cr, x, 64);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The outline begins at the tip, at 0.88 s, and is mirrored about the middle. The glow is painted
// first so that the arrow stays sharp on top of it.
void IdleArrow(cairo_t* cr, double s) {
  RadialGlow(cr, s / 2, s * 0.55, s * 0.48, {1, 0.85, 0.3, 0.45});
  cairo_move_to(cr, s * 0.5, s * 0.88);
  cairo_line_to(cr, s * 0.18, s * 0.52);
  cairo_line_to(cr, s * 0.36, s * 0.52);
  cairo_line_to(cr, s * 0.36, s * 0.14);
  cairo_line_to(cr, s * 0.64, s * 0.14);
  cairo_line_to(cr, s * 0.64, s * 0.52);
  cairo_line_to(cr, s * 0.82, s * 0.52);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, kGold);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.04);
  SetColor(cr, {1, 1, 1, 0.95});
  cairo_stroke(cr);
}

}  // namespace

// Appends to the list and leaves earlier entries alone. The drawing functions run after this one
// has returned, so they capture sizes and colours by value. RenderAll calls them once per scale
// and perhaps from several threads, so they must not change shared data.
void AddUiArt(std::vector<Picture>& out, const Recipes& r) {
  const double w = r.cardWidth, h = r.cardHeight;
  const double m = 10;
  // Drawn under every card: a soft shadow a little below the card, margin m all round.
  out.push_back({"ui", "card_shadow", w + 2 * m, h + 2 * m, [w, h, m](cairo_t* cr) {
                   // Two units lower than the card's place in the image. With a 100 by 140 card
                   // the picture is 120 by 160, so whoever places it has to step back by the
                   // margin of 10.
                   SoftRect(cr, m, m + 2, w, h, 0.06 * w, 7, {0, 0, 0, 0.55});
                 }});
  const double g = 16;  // glow margin around a card
  // A 100 by 140 card gives a 132 by 172 image and a corner radius of 6. The three glow pictures
  // share this size, so they can be swapped without moving them.
  const double gw = w + 2 * g, gh = h + 2 * g, rad = 0.06 * w;
  out.push_back({"ui", "hint_glow", gw, gh, [gw, gh, g, rad](cairo_t* cr) {
                   GlowFrame(cr, gw, gh, g, rad, {1, 0.84, 0.25, 0.95}, 3);
                 }});
  out.push_back({"ui", "hint_glow_idle", gw, gh, [gw, gh, g, rad](cairo_t* cr) {
                   GlowFrame(cr, gw, gh, g, rad, {0.55, 0.9, 1, 0.85}, 2.5);
                 }});
  out.push_back({"ui", "pile_hint_glow", gw, gh, [gw, gh, g, rad, w, h](cairo_t* cr) {
                   GlowFrame(cr, gw, gh, g, rad, {0.5, 1, 0.6, 0.9}, 3);
                   // GlowFrame has thinned out the card area, so the light green wash is added
                   // afterwards, over the card's exact rectangle.
                   RoundedRect(cr, g, g, w, h, rad);
                   SetColor(cr, {0.5, 1, 0.6, 0.16});
                   cairo_fill(cr);
                 }});
  const double f = 6;
  out.push_back({"ui", "highlight_frame", w + 2 * f, h + 2 * f, [w, h, f, rad](cairo_t* cr) {
                   // With a margin of 6 the yellow stroke covers 2 to 6 and ends at the card's
                   // edge. The white one covers 0.75 to 2.25, just overlapping it and staying
                   // inside the image.
                   RoundedRect(cr, f - 2, f - 2, w + 4, h + 4, rad + 2);
                   cairo_set_line_width(cr, 4);
                   SetColor(cr, {1, 0.76, 0.03, 1});
                   cairo_stroke(cr);
                   RoundedRect(cr, f - 4.5, f - 4.5, w + 9, h + 9, rad + 4.5);
                   cairo_set_line_width(cr, 1.5);
                   SetColor(cr, {1, 1, 1, 0.6});
                   cairo_stroke(cr);
                 }});
  out.push_back({"ui", "pile_idle_marker", w, h, [w, h, rad](cairo_t* cr) {
                   const double dash[] = {9, 6};
                   // Dashes of 9 units with gaps of 6. The setting lives in the context and
                   // affects strokes until it is cleared below.
                   cairo_set_dash(cr, dash, 2, 0);
                   // Inset by 3 so that the 3-unit stroke, which covers 1.5 to 4.5, is not clipped
                   // at the picture's edge.
                   RoundedRect(cr, 3, 3, w - 6, h - 6, rad);
                   cairo_set_line_width(cr, 3);
                   SetColor(cr, {1, 1, 1, 0.75});
                   cairo_stroke(cr);
                   cairo_set_dash(cr, nullptr, 0, 0);
                   RadialGlow(cr, w / 2, h / 2, w * 0.45, {1, 1, 1, 0.25});
                 }});
  out.push_back({"ui", "idle_hand", 100, 100, [](cairo_t* cr) { IdleHand(cr, 100); }});
  out.push_back({"ui", "idle_arrow", 80, 80, [](cairo_t* cr) { IdleArrow(cr, 80); }});
  out.push_back({"ui", "star_full", 96, 96, [](cairo_t* cr) { StarBadge(cr, 96, true); }});
  out.push_back({"ui", "star_empty", 96, 96, [](cairo_t* cr) { StarBadge(cr, 96, false); }});
  // Drawn anew at 40 units instead of shrinking the large star, so its edges stay crisp.
  out.push_back({"ui", "star_small", 40, 40, [](cairo_t* cr) { StarBadge(cr, 40, true); }});
  out.push_back({"ui", "star_mark", 40, 40, [](cairo_t* cr) { StarBadge(cr, 40, false); }});
  out.push_back({"ui", "coin", 96, 96, [](cairo_t* cr) { Coin(cr, 96); }});
  out.push_back({"ui", "coin_small", 48, 48, [](cairo_t* cr) { Coin(cr, 48); }});
  out.push_back({"ui", "coin_stack", 128, 128, [](cairo_t* cr) { CoinStack(cr, 128); }});
  out.push_back({"ui", "magic_stick", 128, 128, [](cairo_t* cr) { MagicStick(cr, 128); }});
  out.push_back({"ui", "trophy", 160, 160, [](cairo_t* cr) { Trophy(cr, 160); }});

  struct Plate {
    const char* name;
    Color color;
  };
  const Plate plates[] = {{"button_green", {0.26, 0.63, 0.28, 1}},
                          {"button_blue", {0.12, 0.53, 0.9, 1}},
                          {"button_orange", {0.96, 0.49, 0.0, 1}},
                          {"button_red", {0.83, 0.18, 0.18, 1}},
                          {"button_grey", {0.47, 0.53, 0.57, 1}}};
  for (const Plate& p : plates) {
    // The colour is copied into the capture because p refers to an array that is gone by the time
    // the button is drawn.
    out.push_back({"ui", p.name, 320, 110, [c = p.color](cairo_t* cr) { ButtonPlate(cr, 320, 110, c); }});
  }
  for (const auto& bg : r.backgrounds) {
    // The background id is part of the name, and loaded recipes have ids 0 to n-1, so the names do
    // not collide. The darker colour is worked out now, so the drawing function does not need the
    // recipes.
    out.push_back({"ui", "button_round" + std::to_string(bg.id), 120, 120,
                   [c = Darker(bg.accent, 0.15)](cairo_t* cr) { RoundButton(cr, 120, c); }});
  }
  out.push_back({"ui", "panel", 240, 240, [](cairo_t* cr) {
                   // Popup panel, meant for nine-slice stretching (corners of 48).
                   SoftRect(cr, 10, 14, 220, 220, 40, 8, {0, 0, 0, 0.5});
                   RoundedRect(cr, 10, 10, 220, 220, 40);
                   SetColor(cr, {0.98, 0.98, 0.97, 1});
                   cairo_fill(cr);
                   // The inner line is inset by 6 and its radius is smaller by the same 6, which
                   // keeps its corners parallel to the panel's.
                   RoundedRect(cr, 16, 16, 208, 208, 34);
                   cairo_set_line_width(cr, 2);
                   SetColor(cr, {0.85, 0.86, 0.88, 1});
                   cairo_stroke(cr);
                 }});
  out.push_back({"ui", "badge_new", 48, 48, [](cairo_t* cr) {
                   // The dot on the themes button that tells of new themes.
                   cairo_arc(cr, 24, 24, 21, 0, 2 * M_PI);
                   SetColor(cr, {0.9, 0.2, 0.2, 1});
                   cairo_fill_preserve(cr);
                   cairo_set_line_width(cr, 3);
                   SetColor(cr, {1, 1, 1, 1});
                   cairo_stroke(cr);
                   // The stroke above has cleared the path but left white as the colour, so the
                   // bar and dot of the exclamation mark are white as well. The round cap gives
                   // the bar soft ends.
                   cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                   cairo_set_line_width(cr, 5);
                   cairo_move_to(cr, 24, 13);
                   cairo_line_to(cr, 24, 27);
                   cairo_stroke(cr);
                   cairo_arc(cr, 24, 35, 3, 0, 2 * M_PI);
                   cairo_fill(cr);
                 }});
  // Track and fill of the level slider and the stage time bar, nine-slice with caps of 16.
  out.push_back({"ui", "bar_track", 200, 32, [](cairo_t* cr) {
                   // The 2-unit stroke centred on this path reaches exactly to the picture's edge.
                   // Inset 1 plus radius 15 makes 16, the cap width for stretching.
                   RoundedRect(cr, 1, 1, 198, 30, 15);
                   SetColor(cr, {0, 0, 0, 0.35});
                   cairo_fill_preserve(cr);
                   cairo_set_line_width(cr, 2);
                   SetColor(cr, {1, 1, 1, 0.35});
                   cairo_stroke(cr);
                 }});
  out.push_back({"ui", "bar_fill", 200, 32, [](cairo_t* cr) {
                   // Inset by 4 so that the track's border stays visible around the fill. Inset 4
                   // plus radius 12 again gives 16, so both bars can be sliced at the same place.
                   RoundedRect(cr, 4, 4, 192, 24, 12);
                   // Starts and ends at the bar's own edges, 4 and 28, so the full colour range is
                   // used.
                   cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, 28);
                   cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.88, 0.4);
                   cairo_pattern_add_color_stop_rgb(g, 1, 0.96, 0.6, 0.05);
                   cairo_set_source(cr, g);
                   cairo_fill(cr);
                   cairo_pattern_destroy(g);
                   RoundedRect(cr, 10, 7, 180, 7, 3.5);
                   SetColor(cr, {1, 1, 1, 0.35});
                   cairo_fill(cr);
                 }});
  // The icons are appended to the same list and follow the pictures above in catalogue order.
  AddIcons(out);
}

}  // namespace art
