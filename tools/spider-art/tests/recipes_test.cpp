// Recipe loading and the tool's handling of bad input.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "backgrounds.h"
#include "backs.h"
#include "draw_util.h"
#include "recipes.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty directory, wiping what an earlier run left, so that checks for present or absent
// files see just this run.
fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::path(SPIDER_ART_SCRATCH) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Parses the file anew on each call, so a test can spoil its copy without touching the others.
nlohmann::json ShippedRecipes() {
  std::ifstream in(SPIDER_ART_RECIPES);
  return nlohmann::json::parse(in);
}

// Runs the tool through the shell with its output discarded. The arguments are pasted in as they
// are, so callers put quotes around paths.
int RunTool(const std::string& args) {
  const std::string cmd = std::string("\"") + SPIDER_ART_BINARY + "\" " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // The status from system() holds an exit code only if the process ended normally. A tool killed
  // by a signal gives -1, which no real exit code equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ArtRecipes, ShippedRecipesLoadWithEveryStyleKnown) {
  const art::Recipes r = art::LoadRecipes(SPIDER_ART_RECIPES);
  EXPECT_GE(r.faceSets.size(), 4u);
  EXPECT_GE(r.backs.size(), 8u);
  EXPECT_GE(r.backgrounds.size(), 6u);
  // Each flag needs just one face set that fits, and different sets may supply them.
  bool hasLarge = false, hasDark = false, hasFourColour = false;
  for (const auto& s : r.faceSets) {
    hasLarge |= s.style == "large";
    hasDark |= art::Luminance(s.face) < 0.3;
    // Four colours: the four suit colours are all different.
    bool distinct = true;
    // Compares the six pairs of suit colours; one equal pair is enough to make the set not
    // four-coloured.
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) {
        distinct &= art::ToHex(s.suitColors[i]) != art::ToHex(s.suitColors[j]);
      }
    }
    hasFourColour |= distinct;
    // A two-suit game deals suit indices 0 and 2: spades and hearts, black and red.
    EXPECT_EQ(s.suits[0], art::Suit::Spade) << s.name;
    EXPECT_EQ(s.suits[2], art::Suit::Heart) << s.name;
  }
  EXPECT_TRUE(hasLarge && hasDark && hasFourColour);
  for (const auto& b : r.backs) EXPECT_TRUE(art::IsKnownBackPattern(b.pattern)) << b.pattern;
  for (const auto& b : r.backgrounds) EXPECT_TRUE(art::IsKnownBackgroundStyle(b.style)) << b.style;
}

TEST(ArtRecipes, ColoursParseOrAreRejected) {
  const art::Color c = art::ParseColor("#C62828");
  EXPECT_NEAR(c.r, 0xC6 / 255.0, 1e-9);
  EXPECT_NEAR(c.g, 0x28 / 255.0, 1e-9);
  EXPECT_EQ(art::ToHex(c), "#C62828");
  // Eight digits carry alpha in the last two: 80 is 128 of 255.
  EXPECT_NEAR(art::ParseColor("#00000080").a, 128 / 255.0, 1e-9);
  // Covers a missing hash sign, lengths of five and seven digits, a digit that is not hexadecimal
  // and a colour name.
  for (const char* bad : {"", "C62828", "#C6282", "#C6282G", "#C628281", "red"}) {
    EXPECT_THROW(art::ParseColor(bad), std::invalid_argument) << bad;
  }
}

TEST(ArtRecipes, MalformedRecipesNameTheFileAndTheFault) {
  // One way to damage a good recipe: spoil changes a single spot, and expect is a piece of text
  // the error message must contain.
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> spoil;
    const char* expect;
  };
  const Case cases[] = {
      {"unknown suit", [](auto& j) { j["faceSets"][0]["suits"][1] = "star"; }, "star"},
      {"three suits", [](auto& j) { j["faceSets"][0]["suits"].erase(3); }, "4 suits"},
      {"bad colour", [](auto& j) { j["backs"][0]["colors"][0] = "#12"; }, "#12"},
      {"missing field", [](auto& j) { j["faceSets"][1].erase("face"); }, "face"},
      {"ids out of order", [](auto& j) { j["backs"][1]["id"] = 7; }, "ids"},
      {"absurd card size", [](auto& j) { j["card"]["width"] = 0; }, "card size"},
      {"unknown style", [](auto& j) { j["faceSets"][0]["style"] = "tiny"; }, "tiny"},
  };
  const fs::path dir = Scratch("recipes");
  for (const Case& c : cases) {
    nlohmann::json j = ShippedRecipes();
    c.spoil(j);
    const fs::path file = dir / "spoilt.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadRecipes opens it.
    std::ofstream(file) << j.dump();
    try {
      art::LoadRecipes(file.string());
      // Reached only when loading did not throw. An exception that is not a runtime_error passes
      // the catch below and fails the test as well.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(file.string()), std::string::npos) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.expect), std::string::npos) << c.what << ": " << msg;
    }
  }
  // The text breaks off inside an object, so parsing fails; "absent.json" is not created at all,
  // so opening fails.
  std::ofstream(dir / "truncated.json") << "{\"card\": {\"width\": 100";
  EXPECT_THROW(art::LoadRecipes((dir / "truncated.json").string()), std::runtime_error);
  EXPECT_THROW(art::LoadRecipes((dir / "absent.json").string()), std::runtime_error);
}

TEST(ArtTool, FailsCleanlyOnBadRecipesAndDrawsNothing) {
  const fs::path dir = Scratch("bad-run");
  nlohmann::json j = ShippedRecipes();
  // Still valid JSON, so this run fails on the unknown pattern, while broken.json fails on
  // parsing. Both must end with exit code 1 and leave no index.
  j["backs"][0]["pattern"] = "paisley";
  std::ofstream(dir / "paisley.json") << j.dump();
  std::ofstream(dir / "broken.json") << "not json";
  for (const char* name : {"paisley.json", "broken.json"}) {
    const fs::path out = dir / (std::string(name) + ".out");
    EXPECT_EQ(RunTool("--recipes \"" + (dir / name).string() + "\" --out \"" + out.string() + "\""), 1)
        << name;
    EXPECT_FALSE(fs::exists(out / "index.json")) << name;
  }
  // Uses the default recipes, so that the scale is what gets refused.
  EXPECT_NE(RunTool("--out \"" + (dir / "x").string() + "\" --scales 9"), 0);
}

TEST(ArtTool, DrawsOneGroupOnRequest) {
  const fs::path out = Scratch("one-group");
  // An ASSERT because the index parsed below exists only if the tool succeeded.
  ASSERT_EQ(RunTool("--out \"" + out.string() + "\" --only faces/2 --scales 1 --no-contact"), 0);
  std::ifstream in(out / "index.json");
  const auto index = nlohmann::json::parse(in);
  ASSERT_EQ(index["pictures"].size(), 52u);
  for (const auto& p : index["pictures"]) EXPECT_EQ(p["group"], "faces/2");
  EXPECT_TRUE(fs::exists(out / "1x/faces/2/51.png"));
  // With scale 1 alone requested, not even the directory of the other scale may appear.
  EXPECT_FALSE(fs::exists(out / "2x"));
}
