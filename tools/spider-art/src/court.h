#pragma once

// Jack, Queen and King: framed, stylised figures drawn from simple shapes.

#include <cairo.h>

#include "recipes.h"

namespace art {

// `rank` is 10 (Jack), 11 (Queen) or 12 (King); the index is drawn by the caller.
void DrawCourt(cairo_t* cr, const FaceSetRecipe& set, int rank, Suit suit, Color ink, double w,
               double h);

}  // namespace art
