#pragma once

// Every picture the game needs, built from the recipes.

#include <nlohmann/json.hpp>
#include <vector>

#include "picture.h"
#include "recipes.h"

namespace art {

// Canvas reference resolution (portrait); landscape swaps the two.
constexpr double kCanvasWidth = 1080;
constexpr double kCanvasHeight = 1920;

std::vector<Picture> BuildCatalog(const Recipes& recipes);

// What the packer and the theme table need beyond file names: set names, card size,
// background framing.
nlohmann::json CatalogFacts(const Recipes& recipes);

}  // namespace art
