#include "app_icon.h"

#include <cmath>

#include "draw_util.h"
#include "faces.h"
#include "figures.h"
#include "suits.h"

namespace art {

namespace {

void AppIcon(cairo_t* cr, double s, const Recipes& r) {
  cairo_save(cr);
  cairo_scale(cr, s / 512, s / 512);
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
  // Tiny sizes keep one bold spade; the fan and the spider would turn to mush.
  if (s <= 32) {
    SuitPath(cr, Suit::Spade, 256, 262, 330);
    SetColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  // A fan of three cards: King, Queen and Ace of spades.
  if (!r.faceSets.empty()) {
    const FaceSetRecipe& set = r.faceSets.front();
    const int cards[3] = {44, 48, 0};
    const double angles[3] = {-0.32, 0.0, 0.32};
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, 256, 430);
      cairo_rotate(cr, angles[i]);
      const double cw = 190, ch = cw * r.cardHeight / r.cardWidth;
      cairo_translate(cr, -cw / 2, -ch - 40);
      SoftRect(cr, 0, 6, cw, ch, cw * 0.06, 14, {0, 0, 0, 0.45});
      cairo_scale(cr, cw / r.cardWidth, cw / r.cardWidth);
      DrawFace(cr, set, cards[i], r.cardWidth, r.cardHeight);
      cairo_restore(cr);
    }
  }
  if (s < 100) {
    cairo_restore(cr);
    return;
  }
  // The spider hangs over the corner on its thread.
  cairo_save(cr);
  cairo_translate(cr, 330, -40);
  DrawSpider(cr, 200, -1);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace

void AddAppIcon(std::vector<Picture>& out, const Recipes& recipes) {
  out.push_back({"icon", "app_icon", 512, 512,
                 [recipes](cairo_t* cr) { AppIcon(cr, 512, recipes); }});
  // Small desktop sizes are drawn, not scaled down, so they stay sharp.
  for (int size : {16, 32, 48, 64, 128, 256}) {
    out.push_back({"icon", "app_icon_" + std::to_string(size), static_cast<double>(size),
                   static_cast<double>(size),
                   [recipes, size](cairo_t* cr) { AppIcon(cr, size, recipes); }});
  }
}

}  // namespace art
