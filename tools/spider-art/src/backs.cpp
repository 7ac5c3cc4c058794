/*
 * Paints card backs: a card base, a coloured panel filled with one of ten named patterns, a soft
 * shade, an outline and a spade medallion. The pattern functions share one signature, taking the
 * panel, two colours and a scale, and are found by name through a table. They draw past the
 * panel's edges on purpose and rely on the caller's clip to trim them. Sizes are multiples of k,
 * one hundredth of the card's width, so a back looks the same at any resolution.
 */
#include "backs.h"

#include <cmath>
#include <stdexcept>

#include "faces.h"

namespace art {

namespace {

// The rectangle a pattern has to cover, given by two opposite corners in canvas units.
struct Panel {
  double x0, y0, x1, y1;
  double cx() const { return (x0 + x1) / 2; }
  double cy() const { return (y0 + y1) / 2; }
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
};

void Lattice(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const double step = 10 * k;
  cairo_set_line_width(cr, 1.6 * k);
  SetColor(cr, ink);
  // Lines slant by the panel's full height on their way down, so starts must run from one height
  // left of the panel to one height right of it to fill the corners.
  for (double d = -p.h(); d < p.w() + p.h(); d += step) {
    cairo_move_to(cr, p.x0 + d, p.y0);
    cairo_line_to(cr, p.x0 + d + p.h(), p.y1);
    cairo_move_to(cr, p.x0 + d, p.y0);
    cairo_line_to(cr, p.x0 + d - p.h(), p.y1);
  }
  cairo_stroke(cr);
  for (double y = p.y0; y <= p.y1 + step; y += step) {
    for (double x = p.x0; x <= p.x1 + step; x += step) {
      // Odd rows shift by half a step. Rounding the division recovers the row number even when
      // repeated additions leave y slightly off.
      const double ox = (static_cast<int>(std::lround((y - p.y0) / step)) % 2) ? step / 2 : 0;
      SuitPath(cr, Suit::Diamond, x + ox, y, 3.4 * k);
    }
  }
  SetColor(cr, WithAlpha(hi, 0.8));
  cairo_fill(cr);
}

void Waves(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const double step = 7 * k;
  int row = 0;
  for (double y = p.y0 - step; y < p.y1 + step; y += step, ++row) {
    cairo_move_to(cr, p.x0 - 5, y);
    for (double x = p.x0 - 5; x <= p.x1 + 5; x += 1 * k) {
      cairo_line_to(cr, x, y + 2.4 * k * std::sin((x - p.x0) / (14 * k) * 2 * M_PI));
    }
    // Thickness alternates every two rows and the highlight comes every three, so the combination
    // repeats after six rows.
    cairo_set_line_width(cr, (row % 2 ? 1.2 : 2.2) * k);
    SetColor(cr, row % 3 == 0 ? WithAlpha(hi, 0.75) : ink);
    cairo_stroke(cr);
  }
}

void Hexagons(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const double r = 7 * k;
  // Spacing for a honeycomb: columns are r * sqrt(3) apart, rows 1.5 * r, and odd rows move by
  // half a column. Cells are drawn at 0.92 of full size, which leaves thin seams of the base
  // colour.
  const double dx = r * std::sqrt(3.0), dy = r * 1.5;
  int row = 0;
  for (double y = p.y0 - r; y < p.y1 + r; y += dy, ++row) {
    for (double x = p.x0 - dx + (row % 2 ? dx / 2 : 0); x < p.x1 + dx; x += dx) {
      Polygon(cr, x, y, r * 0.92, 6, M_PI / 6);
    }
  }
  SetColor(cr, ink);
  cairo_fill(cr);
  Polygon(cr, p.cx(), p.cy(), r * 0.5, 6, M_PI / 6);
  row = 0;
  // The second pass must walk the same grid as the first, or the small highlights would leave the
  // centres of their cells. It is separate because one fill has one colour.
  for (double y = p.y0 - r; y < p.y1 + r; y += dy, ++row) {
    for (double x = p.x0 - dx + (row % 2 ? dx / 2 : 0); x < p.x1 + dx; x += dx) {
      Polygon(cr, x, y, r * 0.35, 6, M_PI / 6);
    }
  }
  SetColor(cr, WithAlpha(hi, 0.5));
  cairo_fill(cr);
}

void Stars(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  // The seed is fixed, so recipes that differ just in colour share the same sky.
  Random rnd(7);
  for (int i = 0; i < 140; ++i) {
    const double x = rnd.Range(p.x0, p.x1), y = rnd.Range(p.y0, p.y1);
    cairo_arc(cr, x, y, rnd.Range(0.3, 0.8) * k, 0, 2 * M_PI);
    SetColor(cr, WithAlpha(hi, rnd.Range(0.3, 0.8)));
    cairo_fill(cr);
  }
  // Stars on a loose grid, jittered, so they cover the panel evenly.
  const double step = 14 * k;
  int row = 0;
  for (double y = p.y0 + step / 2; y < p.y1; y += step, ++row) {
    for (double x = p.x0 + (row % 2 ? step : step / 2); x < p.x1; x += step) {
      const double s = rnd.Range(2.4, 4.2) * k;
      // Centres stay at least 10k apart even with the jitter of 2k each way, while a star is at
      // most 4.2k in radius, so stars in a row do not touch.
      Star(cr, x + rnd.Range(-2, 2) * k, y + rnd.Range(-2, 2) * k, s, s * 0.45, 5,
           rnd.Range(-0.3, 0.3));
      SetColor(cr, ink);
      cairo_fill(cr);
    }
  }
}

void Argyle(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const double dw = 16 * k, dh = 22 * k;
  int row = 0;
  // Rows advance by half a diamond and odd rows shift by half a width, so the diamonds interlock
  // without gaps. Full ink on odd rows against 0.45 on even ones gives the two tones.
  for (double y = p.y0; y < p.y1 + dh; y += dh / 2, ++row) {
    for (double x = p.x0 + (row % 2 ? dw / 2 : 0); x < p.x1 + dw; x += dw) {
      cairo_move_to(cr, x, y - dh / 2);
      cairo_line_to(cr, x + dw / 2, y);
      cairo_line_to(cr, x, y + dh / 2);
      cairo_line_to(cr, x - dw / 2, y);
      cairo_close_path(cr);
      SetColor(cr, row % 2 ? ink : WithAlpha(ink, 0.45));
      cairo_fill(cr);
    }
  }
  const double dashes[] = {2.2 * k, 2.2 * k};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_line_width(cr, 0.8 * k);
  SetColor(cr, WithAlpha(hi, 0.85));
  // Dividing the height by this slope gives the sideways run that keeps the dashed lines parallel
  // to the diamonds' edges: 22 / 16 = 1.375.
  const double slope = dh / dw;
  for (double d = -p.h() * 2; d < p.w() + p.h() * 2; d += dw) {
    cairo_move_to(cr, p.x0 + d, p.y0);
    cairo_line_to(cr, p.x0 + d + p.h() / slope, p.y1);
    cairo_move_to(cr, p.x0 + d, p.y0);
    cairo_line_to(cr, p.x0 + d - p.h() / slope, p.y1);
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void Chevron(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const double step = 10 * k, amp = 5 * k, run = 8 * k;
  int row = 0;
  for (double y = p.y0 - step; y < p.y1 + step; y += step, ++row) {
    cairo_move_to(cr, p.x0 - run, y);
    bool up = true;
    for (double x = p.x0 - run; x <= p.x1 + run; x += run, up = !up) {
      // Each segment moves one run to the right and switches between y - amp and y, so a full
      // zigzag is 16k wide. All rows start in the same phase and nest into each other.
      cairo_line_to(cr, x + run, y + (up ? -amp : 0));
    }
    cairo_set_line_width(cr, (row % 2 ? 3.2 : 1.4) * k);
    SetColor(cr, row % 2 ? ink : WithAlpha(hi, 0.85));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
}

void Rosette(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const double r = 8 * k;
  // Circle centres lie exactly one radius apart in all directions, so each circle passes through
  // the centres of its neighbours and the overlaps form petals.
  const double dx = r, dy = r * std::sqrt(3.0) / 2;
  cairo_set_line_width(cr, 1.1 * k);
  int row = 0;
  for (double y = p.y0 - r; y < p.y1 + r; y += dy, ++row) {
    for (double x = p.x0 - r + (row % 2 ? dx / 2 : 0); x < p.x1 + r; x += dx) {
      // Without a new sub-path, cairo_arc would draw a line from the end of the previous circle to
      // the start of this one.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    }
  }
  SetColor(cr, ink);
  cairo_stroke(cr);
  row = 0;
  for (double y = p.y0 - r; y < p.y1 + r; y += dy, ++row) {
    for (double x = p.x0 - r + (row % 2 ? dx / 2 : 0); x < p.x1 + r; x += dx) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, 0.9 * k, 0, 2 * M_PI);
    }
  }
  SetColor(cr, WithAlpha(hi, 0.8));
  cairo_fill(cr);
}

void Sunburst(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const int rays = 36;
  // The full diagonal is twice the distance from the centre to a corner, so the rays surely pass
  // the panel's edge.
  const double reach = std::hypot(p.w(), p.h());
  for (int i = 0; i < rays; ++i) {
    // A ray fills the first half of its 10 degree share, leaving 5 degrees of base colour before
    // the next.
    const double a0 = i * 2 * M_PI / rays, a1 = (i + 0.5) * 2 * M_PI / rays;
    cairo_move_to(cr, p.cx(), p.cy());
    cairo_line_to(cr, p.cx() + reach * std::cos(a0), p.cy() + reach * std::sin(a0));
    cairo_line_to(cr, p.cx() + reach * std::cos(a1), p.cy() + reach * std::sin(a1));
    cairo_close_path(cr);
  }
  SetColor(cr, WithAlpha(ink, 0.85));
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.8 * k);
  for (double r = 12 * k; r < reach; r += 12 * k) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.cx(), p.cy(), r, 0, 2 * M_PI);
  }
  SetColor(cr, WithAlpha(hi, 0.35));
  cairo_stroke(cr);
}

void Web(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const int spokes = 16;
  // Half the diagonal is exactly the distance from the centre to a corner, so the spokes reach the
  // corners.
  const double reach = std::hypot(p.w(), p.h()) / 2;
  cairo_set_line_width(cr, 0.9 * k);
  SetColor(cr, ink);
  for (int i = 0; i < spokes; ++i) {
    const double a = i * 2 * M_PI / spokes;
    cairo_move_to(cr, p.cx(), p.cy());
    cairo_line_to(cr, p.cx() + reach * std::cos(a), p.cy() + reach * std::sin(a));
  }
  cairo_stroke(cr);
  // Threads sag a little between the spokes, as a real web does.
  for (double r = 7 * k; r < reach; r += 6.5 * k) {
    for (int i = 0; i < spokes; ++i) {
      const double a0 = i * 2 * M_PI / spokes, a1 = (i + 1) * 2 * M_PI / spokes;
      // The control points sit at 0.9 of the radius, pulling the thread inwards: its middle lies
      // at about 0.92 r, where a straight line would pass at 0.98 r.
      const double am = (a0 + a1) / 2, rm = r * 0.9;
      cairo_move_to(cr, p.cx() + r * std::cos(a0), p.cy() + r * std::sin(a0));
      cairo_curve_to(cr, p.cx() + rm * std::cos(am - 0.05), p.cy() + rm * std::sin(am - 0.05),
                     p.cx() + rm * std::cos(am + 0.05), p.cy() + rm * std::sin(am + 0.05),
                     p.cx() + r * std::cos(a1), p.cy() + r * std::sin(a1));
    }
  }
  SetColor(cr, WithAlpha(hi, 0.7));
  cairo_stroke(cr);
}

void Checks(cairo_t* cr, const Panel& p, Color ink, Color hi, double k) {
  const double s = 8 * k;
  for (double y = p.y0; y < p.y1; y += s) {
    cairo_rectangle(cr, p.x0, y, p.w(), s / 2);
  }
  SetColor(cr, WithAlpha(ink, 0.55));
  // The two sets of bands are filled separately so that ink builds up where they cross, from 0.55
  // to about 0.8 coverage. In a single path the crossings would be painted once and the woven look
  // lost.
  cairo_fill(cr);
  for (double x = p.x0; x < p.x1; x += s) {
    cairo_rectangle(cr, x, p.y0, s / 2, p.h());
  }
  SetColor(cr, WithAlpha(ink, 0.55));
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.5 * k);
  // Starts a quarter step in, which is the middle of each vertical band.
  for (double x = p.x0 + s / 4; x < p.x1; x += s) {
    cairo_move_to(cr, x, p.y0);
    cairo_line_to(cr, x, p.y1);
  }
  SetColor(cr, WithAlpha(hi, 0.4));
  cairo_stroke(cr);
}

using PatternFn = void (*)(cairo_t*, const Panel&, Color, Color, double);

// Compares names exactly and returns null if none matches. Adding a pattern takes a function with
// this signature and one table entry.
PatternFn FindPattern(const std::string& name) {
  static const std::pair<const char*, PatternFn> kPatterns[] = {
      {"lattice", Lattice}, {"waves", Waves},     {"hexagons", Hexagons}, {"stars", Stars},
      {"argyle", Argyle},   {"chevron", Chevron}, {"rosette", Rosette},   {"sunburst", Sunburst},
      {"web", Web},         {"checks", Checks}};
  for (const auto& [n, fn] : kPatterns) {
    if (name == n) return fn;
  }
  return nullptr;
}

}  // namespace

bool IsKnownBackPattern(const std::string& pattern) { return FindPattern(pattern) != nullptr; }

// Needs three colours in the recipe: panel base, pattern ink and frame. An unknown pattern throws
// before anything is drawn.
void DrawBack(cairo_t* cr, const BackRecipe& back, double w, double h) {
  const PatternFn pattern = FindPattern(back.pattern);
  if (!pattern) throw std::invalid_argument("unknown back pattern \"" + back.pattern + "\"");
  // For a card 200 wide k is 2, so the panel's margin of 6k is 12 units. Height does not enter
  // into the scale, so other proportions just make the panel longer or shorter.
  const double k = w / 100.0;
  const Color base = back.colors[0], ink = back.colors[1], frame = back.colors[2];
  DrawCardBase(cr, w, h, frame, Darker(frame, 0.06), Darker(base, 0.2));
  const Panel p{6 * k, 6 * k, w - 6 * k, h - 6 * k};
  RoundedRect(cr, p.x0, p.y0, p.w(), p.h(), 3.5 * k);
  SetColor(cr, base);
  cairo_fill(cr);
  cairo_save(cr);
  RoundedRect(cr, p.x0, p.y0, p.w(), p.h(), 3.5 * k);
  cairo_clip(cr);
  // The frame colour doubles as the pattern's highlight, which ties the panel to the border.
  pattern(cr, p, ink, frame, k);
  // A soft inner shade gives the panel depth.
  cairo_pattern_t* g = cairo_pattern_create_radial(p.cx(), p.cy(), p.h() * 0.2, p.cx(), p.cy(),
                                                   p.h() * 0.75);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.28);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Besides lifting the clip, this drops the line width, dash and join a pattern may have left
  // set.
  cairo_restore(cr);
  RoundedRect(cr, p.x0 + 2.5 * k, p.y0 + 2.5 * k, p.w() - 5 * k, p.h() - 5 * k, 2 * k);
  cairo_set_line_width(cr, 0.9 * k);
  SetColor(cr, WithAlpha(frame, 0.85));
  cairo_stroke(cr);
  // Centre medallion with a spade: reads as "face down" even in a crowded stock.
  const double r = 12 * k;
  // The outer disc of 14k under one of 12k leaves a ring 2k wide. Coming after the shade, the
  // medallion keeps its full colours and hides whatever the pattern does at the centre.
  cairo_arc(cr, p.cx(), p.cy(), r + 2 * k, 0, 2 * M_PI);
  SetColor(cr, frame);
  cairo_fill(cr);
  cairo_arc(cr, p.cx(), p.cy(), r, 0, 2 * M_PI);
  SetColor(cr, base);
  cairo_fill(cr);
  SuitPath(cr, Suit::Spade, p.cx(), p.cy(), 13 * k);
  SetColor(cr, frame);
  cairo_fill(cr);
  // Inset by half the pen's width, so the 1k line runs from the card's edge inwards and is not cut
  // off.
  RoundedRect(cr, 0.5 * k, 0.5 * k, w - k, h - k, 0.06 * w);
  cairo_set_line_width(cr, 1.0 * k);
  SetColor(cr, Darker(base, 0.25));
  cairo_stroke(cr);
}

}  // namespace art
