#pragma once

// Player avatars: round animal portraits.

#include <vector>

#include "picture.h"

namespace art {

constexpr int kAvatarCount = 16;

void AddAvatars(std::vector<Picture>& out);
// The animal of avatar `i` ("cat", "fox" ...), for the avatar table.
const char* AvatarName(int i);

}  // namespace art
