#pragma once

// Suit shapes as vector paths, so every face set, icon and back shares one drawing.

#include <cairo.h>

#include <string>

namespace art {

enum class Suit { Spade, Diamond, Heart, Club };

// Throws std::invalid_argument for a name other than spade, diamond, heart, club.
Suit ParseSuit(const std::string& name);

// Adds the suit outline, `size` units tall, centred on (cx, cy), to the current path.
// `flipped` turns it upside down, as pips in the lower half of a card are.
void SuitPath(cairo_t* cr, Suit suit, double cx, double cy, double size, bool flipped = false);

// Width of the suit shape for a given height.
double SuitWidth(Suit suit, double size);

}  // namespace art
