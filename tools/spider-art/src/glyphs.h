#pragma once

// A bold monoline lettering for the card ranks and the interface numbers. Drawn from
// strokes rather than a font, so the narrow "10" fits the index column and every set matches.

#include <cairo.h>

#include <string>

namespace art {

struct GlyphStyle {
  double height = 26;      // outer height of the strokes, in canvas units
  double weight = 0.17;    // stroke width as a share of the height
  double spacing = 0.08;   // gap between glyphs as a share of the height
};

// Width of `text` drawn with `style`; supports A 0-9 J Q K and a few interface letters.
double TextWidth(const std::string& text, const GlyphStyle& style);
// Strokes `text` with its top-left outer corner at (x, y) in the current source colour.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, const GlyphStyle& style);

// Card rank 0..12 (Ace..King) as the text the index shows.
std::string RankText(int rank);

}  // namespace art
