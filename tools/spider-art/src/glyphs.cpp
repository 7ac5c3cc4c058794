/*
 * Draws short texts as strokes of one width instead of using a font. DrawText places a Pen box for
 * each character, GlyphPath adds that character's lines to the path in unit coordinates, and one
 * stroke at the end paints the whole text. TextWidth repeats the same advance arithmetic without
 * drawing, so the two have to change together.
 */
#include "glyphs.h"

#include <cmath>

namespace art {

namespace {

// Width of a glyph's box as a share of its height, both measured between stroke centres.
double Aspect(char c) {
  switch (c) {
    case 'A': return 0.8;
    case '1': return 0.3;
    case 'J': return 0.5;
    case 'Q': return 0.68;
    case 'K': return 0.64;
    case '+': return 0.6;
    default: return 0.6;
  }
}

// Maps the glyph's unit box to the page and adds its strokes to the path.
class Pen {
 public:
  Pen(cairo_t* cr, double x, double y, double w, double h) : cr_(cr), x_(x), y_(y), w_(w), h_(h) {}
  void M(double u, double v) { cairo_move_to(cr_, X(u), Y(v)); }
  void L(double u, double v) { cairo_line_to(cr_, X(u), Y(v)); }
  void C(double u1, double v1, double u2, double v2, double u3, double v3) {
    cairo_curve_to(cr_, X(u1), Y(v1), X(u2), Y(v2), X(u3), Y(v3));
  }
  // Arc of an ellipse; joins the current point when `join` is set.
  void E(double cu, double cv, double ru, double rv, double a0, double a1, bool join = false) {
    // Without a new sub-path cairo_arc links the current point to the arc's start, which is what
    // `join` relies on.
    if (!join) cairo_new_sub_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, X(cu), Y(cv));
    cairo_scale(cr_, ru * w_, rv * h_);
    cairo_arc(cr_, 0, 0, 1, a0, a1);
    // Undoing the scale before the text is stroked keeps the line width even; the path points are
    // already transformed and stay put.
    cairo_restore(cr_);
  }

 private:
  double X(double u) const { return x_ + u * w_; }
  double Y(double v) const { return y_ + v * h_; }
  cairo_t* cr_;
  double x_, y_, w_, h_;
};

// Characters without a case add no strokes but still take the default width in both text
// functions.
void GlyphPath(Pen& p, char c) {
  const double pi = M_PI;
  switch (c) {
    case 'A': p.M(0, 1); p.L(0.5, 0); p.L(1, 1); p.M(0.2, 0.66); p.L(0.8, 0.66); break;
    case '0': p.E(0.5, 0.5, 0.5, 0.5, 0, 2 * pi); break;
    case '1': p.M(0, 0.2); p.L(1, 0); p.L(1, 1); break;
    case '2':
      p.E(0.5, 0.27, 0.5, 0.27, pi - 0.3, 2 * pi + 0.5);
      p.L(0, 1); p.L(1, 1);
      break;
    case '3':
      p.E(0.5, 0.25, 0.46, 0.25, pi + 0.35, 2.5 * pi);
      // Starts at (0.5, 0.5), exactly where the upper bowl ended, so both bowls form one line.
      p.E(0.5, 0.75, 0.5, 0.25, 1.5 * pi, 3 * pi - 0.35, true);
      break;
    case '4': p.M(0.76, 1); p.L(0.76, 0); p.L(0, 0.68); p.L(1, 0.68); break;
    case '5':
      p.M(0.92, 0); p.L(0.12, 0); p.L(0.07, 0.46);
      p.E(0.5, 0.68, 0.5, 0.32, 1.22 * pi, 2.85 * pi, true);
      break;
    case '6':
      p.E(0.5, 0.68, 0.5, 0.32, 0, 2 * pi);
      p.M(0, 0.68); p.C(0, 0.25, 0.3, 0, 0.84, 0);
      break;
    case '7': p.M(0, 0); p.L(1, 0); p.L(0.38, 1); break;
    case '8':
      p.E(0.5, 0.23, 0.42, 0.23, 0, 2 * pi);
      p.E(0.5, 0.73, 0.5, 0.27, 0, 2 * pi);
      break;
    case '9':
      p.E(0.5, 0.32, 0.5, 0.32, 0, 2 * pi);
      p.M(1, 0.32); p.C(1, 0.75, 0.7, 1, 0.16, 1);
      break;
    case 'J':
      p.M(0.2, 0); p.L(1, 0);
      p.M(0.82, 0); p.L(0.82, 0.68);
      p.E(0.41, 0.68, 0.41, 0.32, 0, pi, true);
      break;
    case 'Q':
      p.E(0.5, 0.5, 0.5, 0.5, 0, 2 * pi);
      p.M(0.6, 0.72); p.L(1.02, 1.04);
      break;
    case 'K': p.M(0, 0); p.L(0, 1); p.M(0.96, 0); p.L(0, 0.62); p.M(0.3, 0.42); p.L(1, 1); break;
    case '+': p.M(0.5, 0.15); p.L(0.5, 0.85); p.M(0.05, 0.5); p.L(0.95, 0.5); break;
    default: break;
  }
}

}  // namespace

std::string RankText(int rank) {
  static const char* const kNames[13] = {"A", "2", "3", "4", "5", "6", "7",
                                         "8", "9", "10", "J", "Q", "K"};
  return (rank >= 0 && rank < 13) ? kNames[rank] : "?";
}

// Height 26 and weight 0.17 give sw = 4.42 and h = 21.58, so "10" measures 10.89 + 2.08 + 17.37 =
// 30.34. No gap follows the last glyph, and an empty text gives 0.
double TextWidth(const std::string& text, const GlyphStyle& style) {
  const double sw = style.weight * style.height;
  const double h = style.height - sw;
  double width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    width += Aspect(text[i]) * h + sw;
    if (i + 1 < text.size()) width += style.spacing * style.height;
  }
  return width;
}

void DrawText(cairo_t* cr, const std::string& text, double x, double y, const GlyphStyle& style) {
  const double sw = style.weight * style.height;
  const double h = style.height - sw;
  cairo_save(cr);
  cairo_set_line_width(cr, sw);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  double pen = x;
  for (char c : text) {
    const double w = Aspect(c) * h;
    // Inset by half a stroke, so the outer edge of the ink rather than its centre line starts at
    // (x, y).
    Pen p(cr, pen + sw / 2, y + sw / 2, w, h);
    GlyphPath(p, c);
    pen += w + sw + style.spacing * style.height;
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace art
