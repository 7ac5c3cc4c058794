#pragma once

// Flat interface icons: white, one stroke weight, round ends, on a 96-unit square.

#include <vector>

#include "picture.h"

namespace art {

void AddIcons(std::vector<Picture>& out);

}  // namespace art
