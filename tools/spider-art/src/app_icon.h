#pragma once

// The application icon: a fan of cards with the spider, in the desktop sizes.

#include <vector>

#include "picture.h"
#include "recipes.h"

namespace art {

void AddAppIcon(std::vector<Picture>& out, const Recipes& recipes);

}  // namespace art
