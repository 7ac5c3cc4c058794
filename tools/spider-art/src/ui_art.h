#pragma once

// Interface pictures: glows, highlight frame, idle markers, stars, coins, magic stick,
// trophy, buttons and their icons, the card shadow.

#include <vector>

#include "picture.h"
#include "recipes.h"

namespace art {

void AddUiArt(std::vector<Picture>& out, const Recipes& recipes);

}  // namespace art
