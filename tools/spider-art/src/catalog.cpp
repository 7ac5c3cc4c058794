#include "catalog.h"

#include "faces.h"
#include "ui_art.h"

namespace art {

namespace {

void AddFaces(std::vector<Picture>& out, const Recipes& r) {
  const double w = r.cardWidth, h = r.cardHeight;
  for (const FaceSetRecipe& set : r.faceSets) {
    const std::string group = "faces/" + std::to_string(set.id);
    for (int n = 0; n < 52; ++n) {
      out.push_back({group, std::to_string(n), w, h,
                     [set, n, w, h](cairo_t* cr) { DrawFace(cr, set, n, w, h); }});
    }
    out.push_back({"piles", "pile" + std::to_string(set.id), w, h,
                   [set, w, h](cairo_t* cr) { DrawPileMarker(cr, set, w, h); }});
  }
}

}  // namespace

std::vector<Picture> BuildCatalog(const Recipes& recipes) {
  std::vector<Picture> out;
  AddFaces(out, recipes);
  AddUiArt(out, recipes);
  return out;
}

nlohmann::json CatalogFacts(const Recipes& r) {
  nlohmann::json j;
  j["canvas"] = {{"width", kCanvasWidth}, {"height", kCanvasHeight}};
  j["card"] = {{"width", r.cardWidth}, {"height", r.cardHeight}};
  for (const auto& s : r.faceSets) {
    j["faceSets"].push_back({{"id", s.id}, {"name", s.name}, {"style", s.style},
                             {"folder", "faces/" + std::to_string(s.id)},
                             {"pileMarker", "piles/pile" + std::to_string(s.id)}});
  }
  for (const auto& b : r.backs) {
    j["backs"].push_back({{"id", b.id}, {"name", b.name}, {"picture", "backs/back" + std::to_string(b.id)}});
  }
  return j;
}

}  // namespace art
