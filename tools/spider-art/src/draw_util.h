#pragma once

// Small drawing helpers shared by every picture. All coordinates are canvas units; the
// renderer scales the context for the high-DPI copy, so nothing here knows the pixel size.

#include <cairo.h>

#include <cstdint>
#include <string>

namespace art {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

// The gold of trims, stars and crowns.
inline constexpr Color kGold{0.98, 0.75, 0.18, 1};

// "#RRGGBB" or "#RRGGBBAA"; throws std::invalid_argument on anything else.
Color ParseColor(const std::string& hex);
std::string ToHex(Color c);  // "#RRGGBB"
Color Mix(Color a, Color b, double t);
Color WithAlpha(Color c, double a);
Color Lighter(Color c, double t);  // towards white
Color Darker(Color c, double t);   // towards black
double Luminance(Color c);

void SetColor(cairo_t* cr, Color c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A soft shadow or glow made of stacked translucent rounded rectangles.
void SoftRect(cairo_t* cr, double x, double y, double w, double h, double r, double spread,
              Color c);
// A radial glow from `inner` at the centre fading to transparent at `radius`.
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, Color inner);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation);
void Polygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation);
// Adds an ellipse as a new sub-path (to fill or stroke).
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry);

// Deterministic random source: the same recipe always gives the same picture, on any
// standard library (std distributions are not portable, the engine below is).
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t Next();
  double Uniform();  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint64_t state_;
};

}  // namespace art
