/*
 * Supplies the colour arithmetic, path shapes, soft light effects and repeatable random numbers
 * that pictures are made of. RoundedRect, Star, Polygon and Ellipse only add to the current path
 * and leave painting to the caller. SoftRect and RadialGlow fill what they build and leave their
 * own colour or gradient as the source, so a caller has to set its colour again afterwards.
 */
#include "draw_util.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Color ParseColor(const std::string& hex) {
  if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') {
    throw std::invalid_argument("bad colour \"" + hex + "\"");
  }
  double parts[4] = {0, 0, 0, 1};
  // i steps over the digit pairs and k over the channels, so a string of seven characters stops
  // after blue and alpha keeps its default of 1.
  for (size_t i = 1, k = 0; i < hex.size(); i += 2, ++k) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("bad colour \"" + hex + "\"");
    parts[k] = (hi * 16 + lo) / 255.0;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

std::string ToHex(Color c) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out = "#";
  for (double v : {c.r, c.g, c.b}) {
    const int b = std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
    out += kDigits[b / 16];
    out += kDigits[b % 16];
  }
  return out;
}

Color Mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color WithAlpha(Color c, double a) { return {c.r, c.g, c.b, a}; }
// Taking the target's alpha from c changes the colour but keeps its opacity.
Color Lighter(Color c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }
Color Darker(Color c, double t) { return Mix(c, {0, 0, 0, c.a}, t); }
double Luminance(Color c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

void SetColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is cut to half the shorter side so that the corner arcs cannot overlap: a 10 by 4
  // rectangle asked for radius 5 gets 2.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void SoftRect(cairo_t* cr, double x, double y, double w, double h, double r, double spread,
              Color c) {
  const int steps = 12;
  for (int i = steps; i >= 1; --i) {
    // t runs from 1 at the outermost ring, whose alpha is 0, down to 1/12. The factors (1 - t) add
    // up to 5.5, and 5.5 * 2.2 / 12 is about 1, so the ring alphas sum to roughly c.a.
    const double t = static_cast<double>(i) / steps;
    const double grow = spread * t;
    RoundedRect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, r + grow);
    // Each ring adds a little, so the sum falls off smoothly towards the edge.
    SetColor(cr, WithAlpha(c, c.a * (1.0 - t) * 2.2 / steps));
    cairo_fill(cr);
  }
}

void RadialGlow(cairo_t* cr, double cx, double cy, double radius, Color inner) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, inner.r, inner.g, inner.b, inner.a * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, inner.r, inner.g, inner.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double radius = (i % 2 == 0) ? outer : inner;
    // Five points give ten vertices 36 degrees apart, alternating between the two radii; the
    // quarter turn back puts the first tip straight up.
    const double a = rotation - M_PI / 2 + i * M_PI / points;
    cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  cairo_close_path(cr);
}

void Polygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < sides; ++i) {
    const double a = rotation + i * 2 * M_PI / sides;
    cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  cairo_close_path(cr);
}

uint32_t Random::Next() {
  // splitmix64
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// The divisor is 2^32, one more than the largest output of Next, so the result stays below 1.
double Random::Uniform() { return Next() / 4294967296.0; }

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path survives the restore while the stretch does not, so a later stroke has an even width
  // all round. Both radii must be non-zero, since cairo rejects a scale of 0.
  cairo_restore(cr);
}

}  // namespace art
