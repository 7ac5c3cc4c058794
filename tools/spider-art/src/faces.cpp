/*
 * Paints card fronts in layers: DrawFace lays down the base, adds the corner index and then picks
 * the ace, the pips, one big suit or a court figure for the space below. Most sizes are hundredths
 * of the card width, taken through k, so the design grows with the card. The large style changes
 * proportions and swaps the pip grid for a single suit. DrawPileMarker stands apart and paints a
 * translucent outline with the set's four suits.
 */
#include "faces.h"

#include <cmath>

#include "court.h"
#include "glyphs.h"

namespace art {

namespace {

struct PipSpot {
  double col;  // -1 left, 0 centre, 1 right
  double row;  // 0 top .. 1 bottom of the pip area
};

// Traditional layouts for 2 to 10.
std::vector<PipSpot> PipLayout(int count) {
  const double t = 1.0 / 3, tt = 2.0 / 3;
  switch (count) {
    case 2: return {{0, 0}, {0, 1}};
    case 3: return {{0, 0}, {0, 0.5}, {0, 1}};
    case 4: return {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
    case 5: return {{-1, 0}, {1, 0}, {0, 0.5}, {-1, 1}, {1, 1}};
    case 6: return {{-1, 0}, {1, 0}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
    case 7: return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
    case 8:
      return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {0, 0.75}, {-1, 1}, {1, 1}};
    case 9:
      return {{-1, 0}, {1, 0}, {-1, t}, {1, t}, {0, 0.5}, {-1, tt}, {1, tt}, {-1, 1}, {1, 1}};
    // The two centre pips sit halfway between neighbouring outer rows: 1/6 lies between 0 and 1/3,
    // and 5/6 between 2/3 and 1.
    case 10:
      return {{-1, 0}, {1, 0}, {0, 1.0 / 6}, {-1, t}, {1, t},
              {-1, tt}, {1, tt}, {0, 5.0 / 6}, {-1, 1}, {1, 1}};
    default: return {};
  }
}

void FillSuit(cairo_t* cr, Suit suit, double cx, double cy, double size, Color c,
              bool flipped = false) {
  SuitPath(cr, suit, cx, cy, size, flipped);
  SetColor(cr, c);
  cairo_fill(cr);
}

// Corner index: the rank at the top left, the suit at the top right, both inside the strip
// that stays visible when the card lies under others in a pile.
void DrawIndex(cairo_t* cr, const FaceSetRecipe& set, int rank, Suit suit, Color ink, double w) {
  const bool large = set.style == "large";
  const double k = w / 100.0;
  GlyphStyle style;
  // Both indexes stay inside the top 34 units, the strip a compressed pile still shows.
  style.height = (large ? 31 : 26) * k;
  style.weight = large ? 0.19 : 0.16;
  style.spacing = 0.1;
  const std::string text = RankText(rank);
  const double margin = (large ? 5 : 7) * k;
  const double top = (large ? 3 : 4.5) * k;
  SetColor(cr, ink);
  DrawText(cr, text, margin, top, style);

  const double suitSize = (large ? 25 : 17) * k;
  const double sw = SuitWidth(suit, suitSize);
  // The suit is placed by its centre, so half its width is taken off to bring its right edge to
  // the margin. In the large style it spans 3.5 to 28.5 units from the top.
  FillSuit(cr, suit, w - margin - sw / 2, top + 0.5 * k + suitSize / 2, suitSize, ink);
}

void DrawPips(cairo_t* cr, Suit suit, Color ink, int count, double w, double h) {
  const double k = w / 100.0;
  const double size = 19 * k;
  // On a card of 100 by 140 units the rows run from 51 to 126, below the index, and the columns
  // lie at 29, 50 and 71.
  const double top = 51 * k, bottom = h - 14 * k;
  const double mid = (top + bottom) / 2;
  for (const PipSpot& s : PipLayout(count)) {
    const double x = w / 2 + s.col * 21 * k;
    const double y = top + s.row * (bottom - top);
    // Suits in the lower half are turned upside down. The slack of 0.5 keeps the middle row
    // upright even when rounding puts it a hair past mid.
    FillSuit(cr, suit, x, y, size, ink, y > mid + 0.5);
  }
}

void DrawAce(cairo_t* cr, const FaceSetRecipe& set, Suit suit, Color ink, double w, double h) {
  const double k = w / 100.0;
  const bool large = set.style == "large";
  const double cx = w / 2, cy = large ? h * 0.64 : h * 0.6;
  if (suit != Suit::Spade) {
    FillSuit(cr, suit, cx, cy, (large ? 52 : 44) * k, ink);
    return;
  }
  // The ornate Ace of spades: a ring of small diamonds, a fine double circle and a spade
  // with an inner line.
  const double ring = (large ? 36 : 34) * k;
  cairo_set_line_width(cr, 1.1 * k);
  SetColor(cr, WithAlpha(set.gold, 0.9));
  cairo_arc(cr, cx, cy, ring, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.6 * k);
  // The gold source is still set from the first circle, and the stroke has cleared the path, so no
  // line joins the two.
  cairo_arc(cr, cx, cy, ring - 2.4 * k, 0, 2 * M_PI);
  cairo_stroke(cr);
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    const double r = ring + 3.2 * k;
    SuitPath(cr, Suit::Diamond, cx + r * std::cos(a), cy + r * std::sin(a),
             (i % 2 == 0 ? 4.2 : 2.6) * k);
    SetColor(cr, i % 2 == 0 ? ink : set.gold);
    cairo_fill(cr);
  }
  const double size = (large ? 50 : 46) * k;
  FillSuit(cr, suit, cx, cy, size, ink);
  SuitPath(cr, suit, cx, cy - 1.5 * k, size * 0.72);
  cairo_set_line_width(cr, 1.0 * k);
  SetColor(cr, WithAlpha(set.face, 0.85));
  cairo_stroke(cr);
  FillSuit(cr, Suit::Spade, cx, cy - 2 * k, size * 0.22, set.gold);
}

}  // namespace

void DrawCardBase(cairo_t* cr, double w, double h, Color face, Color shade, Color border) {
  const double k = w / 100.0;
  const double radius = 0.06 * w;
  const double line = 1.0 * k;
  // Moving the outline in by half its width puts the outer edge of the stroke exactly on the
  // card's edge instead of cutting it off.
  RoundedRect(cr, line / 2, line / 2, w - line, h - line, radius);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(g, 0, face.r, face.g, face.b, 1);
  // The face colour stays flat for three quarters of the height and only then runs into the shade.
  // Alpha is fixed at 1, so any alpha in the two recipe colours has no effect here.
  cairo_pattern_add_color_stop_rgba(g, 0.75, face.r, face.g, face.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, shade.r, shade.g, shade.b, 1);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, line);
  SetColor(cr, border);
  cairo_stroke(cr);
}

void DrawFace(cairo_t* cr, const FaceSetRecipe& set, int numberId, double w, double h) {
  // numberId runs from 0 to 51. For 6 the rank is 1 and the suit index 2, which is a two in the
  // set's third suit, hence the rank + 1 passed to DrawPips. A number above 51 would give a rank
  // that DrawCourt has no figure for.
  const int rank = numberId / 4;
  const int suitIndex = numberId % 4;
  const Suit suit = set.suits[suitIndex];
  const Color ink = set.suitColors[suitIndex];
  DrawCardBase(cr, w, h, set.face, set.faceShade, set.border);
  DrawIndex(cr, set, rank, suit, ink, w);
  if (rank == 0) {
    DrawAce(cr, set, suit, ink, w, h);
  } else if (rank <= 9) {
    if (set.style == "large") {
      FillSuit(cr, suit, w / 2, h * 0.66, 50 * w / 100, ink);
    } else {
      DrawPips(cr, suit, ink, rank + 1, w, h);
    }
  } else {
    DrawCourt(cr, set, rank, suit, ink, w, h);
  }
}

void DrawPileMarker(cairo_t* cr, const FaceSetRecipe& set, double w, double h) {
  const double k = w / 100.0;
  const Color c = set.pileMarker;
  const double inset = 2 * k;
  RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 0.06 * w);
  SetColor(cr, WithAlpha(c, 0.12));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.2 * k);
  SetColor(cr, WithAlpha(c, 0.5));
  cairo_stroke(cr);
  RoundedRect(cr, inset + 5 * k, inset + 5 * k, w - 2 * inset - 10 * k, h - 2 * inset - 10 * k,
              0.04 * w);
  cairo_set_line_width(cr, 0.8 * k);
  SetColor(cr, WithAlpha(c, 0.25));
  cairo_stroke(cr);
  // Four small suits in the set's own shapes show which face set is chosen.
  const double s = (set.style == "large" ? 20 : 16) * k;
  const double dx = 12 * k, dy = 13 * k;
  const double cx = w / 2, cy = h / 2;
  // The corners go clockwise from the top left, so suits[0] and suits[1] form the upper row and
  // suits[3] sits below suits[0].
  const double pos[4][2] = {{-dx, -dy}, {dx, -dy}, {dx, dy}, {-dx, dy}};
  for (int i = 0; i < 4; ++i) {
    SuitPath(cr, set.suits[i], cx + pos[i][0], cy + pos[i][1], s);
    SetColor(cr, WithAlpha(c, 0.42));
    cairo_fill(cr);
  }
}

}  // namespace art
