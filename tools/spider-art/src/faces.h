#pragma once

// Card faces and pile markers of one face set.

#include <cairo.h>

#include "recipes.h"

namespace art {

// The face of `numberId` = rank * 4 + suit index, on a card of w x h units at the origin.
void DrawFace(cairo_t* cr, const FaceSetRecipe& set, int numberId, double w, double h);
// The base picture of an empty pile for this set.
void DrawPileMarker(cairo_t* cr, const FaceSetRecipe& set, double w, double h);
// The card outline with its face colour and hairline border, shared with the backs.
void DrawCardBase(cairo_t* cr, double w, double h, Color face, Color shade, Color border);

}  // namespace art
