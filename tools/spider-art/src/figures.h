#pragma once

// Figures of the win celebrations: the spider and its walk frames, the circle of cards,
// the thumb-up, star and smiling face, the shape markers, confetti and sparkles.

#include <vector>

#include "picture.h"
#include "recipes.h"

namespace art {

void AddFigures(std::vector<Picture>& out, const Recipes& recipes);

// The spider alone, drawn in a `size` square; `step` 0..3 moves its legs for a walk cycle,
// -1 is the resting pose.
void DrawSpider(cairo_t* cr, double size, int step);

}  // namespace art
