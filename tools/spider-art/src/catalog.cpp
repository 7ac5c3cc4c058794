#include "catalog.h"

#include <stdexcept>

#include "avatars.h"
#include "backgrounds.h"
#include "backs.h"
#include "faces.h"
#include "figures.h"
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

void AddBacks(std::vector<Picture>& out, const Recipes& r) {
  const double w = r.cardWidth, h = r.cardHeight;
  for (const BackRecipe& back : r.backs) {
    if (!IsKnownBackPattern(back.pattern)) {
      throw std::invalid_argument("card back " + std::to_string(back.id) +
                                  ": unknown pattern \"" + back.pattern + "\"");
    }
    out.push_back({"backs", "back" + std::to_string(back.id), w, h,
                   [back, w, h](cairo_t* cr) { DrawBack(cr, back, w, h); }});
  }
}

void AddBackgrounds(std::vector<Picture>& out, const Recipes& r) {
  for (const BackgroundRecipe& bg : r.backgrounds) {
    if (!IsKnownBackgroundStyle(bg.style)) {
      throw std::invalid_argument("background " + std::to_string(bg.id) +
                                  ": unknown style \"" + bg.style + "\"");
    }
    out.push_back({"backgrounds", "bg" + std::to_string(bg.id), kBackgroundSize,
                   kBackgroundSize, [bg](cairo_t* cr) { DrawBackground(cr, bg); }});
    out.push_back({"themes", "theme" + std::to_string(bg.id), 180, 320,
                   [bg](cairo_t* cr) { DrawThemeIcon(cr, bg, 180, 320); }});
  }
}

}  // namespace

std::vector<Picture> BuildCatalog(const Recipes& recipes) {
  std::vector<Picture> out;
  AddBackgrounds(out, recipes);
  AddFaces(out, recipes);
  AddBacks(out, recipes);
  AddUiArt(out, recipes);
  AddFigures(out, recipes);
  AddAvatars(out);
  AddAppIcon(out, recipes);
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
  // The square table picture is centred on the canvas; these are the parts each
  // orientation shows, in picture units.
  const double bx = (kBackgroundSize - kCanvasWidth) / 2, by = (kBackgroundSize - kCanvasWidth) / 2;
  for (const auto& b : r.backgrounds) {
    j["backgrounds"].push_back(
        {{"id", b.id},
         {"name", b.name},
         {"picture", "backgrounds/bg" + std::to_string(b.id)},
         {"preview", "themes/theme" + std::to_string(b.id)},
         {"accent", ToHex(b.accent)},
         {"portrait", {{"x", bx}, {"y", 0}, {"width", kCanvasWidth}, {"height", kCanvasHeight}}},
         {"landscape", {{"x", 0}, {"y", by}, {"width", kCanvasHeight}, {"height", kCanvasWidth}}}});
  }
  return j;
}

}  // namespace art
