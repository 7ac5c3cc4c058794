#pragma once

// Player avatars (round animal portraits) and the application icon.

#include <vector>

#include "picture.h"
#include "recipes.h"

namespace art {

constexpr int kAvatarCount = 16;

void AddAvatars(std::vector<Picture>& out);
void AddAppIcon(std::vector<Picture>& out, const Recipes& recipes);

}  // namespace art
