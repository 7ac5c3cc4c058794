#include "app_icon.h"

#include <cmath>

#include "draw_util.h"
#include "faces.h"
#include "figures.h"

namespace art {

namespace {

// The spider's body colour, as the large sizes draw it.
const Color kSilhouette{0.17, 0.16, 0.24, 1};

void Tile(cairo_t* cr) {
  RoundedRect(cr, 16, 16, 480, 480, 104);
  cairo_pattern_t* g = cairo_pattern_create_radial(256, 200, 20, 256, 256, 360);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.22, 0.6, 0.36);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.28, 0.16);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  RoundedRect(cr, 28, 28, 456, 456, 94);
  cairo_set_line_width(cr, 4);
  SetColor(cr, {1, 1, 1, 0.15});
  cairo_stroke(cr);
}

// A card of width cw turned by angle about its centre (cx, cy), drawn by `face` in card units.
template <class Face>
void Card(cairo_t* cr, const Recipes& r, double cx, double cy, double cw, double angle, Face face) {
  const double ch = cw * r.cardHeight / r.cardWidth;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_translate(cr, -cw / 2, -ch / 2);
  SoftRect(cr, 0, 8, cw, ch, cw * 0.06, 16, {0, 0, 0, 0.5});
  cairo_scale(cr, cw / r.cardWidth, cw / r.cardWidth);
  face(r.cardWidth, r.cardHeight);
  cairo_restore(cr);
}

// The spider as one bold silhouette: at 16 to 32 pixels eyes and shading would be noise.
void SpiderSilhouette(cairo_t* cr, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size / 100, size / 100);
  SetColor(cr, kSilhouette);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 9);
  // Hip, knee and foot of the right legs; the left ones mirror them.
  static const double kLegs[4][6] = {
      {6, -8, 26, -30, 36, -48}, {8, -2, 34, -14, 48, -4}, {8, 4, 34, 12, 46, 30}, {6, 10, 24, 30, 30, 48}};
  for (int side = -1; side <= 1; side += 2) {
    for (const auto& l : kLegs) {
      cairo_move_to(cr, side * l[0], l[1]);
      cairo_line_to(cr, side * l[2], l[3]);
      cairo_line_to(cr, side * l[4], l[5]);
      cairo_stroke(cr);
    }
  }
  Ellipse(cr, 0, 14, 20, 24);
  cairo_fill(cr);
  cairo_arc(cr, 0, -12, 13, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

void AppIcon(cairo_t* cr, double s, const Recipes& r) {
  cairo_save(cr);
  cairo_scale(cr, s / 512, s / 512);
  Tile(cr);
  const FaceSetRecipe* set = r.faceSets.empty() ? nullptr : &r.faceSets.front();
  if (s <= 32 || !set) {
    // Small sizes: one upright plain card filling the tile, the spider dark on it.
    Card(cr, r, 256, 262, 300, 0, [&](double w, double h) {
      DrawCardBase(cr, w, h, {1, 1, 1, 1}, {0.9, 0.9, 0.9, 1}, {0.6, 0.6, 0.6, 1});
    });
    SpiderSilhouette(cr, 256, 268, 280);
    cairo_restore(cr);
    return;
  }
  // The Ace of hearts behind the Ace of spades. Not a back: their patterns are clipped, and
  // SVG renderers of the Tiny profile (Qt 5's among them) ignore clip paths.
  Card(cr, r, 300, 262, 240, 0.2, [&](double w, double h) { DrawFace(cr, *set, 2, w, h); });
  Card(cr, r, 226, 270, 262, -0.12, [&](double w, double h) { DrawFace(cr, *set, 0, w, h); });
  // The spider sits on the Ace's pip, its silk running up over the tile's edge; the corner
  // index stays clear.
  const double size = 250, x = 222, y = 292;  // its abdomen's centre
  cairo_move_to(cr, x, 30);
  cairo_line_to(cr, x, y - 0.6 * size);
  cairo_set_line_width(cr, 4);
  SetColor(cr, {0.92, 0.92, 0.96, 0.85});
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, x - size / 2, y - size * 340 / 512);
  DrawSpider(cr, size, -1);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace

void AddAppIcon(std::vector<Picture>& out, const Recipes& recipes) {
  Picture big{"icon", "app_icon", 512, 512, [recipes](cairo_t* cr) { AppIcon(cr, 512, recipes); }};
  big.svg = true;  // the scalable desktop icon
  out.push_back(big);
  // Small desktop sizes are drawn, not scaled down, so they stay sharp.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    out.push_back({"icon", "app_icon_" + std::to_string(size), static_cast<double>(size),
                   static_cast<double>(size),
                   [recipes, size](cairo_t* cr) { AppIcon(cr, size, recipes); }});
  }
}

}  // namespace art
