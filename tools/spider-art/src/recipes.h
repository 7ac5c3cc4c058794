#pragma once

// The art recipes read from content/art/art.json: card size, face sets, backs, backgrounds.

#include <array>
#include <string>
#include <vector>

#include "draw_util.h"
#include "suits.h"

namespace art {

struct FaceSetRecipe {
  int id = 0;
  std::string name;
  std::string style;  // "classic" or "large"
  std::array<Suit, 4> suits{};        // suit index 0..3 -> drawn suit
  std::array<Color, 4> suitColors{};  // per suit index
  Color face, faceShade, border, courtTint, gold, accent, pileMarker;
};

struct BackRecipe {
  int id = 0;
  std::string name;
  std::string pattern;
  std::vector<Color> colors;  // base, pattern, frame
};

struct BackgroundRecipe {
  int id = 0;
  std::string name;
  std::string style;  // felt, wood, slate, dusk, mosaic
  std::vector<Color> colors;  // light, mid, dark
  Color accent;
};

struct Recipes {
  double cardWidth = 100, cardHeight = 140;
  std::vector<FaceSetRecipe> faceSets;
  std::vector<BackRecipe> backs;
  std::vector<BackgroundRecipe> backgrounds;
};

// Throws std::runtime_error with the file name and the reason when the file is unreadable
// or a field is missing or malformed.
Recipes LoadRecipes(const std::string& path);

}  // namespace art
