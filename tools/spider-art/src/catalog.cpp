/*
 * Turns the recipes into a flat list of named pictures, and into a JSON summary that refers to
 * those pictures by path. The helpers append entries made of a group, a name, a size and a drawing
 * callback, so nothing is painted while the list is built, and the callbacks hold copies of the
 * recipe data they need. Names are put together separately for the list and the summary, so a
 * changed prefix or number has to be changed in both.
 */
#include "catalog.h"

#include <stdexcept>

#include "app_icon.h"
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
      // DrawFace unpacks n as rank n / 4 and suit n % 4, so picture 51 is the King in the set's
      // fourth suit. The set is captured by value so that the callback does not depend on the
      // recipes staying alive.
      out.push_back({group, std::to_string(n), w, h,
                     [set, n, w, h](cairo_t* cr) { DrawFace(cr, set, n, w, h); }});
    }
  }
  for (const FaceSetRecipe& set : r.faceSets) {
    out.push_back({"piles", "pile" + std::to_string(set.id), w, h,
                   [set, w, h](cairo_t* cr) { DrawPileMarker(cr, set, w, h); }});
  }
}

void AddBacks(std::vector<Picture>& out, const Recipes& r) {
  const double w = r.cardWidth, h = r.cardHeight;
  for (const BackRecipe& back : r.backs) {
    // Checking here makes a misspelt pattern fail while the catalogue is built, with the back's id
    // in the message, instead of later inside a drawing callback.
    if (!IsKnownBackPattern(back.pattern)) {
      throw std::invalid_argument("card back " + std::to_string(back.id) +
                                  ": unknown pattern \"" + back.pattern + "\"");
    }
    out.push_back({"backs", "back" + std::to_string(back.id), w, h,
                   [back, w, h](cairo_t* cr) { DrawBack(cr, back, w, h); }});
  }
}

// The themes dialog's preview: the portrait crop of the table with a card back and a King
// lying on it.
void DrawThemePreview(cairo_t* cr, const Recipes& r, const BackgroundRecipe& bg,
                      const BackRecipe* back, double w, double h) {
  RoundedRect(cr, 0, 0, w, h, w * 0.1);
  // The outer save confines the rounded clip to the table and the cards, so the border at the end
  // is stroked unclipped.
  cairo_save(cr);
  cairo_clip(cr);
  cairo_save(cr);
  // At 180 by 320 both factors are 1/6, so the table keeps its proportions. The shift that follows
  // is in canvas units and moves the square picture left by half its surplus width, which leaves
  // the middle 1080 units in view.
  cairo_scale(cr, w / kCanvasWidth, h / kCanvasHeight);
  cairo_translate(cr, -(kBackgroundSize - kCanvasWidth) / 2, 0);
  DrawBackground(cr, bg);
  cairo_restore(cr);
  const double cw = w * 0.36, s = cw / r.cardWidth;
  if (back) {
    cairo_save(cr);
    cairo_translate(cr, w * 0.16, h * 0.42);
    cairo_rotate(cr, -0.12);
    cairo_scale(cr, s, s);
    DrawBack(cr, *back, r.cardWidth, r.cardHeight);
    cairo_restore(cr);
  }
  if (!r.faceSets.empty()) {
    cairo_save(cr);
    cairo_translate(cr, w * 0.46, h * 0.44);
    cairo_rotate(cr, 0.1);
    cairo_scale(cr, s, s);
    DrawFace(cr, r.faceSets.front(), 51, r.cardWidth, r.cardHeight);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, w * 0.1);
  cairo_set_line_width(cr, 3);
  SetColor(cr, WithAlpha(bg.accent, 0.95));
  cairo_stroke(cr);
}

void AddBackgrounds(std::vector<Picture>& out, const Recipes& r) {
  for (const BackgroundRecipe& bg : r.backgrounds) {
    if (!IsKnownBackgroundStyle(bg.style)) {
      throw std::invalid_argument("background " + std::to_string(bg.id) +
                                  ": unknown style \"" + bg.style + "\"");
    }
    out.push_back({"backgrounds", "bg" + std::to_string(bg.id), kBackgroundSize,
                   kBackgroundSize, [bg](cairo_t* cr) { DrawBackground(cr, bg); }});
    // Previews makes the same test when it lists the names, so the two conditions have to stay in
    // step.
    if (bg.id == 0 && !r.backs.empty()) continue;  // theme 0 has its previews per back below
    const bool hasBack = !r.backs.empty();
    // Backs are dealt to the themes by remainder: with three backs, theme 4 gets index 1. The
    // empty BackRecipe only fills the capture when there are no backs, and hasBack keeps it from
    // being drawn.
    const BackRecipe back = hasBack ? r.backs[bg.id % r.backs.size()] : BackRecipe{};
    out.push_back({"themes", "theme" + std::to_string(bg.id), 180, 320,
                   [r, bg, back, hasBack](cairo_t* cr) {
                     DrawThemePreview(cr, r, bg, hasBack ? &back : nullptr, 180, 320);
                   }});
  }
  // Theme 0 has one preview per card back; a remote value picks which one is shown.
  if (!r.backgrounds.empty()) {
    for (const BackRecipe& back : r.backs) {
      out.push_back({"themes", "theme0_back" + std::to_string(back.id), 180, 320,
                     [r, bg = r.backgrounds.front(), back](cairo_t* cr) {
                       DrawThemePreview(cr, r, bg, &back, 180, 320);
                     }});
    }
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

namespace {

nlohmann::json Previews(const Recipes& r, int theme) {
  nlohmann::json list = nlohmann::json::array();
  if (theme == 0 && !r.backs.empty()) {
    for (const auto& b : r.backs) list.push_back("themes/theme0_back" + std::to_string(b.id));
  } else {
    list.push_back("themes/theme" + std::to_string(theme));
  }
  return list;
}

}  // namespace

nlohmann::json CatalogFacts(const Recipes& r) {
  nlohmann::json j;
  j["canvas"] = {{"width", kCanvasWidth}, {"height", kCanvasHeight}};
  j["card"] = {{"width", r.cardWidth}, {"height", r.cardHeight}};
  // A recipe list with no entries leaves its key out altogether, because the array is created by
  // the first push_back.
  for (const auto& s : r.faceSets) {
    j["faceSets"].push_back({{"id", s.id}, {"name", s.name}, {"style", s.style},
                             {"folder", "faces/" + std::to_string(s.id)},
                             {"pileMarker", "piles/pile" + std::to_string(s.id)}});
  }
  for (const auto& b : r.backs) {
    j["backs"].push_back({{"id", b.id}, {"name", b.name}, {"picture", "backs/back" + std::to_string(b.id)}});
  }
  for (int i = 0; i < kAvatarCount; ++i) {
    j["avatars"].push_back(
        {{"id", i}, {"name", AvatarName(i)}, {"picture", "avatars/avatar" + std::to_string(i)}});
  }
  // The square table picture is centred on the canvas; these are the parts each
  // orientation shows, in picture units.
  const double bx = (kBackgroundSize - kCanvasWidth) / 2, by = (kBackgroundSize - kCanvasWidth) / 2;
  // Landscape shows a part 1920 wide and 1080 high, so its inset from the top is worked out from
  // kCanvasWidth, just like the portrait inset from the left. For a picture 1920 units square both
  // are 420.
  for (const auto& b : r.backgrounds) {
    j["backgrounds"].push_back(
        {{"id", b.id},
         {"name", b.name},
         {"picture", "backgrounds/bg" + std::to_string(b.id)},
         {"previews", Previews(r, b.id)},
         {"accent", ToHex(b.accent)},
         {"portrait", {{"x", bx}, {"y", 0}, {"width", kCanvasWidth}, {"height", kCanvasHeight}}},
         {"landscape", {{"x", 0}, {"y", by}, {"width", kCanvasHeight}, {"height", kCanvasWidth}}}});
  }
  return j;
}

}  // namespace art
