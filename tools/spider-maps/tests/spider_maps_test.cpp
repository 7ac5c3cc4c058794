/*
 * Runs the map tool's subcommands in-process and checks their exit status, the files they write
 * and the JSON lines they print. Each test works in its own temporary folder, usually filling it
 * through Generate and then pointing solving or rating at it. Damaged inputs are mixed with good
 * ones to show that a bad file is reported without stopping the batch. The last test first checks
 * the real content folder, then a damaged copy of it.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "deals/handle_text_file.h"

namespace spider::maps {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so neither the folder nor the log carries over
// from one test to the next.
class MapsTool : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // folders.
  MapsTool()
      : dir_(fs::temp_directory_path() / ("spider-maps-tool-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(dir_);
  }
  // Also runs after a failed ASSERT, which only returns from the test body.
  ~MapsTool() override { fs::remove_all(dir_); }

  // Parsing throws on a line that is not JSON, a blank one included, so this also checks the
  // output format.
  static std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::ostringstream log_;
};

TEST_F(MapsTool, GenerateWritesTheSameMapsForTheSameSeed) {
  // In member order: two suits, three maps, first number 5, seed 42. The empty prefix becomes
  // "Map_2_", so the files are Map_2_5 to Map_2_7.
  GenerateArgs args{2, 3, 5, 42, "", (dir_ / "a").string()};
  ASSERT_EQ(Generate(args, log_), 0);
  args.out = (dir_ / "b").string();
  ASSERT_EQ(Generate(args, log_), 0);
  for (int id : {5, 6, 7}) {
    const std::string name = "Map_2_" + std::to_string(id) + ".json";
    const auto level = ParseLevelData(Read(dir_ / "a" / name));
    ASSERT_TRUE(level) << name;
    // Eight sets of 13 cards.
    EXPECT_EQ(level->ListCard.size(), 104u);
    EXPECT_EQ(Read(dir_ / "a" / name), Read(dir_ / "b" / name));
  }
  // Maps of one run must differ although they share the run's seed of 42.
  EXPECT_NE(Read(dir_ / "a" / "Map_2_5.json"), Read(dir_ / "a" / "Map_2_6.json"));
  EXPECT_EQ(Generate({3, 1, 0, 1, "", dir_.string()}, log_), 2) << "three suits is not a setting";
}

TEST_F(MapsTool, SolveAnswersOneVerifiedLineADealAndNamesWhatItCannotRead) {
  ASSERT_EQ(Generate({1, 2, 0, 9, "", (dir_ / "in").string()}, log_), 0);
  // Valid JSON, but three cards are not a deal.
  std::ofstream(dir_ / "in" / "broken.json") << "{\"ListCard\":[1,2,3]}";
  // A saved board with an empty stock and just two cards, on piles 0 and 1.
  std::ofstream(dir_ / "in" / "saved.json")
      << R"({"CardStock":{"ListCardInStock":[]},"ListPile":[)"
      << R"({"Id":0,"ListCardInPile":[{"ID":0,"NumberID":4,"Status":0,"Location":1,"CurrentPileStay":0,"LastPileStay":0}]},)"
      << R"({"Id":1,"ListCardInPile":[{"ID":1,"NumberID":0,"Status":0,"Location":1,"CurrentPileStay":1,"LastPileStay":0}]},)"
      << R"({"Id":2,"ListCardInPile":[]},{"Id":3,"ListCardInPile":[]},{"Id":4,"ListCardInPile":[]},)"
      << R"({"Id":5,"ListCardInPile":[]},{"Id":6,"ListCardInPile":[]},{"Id":7,"ListCardInPile":[]},)"
      << R"({"Id":8,"ListCardInPile":[]},{"Id":9,"ListCardInPile":[]}],"ListFoundation":[]})";
  SolveArgs args;
  args.inputs = {(dir_ / "in").string()};
  args.threads = 2;
  // A budget of positions, not of seconds: the verdicts must not depend on the machine's pace.
  args.timeLimit = 0;
  args.nodeLimit = 20'000'000;  // far more than these deals need
  std::ostringstream out;
  // A file that cannot be dealt gets its own line and does not change the exit status.
  ASSERT_EQ(SolveFiles(args, out, log_), 0);
  const auto lines = Lines(out.str());
  // Two generated maps and two written files. The order is by name with capitals first, and it
  // must hold with two threads.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["name"], "Map_1_0");
  EXPECT_EQ(lines[0]["verdict"], "won");
  EXPECT_EQ(lines[0]["rule"], "strict");
  EXPECT_FALSE(lines[0]["moves"].get<std::string>().empty());
  EXPECT_EQ(lines[1]["name"], "Map_1_1");
  EXPECT_EQ(lines[2]["name"], "broken");
  EXPECT_EQ(lines[2]["verdict"], "invalid");
  EXPECT_EQ(lines[3]["name"], "saved");
  EXPECT_EQ(lines[3]["verdict"], "gave_up") << "two lone cards can never make a run";
  args.inputs = {(dir_ / "missing").string()};
  // A path that does not exist fails the whole command, unlike a bad file inside a folder.
  EXPECT_EQ(SolveFiles(args, out, log_), 2);
}

TEST_F(MapsTool, RateGivesEachDealItsWinRateInTenthsOfAPercent) {
  ASSERT_EQ(Generate({1, 1, 0, 9, "", (dir_ / "in").string()}, log_), 0);
  RateArgs args;
  args.inputs = {(dir_ / "in").string()};
  args.plays = 2;
  std::ostringstream out;
  ASSERT_EQ(RateFiles(args, out, log_), 0);
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["plays"], 2);
  // With two plays each win is worth 1000 / 2 = 500, so one win in two gives 500, meaning 50.0%.
  EXPECT_EQ(lines[0]["WinRate"], lines[0]["wins"].get<int>() * 500);
}

// Ten piles and a foundation slot of random faces (a board that would count as won), or one
// card whose id is the undo history's deal marker.
std::string SavedBoard(bool dealMarker) {
  nlohmann::json piles = nlohmann::json::array(), slot = nlohmann::json::array();
  for (int p = 0; p < 10; ++p) piles.push_back({{"Id", p}, {"ListCardInPile", nlohmann::json::array()}});
  if (dealMarker) {
    piles[0]["ListCardInPile"].push_back({{"ID", -99}, {"NumberID", 4}, {"Status", 0}, {"Location", 1}, {"CurrentPileStay", 0}});
  } else {
    // Thirteen cards, as many as a full run, but the faces go 0, 11, 22, 33, 44, 3 and so on. Only
    // the slot's size makes the board look won.
    for (int i = 0; i < 13; ++i) slot.push_back({{"ID", i}, {"NumberID", (i * 11) % 52}, {"Status", 0}, {"Location", 2}});
  }
  return nlohmann::json{{"CardStock", {{"ListCardInStock", nlohmann::json::array()}}},
                        {"ListPile", piles},
                        {"ListFoundation", {{{"ListCard", slot}}}}}
      .dump();
}

// Hostile files among good ones: each gets its own line, and the batch goes on.
TEST_F(MapsTool, SolveAndRateAnswerEveryHostileFileAndFinishTheBatch) {
  ASSERT_EQ(Generate({1, 1, 0, 9, "", (dir_ / "in").string()}, log_), 0);
  // The cases cover very deep nesting, raw bytes, text that is not UTF-8, data after a nul, a
  // number too large for a 32-bit card, and two saved boards. Strings with a nul are joined from
  // parts, because a plain literal would end there.
  const std::vector<std::pair<std::string, std::string>> hostile = {
      {"nested", R"({"ListPile":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"CardStock":{}})"},
      {"random", std::string("\x8f\xff") + '\0' + "\xc3{\"ListCard\":[\x01\xfe"},
      {"latin1", "{\"ListCard\":[1,2],\"name\":\"caf\xe9\"}"},
      {"nul", std::string("{\"ListCard\":[1]}") + '\0' + "tail"},
      {"wrapped", R"({"ListCard":[18446744073709551615,1,2]})"},
      {"wonlooking", SavedBoard(false)},
      {"dealmarker", SavedBoard(true)},
  };
  // Binary mode keeps the bytes exact, and the temporary stream closes at the end of the
  // statement, before the tool reads the file.
  for (const auto& [name, text] : hostile) std::ofstream(dir_ / "in" / (name + ".json"), std::ios::binary) << text;
  // The extra one is the generated map.
  const size_t files = hostile.size() + 1;
  for (bool rate : {false, true}) {
    std::ostringstream out;
    if (rate) {
      RateArgs args;
      args.inputs = {(dir_ / "in").string()};
      args.plays = 1;
      args.threads = 2;
      ASSERT_EQ(RateFiles(args, out, log_), 0);
    } else {
      SolveArgs args;
      args.inputs = {(dir_ / "in").string()};
      args.threads = 2;
      args.timeLimit = 0;
      // A small budget is enough, since the good map's verdict is not checked here.
      args.nodeLimit = 2000;
      ASSERT_EQ(SolveFiles(args, out, log_), 0);
    }
    const auto lines = Lines(out.str());
    // One line a file: none lost, none doubled.
    ASSERT_EQ(lines.size(), files) << out.str();
    for (const auto& line : lines) {
      if (line["name"] == "Map_1_0") continue;
      EXPECT_TRUE(line.contains("error")) << line.dump();
      // Only solving prints a verdict; rating shows the failure through "error" alone.
      if (!rate) {
        EXPECT_EQ(line["verdict"], "invalid") << line.dump();
      }
    }
  }
}

TEST_F(MapsTool, FourSuitCountKeepsTheOtherSettingsAndLeavesAnUnreadableFileAlone) {
  const fs::path file = dir_ / "NewDealConfig.json";
  ASSERT_TRUE(SetFourSuitMapCount(file.string(), 12, log_)) << "a missing file is made";
  // The new file holds nothing but the count.
  EXPECT_EQ(nlohmann::json::parse(Read(file)), (nlohmann::json{{"TotalMapType4", 12}}));
  std::ofstream(file) << R"({"TotalMapType1":300,"TotalMapType4":1})";
  ASSERT_TRUE(SetFourSuitMapCount(file.string(), 40, log_));
  // The count goes from 1 to 40 and the other member stays at 300.
  EXPECT_EQ(nlohmann::json::parse(Read(file)), (nlohmann::json{{"TotalMapType1", 300}, {"TotalMapType4", 40}}));

  // In turn: a cut-off object, deep nesting, a good object followed by a nul and more text, a byte
  // pair that is not UTF-8, and an array where an object is needed.
  const std::string bad[] = {
      R"({"TotalMapType1":300,)",
      R"({"TotalMapType1":300,"x":)" + std::string(5000, '[') + std::string(5000, ']') + "}",
      std::string(R"({"TotalMapType1":300})") + '\0' + "x",
      "{\"TotalMapType1\":\"\xc3\x28\"}",
      "[1]",
  };
  for (const auto& text : bad) {
    // Only the start of the text, as the nested case is over 10,000 characters long.
    SCOPED_TRACE(text.substr(0, 40));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(SetFourSuitMapCount(file.string(), 40, log_));
    // The refusal must leave the file byte for byte as it was.
    EXPECT_EQ(Read(file), text);
  }
}

TEST_F(MapsTool, CheckPassesOnTheShippedContentAndCatchesABrokenCopy) {
  std::ostringstream log;
  // A sample of 1 replays one solution per folder, which keeps the test short.
  ASSERT_EQ(CheckContent({SPIDER_CONTENT_DIR, 1}, log), 0) << log.str();
  // The damage is done to a copy, so the shipped content stays as it is.
  for (const char* part : {"Data", "Config", "solutions"})
    fs::copy(fs::path(SPIDER_CONTENT_DIR) / part, dir_ / part, fs::copy_options::recursive);
  // Map 17 lies within the shipped range of 0 to 3000, and its file now holds three cards.
  std::ofstream(dir_ / "Data/Type4/Map_4_17.json") << "{\"ListCard\":[0,1,2]}";
  // The calendar includes 29 February, so this day's map is required.
  fs::remove(dir_ / "Data/DailyChallenge/Day_29_02.json");
  std::ostringstream broken;
  // Both faults must be in the log, so the check has to go on after the first one.
  EXPECT_EQ(CheckContent({dir_.string(), 1}, broken), 1);
  EXPECT_NE(broken.str().find("Map_4_17 is not a deal of 4 suits"), std::string::npos) << broken.str();
  EXPECT_NE(broken.str().find("Can't load level map : Day_29_02"), std::string::npos) << broken.str();
}

}  // namespace
}  // namespace spider::maps
