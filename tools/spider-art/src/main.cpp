// spider-art: draws the card faces, backs, tables, interface art, figures, avatars and the
// application icon with Cairo, at the canvas resolution and at twice it.

#include <CLI/CLI.hpp>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "catalog.h"
#include "preview.h"
#include "recipes.h"
#include "render.h"

#ifndef SPIDER_ART_RECIPES
// The build may define another path; this default is relative to the working directory.
#define SPIDER_ART_RECIPES "content/art/art.json"
#endif

int main(int argc, char** argv) {
  CLI::App app{"Draws the game's art into PNG files"};
  std::string recipesPath = SPIDER_ART_RECIPES;
  std::string outDir;
  std::vector<int> scales{1, 2};
  std::vector<std::string> only;
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one thread.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  bool noContact = false;
  double contactZoom = 1;
  app.add_option("-o,--out", outDir, "output folder")->required();
  app.add_option("-r,--recipes", recipesPath, "art recipe file")->check(CLI::ExistingFile);
  app.add_option("-s,--scales", scales, "scales to draw (1 = canvas resolution)")
      ->check(CLI::Range(1, 4));
  app.add_option("--only", only, "draw only groups starting with these prefixes");
  app.add_option("-j,--jobs", jobs, "drawing threads")->check(CLI::Range(1u, 256u));
  app.add_flag("--no-contact", noContact, "skip the contact sheets");
  app.add_option("--contact-zoom", contactZoom, "size of the contact sheet thumbnails")
      ->check(CLI::Range(0.25, 4.0));
  // Returns from main by itself on a bad option or on --help.
  CLI11_PARSE(app, argc, argv);

  try {
    const art::Recipes recipes = art::LoadRecipes(recipesPath);
    std::vector<art::Picture> pictures = art::BuildCatalog(recipes);
    // A picture stays if its group begins with one of the prefixes: "fig" keeps "figures". Without
    // --only the whole catalogue is drawn.
    if (!only.empty()) {
      std::erase_if(pictures, [&](const art::Picture& p) {
        for (const auto& prefix : only) {
          if (p.group.rfind(prefix, 0) == 0) return false;
        }
        return true;
      });
    }
    std::filesystem::create_directories(outDir);
    const auto rendered = art::RenderAll(pictures, {outDir, scales, jobs});

    nlohmann::json index = art::CatalogFacts(recipes);
    index["scales"] = scales;
    // The index lists what this run rendered, so after --only it holds just those groups.
    for (const auto& p : rendered) {
      nlohmann::json files = nlohmann::json::object();
      for (const auto& f : p.files) {
        // JSON keys are strings, so the file at scale 2 is found under "2".
        files[std::to_string(f.scale)] = {
            {"path", f.path}, {"width", f.pixelWidth}, {"height", f.pixelHeight}};
      }
      nlohmann::json entry = {{"group", p.group},
                              {"name", p.name},
                              {"width", p.width},
                              {"height", p.height},
                              {"files", files}};
      if (!p.svgPath.empty()) entry["svg"] = p.svgPath;
      // The first push_back turns the missing key into an array; if nothing was rendered, the
      // index has no "pictures" key.
      index["pictures"].push_back(std::move(entry));
    }
    if (!noContact) {
      auto sheets = art::WriteContactSheets(rendered, outDir, contactZoom);
      // Board previews join the contact sheets in one list, and --no-contact skips both.
      for (auto& board : art::WriteBoardPreviews(recipes, outDir)) sheets.push_back(board);
      index["contactSheets"] = sheets;
    }
    // Written last, so an exception while drawing leaves an earlier index as it was.
    std::ofstream(std::filesystem::path(outDir) / "index.json") << index.dump(1) << "\n";
    std::cout << "spider-art: " << rendered.size() << " pictures x " << scales.size()
              << " scales in " << outDir << "\n";
  } catch (const std::exception& e) {
    std::cerr << "spider-art: " << e.what() << "\n";
    return 1;
  }
  // The contact sheets' labels load fonts; release the caches so leak checkers stay quiet.
  cairo_debug_reset_static_data();
  // Fontconfig is shut down after Cairo, whose font caches hold fontconfig objects until they are
  // reset.
  FcFini();
  return 0;
}
