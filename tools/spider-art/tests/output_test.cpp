// Checks the art the build drew (generated/art): every picture the game asks for exists at
// both scales with the size the index states, and the cards have the shape and the index
// placement that play depends on. No pixel-exact goldens.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "png_probe.h"
#include "render.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kOut = SPIDER_ART_OUT;

// Loads the index once for the whole suite and keys each picture by "group/name". The tests share
// these static members, so none of them may change the data.
class ArtOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(kOut / "index.json");
    ASSERT_TRUE(in) << "no " << (kOut / "index.json") << ": build the spider-art-generate target";
    index_ = json::parse(in);
    for (const auto& p : index_["pictures"]) {
      byKey_[p["group"].get<std::string>() + "/" + p["name"].get<std::string>()] = p;
    }
  }
  static bool Has(const std::string& key) { return byKey_.count(key) > 0; }
  // Throws for a key the index does not list, so callers take keys from the index or check them
  // with Has first.
  static fs::path File(const std::string& key, int scale) {
    return kOut / byKey_.at(key)["files"][std::to_string(scale)]["path"].get<std::string>();
  }
  static json index_;
  static std::map<std::string, json> byKey_;
};

json ArtOutput::index_;
std::map<std::string, json> ArtOutput::byKey_;

// Sum of the four channel differences, from 0 to 4; opaque black against opaque white gives 3.
double Distance(art_test::Rgba a, art_test::Rgba b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
}

// Share of pixels in a box (canvas units) that clearly differ from `paper`.
double InkShare(const art_test::Image& img, double scale, double x0, double y0, double x1,
                double y1, art_test::Rgba paper) {
  // The box edges are cut down to whole pixels and the far edges are left out. A box without
  // pixels yields 0 instead of a division by zero.
  int ink = 0, total = 0;
  for (int y = static_cast<int>(y0 * scale); y < static_cast<int>(y1 * scale); ++y) {
    for (int x = static_cast<int>(x0 * scale); x < static_cast<int>(x1 * scale); ++x) {
      ++total;
      // On white paper a neutral grey has to be darker than about 0.8 to count, since 0.2 in each
      // of three channels adds up to 0.6. Faint antialiased edges are therefore ignored.
      if (Distance(img.At(x, y), paper) > 0.6) ++ink;
    }
  }
  return total ? static_cast<double>(ink) / total : 0;
}

}  // namespace

TEST_F(ArtOutput, IndexListsEverythingTheGameNeeds) {
  ASSERT_GE(index_["faceSets"].size(), 4u);
  for (const auto& set : index_["faceSets"]) {
    const std::string folder = set["folder"];
    // Cards are named 0 to 51. The check for 52 after the loop catches a set with one card too
    // many.
    for (int n = 0; n < 52; ++n) EXPECT_TRUE(Has(folder + "/" + std::to_string(n))) << folder << n;
    EXPECT_FALSE(Has(folder + "/52"));
    EXPECT_TRUE(Has(set["pileMarker"].get<std::string>())) << set["pileMarker"];
  }
  EXPECT_GE(index_["backs"].size(), 8u);
  for (const auto& b : index_["backs"]) EXPECT_TRUE(Has(b["picture"].get<std::string>()));
  EXPECT_GE(index_["backgrounds"].size(), 6u);
  for (const auto& b : index_["backgrounds"]) {
    EXPECT_TRUE(Has(b["picture"].get<std::string>()));
    ASSERT_FALSE(b["previews"].empty());
    for (const auto& p : b["previews"]) EXPECT_TRUE(Has(p.get<std::string>())) << p;
  }
  // Theme 0 shows one preview per card back.
  EXPECT_EQ(index_["backgrounds"][0]["previews"].size(), index_["backs"].size());
  // Avatars must be numbered from 0 without a gap: counting stops at the first absent number, so a
  // set lacking avatar3 counts as 3 even when later ones exist.
  int avatars = 0;
  while (Has("avatars/avatar" + std::to_string(avatars))) ++avatars;
  EXPECT_GE(avatars, 12);
  for (const char* key :
       {"ui/card_shadow", "ui/hint_glow", "ui/hint_glow_idle", "ui/pile_hint_glow",
        "ui/highlight_frame", "ui/pile_idle_marker", "ui/idle_hand", "ui/star_full",
        "ui/star_empty", "ui/coin", "ui/magic_stick", "ui/trophy", "ui/button_green",
        "icons/icon_hint", "icons/icon_undo", "icons/icon_pause", "icons/icon_settings",
        "icons/icon_home", "icons/icon_themes", "icons/icon_daily", "icons/icon_close",
        "icons/icon_shuffle", "icons/icon_auto_complete", "figures/spider",
        "figures/spider_walk3", "figures/circle_cards", "figures/thumb_up", "figures/star_big",
        "figures/smile_face", "figures/marker_clock", "figures/marker_square",
        "figures/marker_triangle", "icon/app_icon", "icon/app_icon_32"}) {
    EXPECT_TRUE(Has(key)) << key;
  }
}

TEST_F(ArtOutput, EveryFileHasTheIndexedPixelSizeAtBothScales) {
  // Without this an empty index would pass, because the loop below would check nothing.
  ASSERT_FALSE(byKey_.empty());
  for (const auto& [key, p] : byKey_) {
    const double w = p["width"], h = p["height"];
    for (int scale : {1, 2}) {
      const auto& f = p["files"][std::to_string(scale)];
      ASSERT_TRUE(f.is_object()) << key << " has no " << scale << "x file";
      const auto size = art_test::PngSize((kOut / f["path"].get<std::string>()).string());
      ASSERT_TRUE(size.has_value()) << key << " " << scale << "x is missing or not a PNG";
      // The PNG header is held against the renderer's own rounding rule and then against the
      // index, so a disagreement among the three shows up.
      EXPECT_EQ(size->first, art::PixelSize(w, scale)) << key;
      EXPECT_EQ(size->second, art::PixelSize(h, scale)) << key;
      EXPECT_EQ(f["width"], size->first) << key;
      EXPECT_EQ(f["height"], size->second) << key;
    }
  }
}

TEST_F(ArtOutput, CardsFitTenPilesAcrossThePortraitCanvas) {
  const double cw = index_["card"]["width"], ch = index_["card"]["height"];
  const double canvas = index_["canvas"]["width"];
  EXPECT_NEAR(ch / cw, 1.4, 1e-9);  // 5:7
  EXPECT_LT(10 * cw, canvas);
  // Ten piles leave eleven gaps, nine between piles and two at the edges. For cards 100 units wide
  // the canvas must therefore measure at least 1044.
  EXPECT_GE((canvas - 10 * cw) / 11, 4.0) << "gaps between piles";
}

TEST_F(ArtOutput, CardsHaveRoundedCornersAnOpaqueBodyAndAnIndexInTheTopStrip) {
  const double cw = index_["card"]["width"];
  for (const auto& set : index_["faceSets"]) {
    const std::string folder = set["folder"];
    for (int scale : {1, 2}) {
      for (int n = 0; n < 52; ++n) {
        const std::string key = folder + "/" + std::to_string(n);
        art_test::Image img(File(key, scale).string());
        ASSERT_TRUE(img.ok()) << key;
        // Two opposite corner pixels must be fully transparent, while the sample just below the
        // centre must be fully opaque.
        EXPECT_EQ(img.At(0, 0).a, 0) << key << ": corner not rounded";
        EXPECT_EQ(img.At(img.width() - 1, img.height() - 1).a, 0) << key;
        EXPECT_EQ(img.At(img.width() / 2, img.height() / 2 + 3 * scale).a, 1) << key;
        // Paper: the free space between the rank and the top-right suit.
        const auto paper = img.At(static_cast<int>(cw * 0.6 * scale), 2 * scale);
        // The boxes are written for a card 100 units wide and stretched to the real width. At that
        // width and scale 2 the rank box covers pixels 8 to 89 across and 6 to 67 down.
        const double k = cw / 100;
        const double rank = InkShare(img, scale, 4 * k, 3 * k, 45 * k, 34 * k, paper);
        const double suit = InkShare(img, scale, 68 * k, 3 * k, 97 * k, 34 * k, paper);
        // The rank box holds 41 x 31 = 1271 square units, so the glyph has to cover more than
        // about 102 of them.
        EXPECT_GT(rank, 0.08) << key << " at " << scale << "x: rank missing from the strip";
        EXPECT_GT(suit, 0.08) << key << " at " << scale << "x: suit missing from the strip";
      }
    }
  }
}

// Counts distinct pixel hashes per group: two identical cards in a set of 52 leave 51 hashes and
// fail. The same drawing in two different groups is allowed.
TEST_F(ArtOutput, PicturesOfAKindAreAllDifferent) {
  std::map<std::string, std::set<uint64_t>> hashes;
  std::map<std::string, int> counts;
  for (const auto& [key, p] : byKey_) {
    const std::string group = p["group"];
    art_test::Image img(File(key, 1).string());
    ASSERT_TRUE(img.ok()) << key;
    hashes[group].insert(img.Hash());
    ++counts[group];
  }
  for (const auto& [group, count] : counts) {
    EXPECT_EQ(hashes[group].size(), static_cast<size_t>(count)) << group << " has duplicates";
  }
}

TEST_F(ArtOutput, BackgroundsAreOpaqueAndCoverBothCanvasShapes) {
  for (const auto& b : index_["backgrounds"]) {
    const std::string key = b["picture"];
    const auto& p = byKey_.at(key);
    for (const char* frame : {"portrait", "landscape"}) {
      const auto& f = b[frame];
      EXPECT_GE(f["x"].get<double>(), 0) << key;
      EXPECT_LE(f["x"].get<double>() + f["width"].get<double>(), p["width"].get<double>()) << key;
      EXPECT_LE(f["y"].get<double>() + f["height"].get<double>(), p["height"].get<double>()) << key;
    }
    art_test::Image img(File(key, 1).string());
    ASSERT_TRUE(img.ok());
    // Samples a sparse grid, about one pixel in 8600, which keeps the test quick on large pictures
    // but can miss a small transparent hole.
    for (int y = 0; y < img.height(); y += 97) {
      for (int x = 0; x < img.width(); x += 89) ASSERT_EQ(img.At(x, y).a, 1) << key;
    }
  }
}

TEST_F(ArtOutput, ContactSheetsShowEveryGroup) {
  ASSERT_TRUE(index_["contactSheets"].is_array());
  std::set<std::string> sheets;
  for (const auto& s : index_["contactSheets"]) sheets.insert(s.get<std::string>());
  for (const auto& [key, p] : byKey_) {
    std::string name = p["group"];
    // Repeats the naming rule of WriteContactSheets, where "faces/0" becomes "faces-0"; the two
    // must change together.
    std::replace(name.begin(), name.end(), '/', '-');
    EXPECT_TRUE(sheets.count("contact/" + name + ".png")) << name;
  }
  const auto size = art_test::PngSize((kOut / "contact-sheet.png").string());
  ASSERT_TRUE(size.has_value());
  // The sheets are stacked, so the height is the sum of all of them and the width is that of the
  // widest.
  EXPECT_GT(size->first, 500);
  EXPECT_GT(size->second, 2000);
}

// The desktop asks for these sizes; the SVG must draw the same in renderers without clip
// paths, masks or embedded pictures (SVG Tiny, as Qt 5 reads icons).
TEST_F(ArtOutput, TheAppIconComesInTheDesktopSizesAndAsAPlainVectorDrawing) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    // These pictures are named after their pixel width, which is read from the scale 1 file.
    const std::string key = "icon/app_icon_" + std::to_string(size);
    ASSERT_TRUE(Has(key)) << key;
    EXPECT_EQ(art_test::PngSize(File(key, 1).string())->first, size) << key;
  }
  ASSERT_TRUE(byKey_.at("icon/app_icon").contains("svg"));
  std::ifstream in(kOut / byKey_.at("icon/app_icon")["svg"].get<std::string>());
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration. The default-constructed second iterator marks the end of the stream.
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Holds only while RenderSvg sets the document unit to pixels, since the unit is part of the
  // text searched for.
  EXPECT_NE(svg.find("width=\"512px\" height=\"512px\""), std::string::npos);
  EXPECT_NE(svg.find("<path"), std::string::npos);
  // Searches the whole text, so even a definition that nothing uses fails the test.
  for (const char* unsupported : {"<image", "clip-path", "<mask", "<filter"}) {
    EXPECT_EQ(svg.find(unsupported), std::string::npos) << unsupported;
  }
}
