#pragma once

// Mock-up boards (piles of cards on a table) for the contact sheets, so a person can judge
// how the art reads in play. Not game content.

#include <string>
#include <vector>

#include "recipes.h"

namespace art {

// Writes contact/board-<face set>.png for every face set, each on another table and back.
// Returns the files written, relative to outDir.
std::vector<std::string> WriteBoardPreviews(const Recipes& recipes, const std::string& outDir);

}  // namespace art
