/*
 * Follows a map from a file on disk to cards on the board. A store reads text below a root folder,
 * HandleTextFile picks the suit folder and records the path, ParseLevelData turns the text into a
 * card list, and LevelMapLoader hands that list to the controller. The fixture gives each test its
 * own temporary folder, so a test must write its files before it reads them. Failures are checked
 * at each stage: a missing file, malformed text, and a load that must leave the board as it was.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "deals/handle_text_file.h"
#include "support/game_fixture.h"

namespace spider {
namespace {

namespace fs = std::filesystem;

class MapFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs going on at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("spider-maps-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  // Builds 104 entries running twice through faces 0 to 51. The entry at index hole becomes -1, so
  // FullMap(60) holds -1 where 60 % 52 = 8 would stand. The default of -1 matches no index and
  // leaves the list whole.
  static std::string FullMap(int hole = -1) {
    std::string s = "{\"ListCard\":[";
    for (int i = 0; i < 104; ++i) s += (i ? "," : "") + std::to_string(i == hole ? -1 : i % 52);
    return s + "]}";
  }
  fs::path root_;
};

TEST_F(MapFolder, ReadsBySuitFolderAndRemembersThePathForAReplay) {
  Write("Data/Type4/Map_4_7.json", "four");
  Write("Data/DailyChallenge/01_02.txt", "daily");
  FolderResourceStore store(root_.string());
  GameState state;
  HandleTextFile files(store, state);
  EXPECT_EQ(files.ReadString(4, "Map_4_7"), "four");
  EXPECT_EQ(state.ReplayMapString, "Data/Type4/Map_4_7");
  EXPECT_EQ(files.ReadString(3, "Map_4_7"), "four");  // any other setting reads four suits
  EXPECT_EQ(files.ReadString(1, "Map_4_7"), "");
  // The path is recorded even though the read just above found no file.
  EXPECT_EQ(state.ReplayMapString, "Data/Type1/Map_4_7");
  EXPECT_EQ(files.ReadString("01_02"), "daily");
  EXPECT_EQ(files.ReadStringWithSource("Data/Type2/none"), std::nullopt);
}

TEST_F(MapFolder, StoreRefusesPathsThatLeaveIt) {
  Write("inside.json", "ok");
  Write("../outside.json", "secret");
  FolderResourceStore store((root_).string());
  EXPECT_EQ(store.Read("inside"), "ok");
  for (const char* path : {"../outside", "/etc/passwd", "a/../../outside", ""}) EXPECT_EQ(store.Read(path), std::nullopt) << path;
  // This file lies beside root_, not in it, so TearDown would leave it behind.
  fs::remove(root_.parent_path() / "outside.json");
}

TEST(LevelData, ParsesOnlyAnObjectWithAListOfIntegers) {
  EXPECT_EQ(ParseLevelData(R"({"ListCard":[1,-1,51]})")->ListCard, (std::vector<int32_t>{1, -1, 51}));
  EXPECT_TRUE(ParseLevelData(R"({"ListCard":[]})")->ListCard.empty());
  // The last entry is an integer but does not fit in 32 bits, so it is refused like the 1.5.
  for (const char* bad : {"", "{", "[]", R"({"ListCard":"x"})", R"({"ListCard":[1.5]})", R"({"Other":[1]})",
                          R"({"ListCard":[99999999999]})"})
    EXPECT_FALSE(ParseLevelData(bad)) << bad;
}

TEST_F(MapFolder, LoadingAMapBuildsTheBoardAndABrokenOneKeepsThePrevious) {
  Write("Data/Type1/good.json", FullMap(60));
  Write("Data/Type1/emptyList.json", R"({"ListCard":[]})");
  Write("Data/Type1/garbage.json", "not json");
  FolderResourceStore store(root_.string());
  test::GameHarness h;
  LevelMapLoader maps(store, h.model.gameState);
  ControllerPorts ports{&h.board, &h.sound, &h.scheduler, &h.events, &h.clock, &maps, nullptr};
  GameController controller(h.model, ports);
  std::vector<std::string> notices;
  controller.OnShowTextNotify.Connect([&](const std::string& n) { notices.push_back(n); });

  controller.InitGamePlayScene("good", false);
  EXPECT_EQ(h.board.mapLabel, "good");
  // The first 54 entries go to the piles and the other 50 to the stock. Entry 60 is the hole, so
  // the stock is one short, and no card carries id 60 because ids follow list positions.
  EXPECT_EQ(h.model.deskData.CardStock.Count(), 49);
  EXPECT_EQ(h.model.FindCard(60), nullptr);
  // A deep copy is needed here: one that shared its cards with the live board would change along
  // with it and hide a difference.
  const DeckData before = h.model.deskData.DeepCopy();
  for (const char* name : {"emptyList", "garbage", "missing"}) controller.LoadMapWithNameMap(name);
  controller.LoadMapWithPath("Data/Type1/missing");
  EXPECT_EQ(notices, (std::vector<std::string>{"Can't load level map : emptyList", "Can't load level map : garbage",
                                               "Can't load level map : missing",
                                               "Can't load level map : Data/Type1/missing"}));
  EXPECT_TRUE(SameBoard(h.model.deskData, before));

  // A replay loads the remembered path and not the name passed in, which is why the label becomes
  // the whole path.
  h.model.gameState.ReplayMapString = "Data/Type1/good";
  controller.InitGamePlayScene("ignored", true);
  EXPECT_EQ(h.board.mapLabel, "Data/Type1/good");
  EXPECT_EQ(h.model.deskData.CardStock.Count(), 49);
}

}  // namespace
}  // namespace spider
