/*
 * Paints square table backgrounds in five styles, chosen by the style name in a recipe. A style
 * lays down its base colours, adds random detail such as blotches, planks, streaks, stars or
 * tiles, and ends with fine grain; four of the five also darken the edges just before that. Random
 * detail is seeded from the recipe's id, so two recipes of one style differ. The name lookup
 * serves both the drawing call and the check for known styles, so the two cannot disagree.
 */
#include "backgrounds.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace art {

namespace {

// Side of the square in canvas units. The styles paint from 0 to S both ways and often start
// shapes outside that range so no edge is left bare.
const double S = kBackgroundSize;

// Fine grain, one cell per canvas unit, drawn with nearest filtering so the high-DPI copy
// keeps the same grain and stays small on disk.
void Grain(cairo_t* cr, double amount, uint32_t seed) {
  const int n = static_cast<int>(S);
  cairo_surface_t* noise = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
  // without them it may work with stale contents.
  cairo_surface_flush(noise);
  unsigned char* data = cairo_image_surface_get_data(noise);
  const int stride = cairo_image_surface_get_stride(noise);
  Random rnd(seed);
  for (int y = 0; y < n; ++y) {
    // The stride is in bytes and may include padding, so rows are found through the byte pointer,
    // not by counting pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < n; ++x) {
      // Sparse grain reads as texture at a third of the file size of dense noise.
      const double v = rnd.Uniform() < 0.55 ? 0.0 : (rnd.Uniform() + rnd.Uniform() - 1.0);
      // Strength of v becomes alpha and its sign picks white or black. With amount 0.05, v = -0.8
      // gives 0.8 * 0.05 * 255 = 10.2, so black at alpha 10. Keep amount at 1 or below, or alpha
      // could outgrow its 8 bits.
      const auto a = static_cast<uint32_t>(std::fabs(v) * amount * 255.0);
      const uint32_t c = v > 0 ? a : 0;  // premultiplied white or black
      row[x] = (a << 24) | (c << 16) | (c << 8) | c;
    }
  }
  cairo_surface_mark_dirty(noise);
  cairo_set_source_surface(cr, noise, 0, 0);
  // The filter belongs to the source pattern, so it has to be set after the surface becomes the
  // source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(noise);
}

void Vignette(cairo_t* cr, double strength) {
  // Clear out to a radius of about 538, then darkening to full strength at 1382. The middle of a
  // side, 960 from the centre, gets half the strength, and a corner, at about 1358, gets 97
  // percent.
  cairo_pattern_t* g = cairo_pattern_create_radial(S / 2, S / 2, S * 0.28, S / 2, S / 2, S * 0.72);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// Large soft blotches that break up a flat colour, as dyed felt or stone does.
void Mottle(cairo_t* cr, int count, double minR, double maxR, double alpha, uint32_t seed) {
  Random rnd(seed);
  for (int i = 0; i < count; ++i) {
    const double x = rnd.Range(0, S), y = rnd.Range(0, S), r = rnd.Range(minR, maxR);
    // Each blotch is pure black or pure white at very low alpha, so it shades or lightens the base
    // without changing its hue much.
    const double v = rnd.Uniform() < 0.5 ? 0.0 : 1.0;
    RadialGlow(cr, x, y, r, {v, v, v, alpha * rnd.Range(0.4, 1.0)});
  }
}

// Needs three colours, from the centre outwards. The bright spot sits a little above the middle,
// at 0.47 of the height.
void Felt(cairo_t* cr, const BackgroundRecipe& bg) {
  cairo_pattern_t* g = cairo_pattern_create_radial(S / 2, S * 0.47, 0, S / 2, S / 2, S * 0.75);
  const Color a = bg.colors[0], b = bg.colors[1], c = bg.colors[2];
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, b.r, b.g, b.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  Mottle(cr, 90, 80, 260, 0.035, 11 + bg.id);
  Vignette(cr, 0.3);
  Grain(cr, 0.05, 100 + bg.id);
}

void Wood(cairo_t* cr, const BackgroundRecipe& bg) {
  // One random stream feeds all planks in turn, so adding or removing a draw changes everything
  // painted after it.
  Random rnd(31 + bg.id);
  const double plank = 160;
  // Planks are 160 high, which divides 1920 into exactly 12.
  for (double y = 0; y < S; y += plank) {
    const Color base = Mix(bg.colors[0], bg.colors[1], rnd.Range(0.1, 0.9));
    cairo_rectangle(cr, 0, y, S, plank);
    SetColor(cr, base);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, y, S, plank);
    // Grain lines may start 10 units outside the plank and sway by up to 9, so the clip keeps them
    // off the neighbours.
    cairo_clip(cr);
    // Grain lines drift gently along the plank.
    for (int i = 0; i < 46; ++i) {
      const double y0 = y + rnd.Range(-10, plank + 10);
      const double amp = rnd.Range(2, 9), len = rnd.Range(500, 1400), phase = rnd.Range(0, 6.28);
      // The line starts at its unswayed height and jumps to the sine curve at the same x. Starting
      // at -10 keeps that small jog outside the picture.
      cairo_move_to(cr, -10, y0);
      for (double x = -10; x <= S + 10; x += 16) {
        cairo_line_to(cr, x, y0 + amp * std::sin(x / len * 2 * M_PI + phase));
      }
      cairo_set_line_width(cr, rnd.Range(0.7, 3.2));
      const bool dark = rnd.Uniform() < 0.75;
      SetColor(cr, dark ? Color{0.16, 0.08, 0.03, rnd.Range(0.06, 0.2)}
                        : Color{1, 0.9, 0.75, rnd.Range(0.04, 0.1)});
      cairo_stroke(cr);
    }
    if (rnd.Uniform() < 0.55) {
      const double kx = rnd.Range(100, S - 100), ky = y + rnd.Range(40, plank - 40);
      for (int ring = 0; ring < 6; ++ring) {
        cairo_save(cr);
        cairo_translate(cr, kx, ky);
        // Rings grow faster sideways than upwards, from 5 by 2.5 to 45 by 13.75 in radius. The
        // scale is undone before the stroke, so the pen keeps an even width.
        cairo_scale(cr, 1.0 + ring * 1.6, 0.5 + ring * 0.45);
        cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_line_width(cr, 1.4);
        SetColor(cr, {0.16, 0.08, 0.03, 0.18 - ring * 0.02});
        cairo_stroke(cr);
      }
    }
    cairo_restore(cr);
    // A dark gap with a thin light line beneath it makes the plank's top edge look bevelled.
    cairo_rectangle(cr, 0, y, S, 3);
    SetColor(cr, {0.1, 0.05, 0.02, 0.55});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, y + 3, S, 1.5);
    SetColor(cr, {1, 0.9, 0.8, 0.12});
    cairo_fill(cr);
  }
  Vignette(cr, 0.5);
  Grain(cr, 0.04, 200 + bg.id);
}

void Slate(cairo_t* cr, const BackgroundRecipe& bg) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, S, S);
  const Color a = bg.colors[0], b = bg.colors[1];
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  Mottle(cr, 160, 60, 320, 0.06, 41 + bg.id);
  Mottle(cr, 500, 10, 50, 0.05, 42 + bg.id);
  // Faint layered streaks of the stone's cleavage.
  Random rnd(43 + bg.id);
  for (int i = 0; i < 40; ++i) {
    // Streaks may start 200 units above or below the picture, because they wander by up to 160 and
    // would otherwise thin out near the edges.
    const double y0 = rnd.Range(-200, S + 200);
    cairo_move_to(cr, -20, y0);
    cairo_curve_to(cr, S * 0.3, y0 + rnd.Range(-120, 120), S * 0.7, y0 + rnd.Range(-120, 120),
                   S + 20, y0 + rnd.Range(-160, 160));
    cairo_set_line_width(cr, rnd.Range(1, 6));
    SetColor(cr, WithAlpha(rnd.Uniform() < 0.5 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1},
                           rnd.Range(0.02, 0.06)));
    cairo_stroke(cr);
  }
  Vignette(cr, 0.45);
  Grain(cr, 0.06, 300 + bg.id);
}

// Needs three sky colours and an accent for the glow. The first colour, darkened, also tops the
// sky and tints the hills.
void Dusk(cairo_t* cr, const BackgroundRecipe& bg) {
  const Color a = bg.colors[0], b = bg.colors[1], c = bg.colors[2];
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, S);
  cairo_pattern_add_color_stop_rgb(g, 0, Darker(a, 0.35).r, Darker(a, 0.35).g, Darker(a, 0.35).b);
  cairo_pattern_add_color_stop_rgb(g, 0.35, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 0.72, b.r, b.g, b.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  Random rnd(51 + bg.id);
  for (int i = 0; i < 420; ++i) {
    // The power crowds stars towards the top: a draw of 0.5 gives y of about 331, not 576. Their
    // alpha falls to zero at y = 1152, where the range ends.
    const double y = S * std::pow(rnd.Uniform(), 1.8) * 0.6;
    const double x = rnd.Range(0, S);
    cairo_arc(cr, x, y, rnd.Range(0.6, 2.0), 0, 2 * M_PI);
    SetColor(cr, {1, 1, 0.95, rnd.Range(0.15, 0.6) * (1 - y / (S * 0.6))});
    cairo_fill(cr);
  }
  RadialGlow(cr, S / 2, S * 1.02, S * 0.55, WithAlpha(bg.accent, 0.35));
  // Two ranges of distant hills.
  for (int layer = 0; layer < 2; ++layer) {
    // The far range is painted first at 0.86 of the height; the nearer one sits lower, darker and
    // more opaque over it. Both come after the glow so they stand out against it.
    const double base = S * (0.86 + layer * 0.06);
    cairo_move_to(cr, 0, S);
    for (double x = 0; x <= S; x += 12) {
      cairo_line_to(cr, x, base - 40 * std::sin(x / (310.0 + layer * 90) + layer * 2) -
                               22 * std::sin(x / 97.0 + layer));
    }
    cairo_line_to(cr, S, S);
    cairo_close_path(cr);
    SetColor(cr, WithAlpha(Darker(a, 0.55 + layer * 0.15), 0.55 + layer * 0.25));
    cairo_fill(cr);
  }
  Grain(cr, 0.025, 400 + bg.id);
}

void Mosaic(cairo_t* cr, const BackgroundRecipe& bg) {
  // Grout first: antialiased tile edges must not let the table show through.
  SetColor(cr, bg.colors[2]);
  cairo_paint(cr);
  Random rnd(61 + bg.id);
  const double t = 96, hgt = t * std::sqrt(3.0) / 2;
  int row = 0;
  for (double y = -hgt; y < S + hgt; y += hgt, ++row) {
    for (double x = -t; x < S + t; x += t / 2) {
      const int col = static_cast<int>(std::lround(x / (t / 2)));
      // Tiles start half a tile apart and alternate between pointing up and down, so neighbours
      // share a slanted edge. Adding the row flips the pattern on each new row, which makes flat
      // edges meet flat edges. A negative odd sum gives -1, not 0, and still counts as down.
      const bool up = (col + row) % 2 == 0;
      cairo_move_to(cr, x, up ? y + hgt : y);
      cairo_line_to(cr, x + t / 2, up ? y : y + hgt);
      cairo_line_to(cr, x + t, up ? y + hgt : y);
      cairo_close_path(cr);
      SetColor(cr, Mix(bg.colors[0], bg.colors[1], rnd.Uniform()));
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 1.2);
      SetColor(cr, WithAlpha(bg.colors[2], 0.6));
      cairo_stroke(cr);
    }
  }
  RadialGlow(cr, S / 2, S / 2, S * 0.5, WithAlpha(bg.accent, 0.07));
  Vignette(cr, 0.45);
  Grain(cr, 0.03, 500 + bg.id);
}

using StyleFn = void (*)(cairo_t*, const BackgroundRecipe&);

// Matches names exactly, including case, and returns null for an unknown one. A new style needs
// its function and a line here.
StyleFn FindStyle(const std::string& style) {
  if (style == "felt") return Felt;
  if (style == "wood") return Wood;
  if (style == "slate") return Slate;
  if (style == "dusk") return Dusk;
  if (style == "mosaic") return Mosaic;
  return nullptr;
}

}  // namespace

bool IsKnownBackgroundStyle(const std::string& style) { return FindStyle(style) != nullptr; }

// The style is checked before anything is painted, so a throw leaves the canvas untouched.
void DrawBackground(cairo_t* cr, const BackgroundRecipe& bg) {
  const StyleFn fn = FindStyle(bg.style);
  if (!fn) throw std::invalid_argument("unknown background style \"" + bg.style + "\"");
  fn(cr, bg);
}

}  // namespace art
