#pragma once

// The application icon: the spider on the Ace of spades, in the desktop sizes and as an SVG.

#include <vector>

#include "picture.h"
#include "recipes.h"

namespace art {

void AddAppIcon(std::vector<Picture>& out, const Recipes& recipes);

}  // namespace art
