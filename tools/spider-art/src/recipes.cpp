/*
 * Reads the art recipe file and turns its JSON into typed recipes, checking it on the way.
 * LoadRecipes walks the sections in turn, with helpers for colour lists and face sets, and checks
 * the ids once the lists are complete. Problems found by the helpers are thrown as plain
 * exceptions without the file name; LoadRecipes catches them and adds the path.
 */
#include "recipes.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace art {

namespace {

using nlohmann::json;

// The count is a minimum: extra colours are parsed and kept. A malformed entry fails in the
// parsing before the length is checked.
std::vector<Color> Colors(const json& j, size_t count) {
  std::vector<Color> out;
  for (const auto& c : j) out.push_back(ParseColor(c.get<std::string>()));
  if (out.size() < count) throw std::invalid_argument("needs " + std::to_string(count) + " colours");
  return out;
}

FaceSetRecipe ParseFaceSet(const json& j) {
  FaceSetRecipe r;
  r.id = j.at("id").get<int>();
  r.name = j.at("name").get<std::string>();
  r.style = j.at("style").get<std::string>();
  // The style is checked here, so a misspelt one stops the load instead of reaching the drawing
  // code.
  if (r.style != "classic" && r.style != "large") {
    throw std::invalid_argument("unknown face style \"" + r.style + "\"");
  }
  const auto& suits = j.at("suits");
  const auto colors = Colors(j.at("suitColors"), 4);
  // Colors has already ensured at least four colours, so after this check the loop can index both
  // lists up to 3.
  if (suits.size() != 4) throw std::invalid_argument("a face set maps exactly 4 suits");
  for (size_t i = 0; i < 4; ++i) {
    r.suits[i] = ParseSuit(suits[i].get<std::string>());
    r.suitColors[i] = colors[i];
  }
  r.face = ParseColor(j.at("face").get<std::string>());
  r.faceShade = ParseColor(j.at("faceShade").get<std::string>());
  r.border = ParseColor(j.at("border").get<std::string>());
  r.courtTint = ParseColor(j.at("courtTint").get<std::string>());
  r.gold = ParseColor(j.at("gold").get<std::string>());
  r.accent = ParseColor(j.at("accent").get<std::string>());
  r.pileMarker = ParseColor(j.at("pileMarker").get<std::string>());
  return r;
}

template <typename T>
void RequireDenseIds(const std::vector<T>& items, const char* what) {
  // Ids name the packaged pictures ("back3", "bg/bg3"): they must run 0..n-1.
  for (size_t i = 0; i < items.size(); ++i) {
    // Position and id must agree, so ids 0, 2 fail at index 1, and so do 1, 0. Code can therefore
    // use an id as an index into its list.
    if (items[i].id != static_cast<int>(i)) {
      throw std::invalid_argument(std::string(what) + " ids must run 0, 1, 2 ... in order");
    }
  }
}

}  // namespace

Recipes LoadRecipes(const std::string& path) {
  std::ifstream in(path);
  // Thrown outside the try block, so the path is not put in front of the message twice.
  if (!in) throw std::runtime_error(path + ": cannot open");
  try {
    const json j = json::parse(in);
    Recipes r;
    r.cardWidth = j.at("card").at("width").get<double>();
    r.cardHeight = j.at("card").at("height").get<double>();
    if (r.cardWidth < 20 || r.cardWidth > 1000 || r.cardHeight < 20 || r.cardHeight > 1400) {
      throw std::invalid_argument("card size out of range");
    }
    for (const auto& f : j.at("faceSets")) r.faceSets.push_back(ParseFaceSet(f));
    for (const auto& b : j.at("backs")) {
      // The braces fill BackRecipe by position, so this order must follow the order of its
      // members. The same holds for the backgrounds below.
      r.backs.push_back({b.at("id").get<int>(), b.at("name").get<std::string>(),
                         b.at("pattern").get<std::string>(), Colors(b.at("colors"), 3)});
    }
    for (const auto& b : j.at("backgrounds")) {
      r.backgrounds.push_back({b.at("id").get<int>(), b.at("name").get<std::string>(),
                               b.at("style").get<std::string>(), Colors(b.at("colors"), 3),
                               ParseColor(b.at("accent").get<std::string>())});
    }
    RequireDenseIds(r.faceSets, "face set");
    RequireDenseIds(r.backs, "card back");
    RequireDenseIds(r.backgrounds, "background");
    return r;
  } catch (const std::exception& e) {
    // Missing keys, wrong JSON types, syntax errors and failed checks all become one exception
    // type that names the file.
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace art
