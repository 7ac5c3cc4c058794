#pragma once

// Table backgrounds. Each is one square picture that covers the portrait canvas and the
// landscape canvas when centred on it; the index gives both crop rectangles.

#include <cairo.h>

#include "recipes.h"

namespace art {

constexpr double kBackgroundSize = 1920;

// Throws std::invalid_argument for an unknown style.
void DrawBackground(cairo_t* cr, const BackgroundRecipe& bg);
bool IsKnownBackgroundStyle(const std::string& style);

}  // namespace art
