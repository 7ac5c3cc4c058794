/*
 * Paints one mock game board per face set: a table background, then ten piles of overlapping cards
 * with backs first and faces on top. Card sizes and styles come from the recipes, while the
 * drawing itself is left to the background, back and face functions. Each board is saved as it is
 * finished, and its relative path is collected for the caller's index.
 */
#include "preview.h"

#include <filesystem>
#include <stdexcept>

#include "backgrounds.h"
#include "backs.h"
#include "catalog.h"
#include "faces.h"

namespace art {

namespace fs = std::filesystem;

std::vector<std::string> WriteBoardPreviews(const Recipes& r, const std::string& outDir) {
  std::vector<std::string> written;
  // The modulo choices below divide by these two sizes, so empty lists must leave here.
  if (r.backgrounds.empty() || r.backs.empty()) return written;
  fs::create_directories(fs::path(outDir) / "contact");
  for (const FaceSetRecipe& set : r.faceSets) {
    // Tables and backs are reused in turn when there are more face sets: with 3 backgrounds, set 4
    // gets background 1.
    const BackgroundRecipe& bg = r.backgrounds[set.id % r.backgrounds.size()];
    const BackRecipe& back = r.backs[set.id % r.backs.size()];
    const int w = static_cast<int>(kCanvasWidth), h = static_cast<int>(kCanvasHeight) / 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_save(cr);
    // Shifts the wider background left by half of its excess, so the board shows its middle.
    cairo_translate(cr, -(kBackgroundSize - kCanvasWidth) / 2, 0);
    DrawBackground(cr, bg);
    cairo_restore(cr);
    const double cw = r.cardWidth, ch = r.cardHeight;
    // Ten piles have eleven gaps, counting the one at each side.
    const double gap = (kCanvasWidth - 10 * cw) / 11;
    Random rnd(90 + set.id);
    for (int pile = 0; pile < 10; ++pile) {
      const double x = gap + pile * (cw + gap);
      double y = 120;
      // Four piles of 5 and six of 4 give 44 face-down cards.
      const int down = pile < 4 ? 5 : 4;
      const int up = 3 + static_cast<int>(rnd.Uniform() * 9);
      int rank = 12 - static_cast<int>(rnd.Uniform() * 4);
      const int suit = static_cast<int>(rnd.Uniform() * 4);
      for (int i = 0; i < down + up; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        if (i < down) {
          DrawBack(cr, back, cw, ch);
          y += 16;
        } else {
          // Card indexes are rank times 4 plus suit. Where i is a multiple of 3 the suit moves two
          // on, so rank 12 with suit 3 gives card 51, or 49 on those cards.
          DrawFace(cr, set, rank * 4 + (i % 3 == 0 ? (suit + 2) % 4 : suit), cw, ch);
          rank = rank > 0 ? rank - 1 : 12;
          // Spacing falls to a few dozen units in tall piles.
          y += up > 8 ? 30 : 40;
        }
        cairo_restore(cr);
      }
    }
    cairo_destroy(cr);
    const std::string rel = "contact/board-" + std::to_string(set.id) + ".png";
    if (cairo_surface_write_to_png(surface, (fs::path(outDir) / rel).c_str()) !=
        CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      throw std::runtime_error("cannot write " + rel);
    }
    cairo_surface_destroy(surface);
    written.push_back(rel);
  }
  return written;
}

}  // namespace art
