#pragma once

// Card backs: geometric patterns in two or three colours inside an inset border.

#include <cairo.h>

#include "recipes.h"

namespace art {

// Throws std::invalid_argument for an unknown pattern name.
void DrawBack(cairo_t* cr, const BackRecipe& back, double w, double h);
bool IsKnownBackPattern(const std::string& pattern);

}  // namespace art
