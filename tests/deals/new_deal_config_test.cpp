/*
 * Checks how the next deal is chosen and how the controller starts it. The first tests call the
 * config manager directly, with small tables whose row names show which table answered, and then
 * with the shipped ones. The later tests run a real controller and model on recording ports: the
 * controller asks the manager for a name, reads that map, builds the board and reports the start.
 * Stage boards, daily challenges and the suit setting take other paths, told apart by which ports
 * were called and which were not.
 */
#include "deals/new_deal_config.h"

#include <gtest/gtest.h>

#include <map>

#include "core/instant_ports.h"
#include "deals/resource_store.h"

namespace spider {
namespace {

// The prefix ends up in the name GetNameMap returns, so a test can tell the table without knowing
// which row was drawn.
std::vector<NewDealData> Rows(const std::string& prefix, int count, int32_t winRate) {
  std::vector<NewDealData> rows;
  for (int i = 0; i < count; ++i) rows.push_back({prefix + std::to_string(i), winRate});
  return rows;
}

// random has to be declared before config, which is built from it. The fixed seed makes the draws
// repeat from run to run.
struct Tables {
  RandomSource random{7};
  NewDealConfigManager config{random};
  Tables() {
    config.ListNewDealType1_30 = Rows("easy_", 3, 300);
    config.ListNewDealType1_60 = Rows("mid_", 3, 600);
    config.ListNewDealType1_100 = Rows("hard_", 3, 1000);
    config.ListNewDealType2_30 = Rows("two_", 2, 47);
    config.ListNewDealType2_60 = Rows("two_mid_", 2, 0);
    config.TotalMapType4 = 5;
  }
};

TEST(NewDealConfigTest, ClassFollowsDealsPlayedAndStreaks) {
  // Classes 0, 1 and 2 draw from the easy, mid and hard tables. current is the class before the
  // call, storedClass the one expected after it.
  struct Case {
    int32_t current, played, winning, losing;
    std::string prefix;
    int32_t storedClass;
  };
  // The rows sit on both sides of each limit: 9 and 10 deals played, 7 and 8 losses, 4 and 5 wins.
  // With class 1, 5 wins and 8 losses the answer is 0; looking at wins first would give 2.
  const Case cases[] = {
      {0, 1, 0, 0, "mid_", 1},     // first deals: the middle class, stored
      {2, 9, 9, 0, "mid_", 1},     // ninth deal still the first ten
      {1, 10, 0, 0, "mid_", 1},    // tenth deal, no streak: the class stays
      {0, 10, 0, 0, "easy_", 0},   // ...and is not written
      {1, 20, 0, 8, "easy_", 0},   // losing streak steps down
      {0, 20, 0, 8, "easy_", 0},   // not below 0
      {1, 20, 5, 0, "hard_", 2},   // winning streak steps up
      {2, 20, 5, 0, "hard_", 2},   // not above 2
      {1, 20, 5, 8, "easy_", 0},   // the losing streak is looked at first
      {2, 20, 4, 7, "hard_", 2},   // short streaks change nothing
  };
  for (const auto& c : cases) {
    // Fresh tables for each case, because GetNameMap can change the stored class.
    Tables t;
    t.config.CurrentWinRate = c.current;
    int32_t winRate = 0;
    const std::string name = t.config.GetNameMap(OneType, c.played, c.winning, c.losing, winRate);
    // rfind with position 0 matches only at the start of the name.
    EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name << " played " << c.played;
    EXPECT_EQ(t.config.CurrentWinRate, c.storedClass) << "played " << c.played;
  }
}

TEST(NewDealConfigTest, TwoAndFourSuitsAndOtherSettings) {
  Tables t;
  // Class 2 and a streak of six wins would pick the hard table for one suit; with two suits they
  // make no difference.
  t.config.CurrentWinRate = 2;
  int32_t winRate = 0;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(t.config.GetNameMap(TwoType, 30, 6, 0, winRate).rfind("two_", 0), 0u);
    // The prefix two_ also fits the two_mid_ names, so it is the rate of 47 that proves the first
    // table was used.
    EXPECT_EQ(winRate, 47);
  }
  t.config.CurrentWinRate = 0;
  std::map<std::string, int> seen;
  // The row is drawn at random, so 200 calls give all five names time to turn up. Map_4_0 and
  // Map_4_4 among exactly five names show that numbering starts at 0 and stops below
  // TotalMapType4.
  for (int i = 0; i < 200; ++i) {
    const std::string name = t.config.GetNameMap(FourType, 30, 9, 0, winRate);
    EXPECT_EQ(winRate, -1);
    ++seen[name];
    EXPECT_EQ(t.config.CurrentWinRate, 0);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen.count("Map_4_0") && seen.count("Map_4_4"));
  // A suit setting without a table gives an empty name and a rate of -1, and so does an empty
  // table below.
  EXPECT_EQ(t.config.GetNameMap(3, 30, 0, 0, winRate), "");
  EXPECT_EQ(winRate, -1);
  t.config.ListNewDealType1_60.clear();
  EXPECT_EQ(t.config.GetNameMap(OneType, 1, 0, 0, winRate), "");
  EXPECT_EQ(winRate, -1);
}

TEST(NewDealConfigTest, TableTextSkipsBadRowsAndPaths) {
  const auto rows = NewDealConfigManager::ParseTable(
      "\xEF\xBB\xBFMapID,WinRate\r\nMap_1_0,470\r\n\"Map_1_1\", 12\n../../etc/passwd,5\nsub/Map,5\nMap_1_2,x\n"
      "Map_1_3\n,5\n\nMap_1_4,-3\n",
      "t");
  // The byte order mark, line endings, quotes and spaces are dropped. Rows go when the name is
  // empty or holds a path, or when the rate is missing or not a number; a negative rate stays.
  const std::vector<NewDealData> expected{{"Map_1_0", 470}, {"Map_1_1", 12}, {"Map_1_4", -3}};
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(NewDealConfigManager::ParseTable("Name,Rate\nMap_1_0,5\n", "t").empty());
  // Columns may come in any order.
  EXPECT_EQ(NewDealConfigManager::ParseTable("WinRate,MapID\n5,Map\n", "t"), (std::vector<NewDealData>{{"Map", 5}}));
}

TEST(NewDealConfigTest, ShippedTablesLoadAndName) {
  FolderResourceStore store(SPIDER_CONTENT_DIR);
  RandomSource random(1);
  NewDealConfigManager config(random);
  config.LoadTables(store);
  // Asks only that each table has rows, so the shipped content can change without touching this
  // test.
  for (int t = 0; t < 6; ++t) EXPECT_FALSE(config.Table(t)->empty()) << NewDealConfigManager::kTableNames[t];
  EXPECT_GT(config.TotalMapType4, 0);
}

// Maps that every name answers, counting the reads.
class AnyMaps : public ILevelMaps {
 public:
  std::optional<std::vector<int32_t>> ReadMap(int32_t typeMap, const std::string& nameMap) override {
    // Noted before the empty-name check, so a read that finds nothing is counted too.
    reads.push_back(std::to_string(typeMap) + "/" + nameMap);
    if (nameMap.empty()) return std::nullopt;
    std::vector<int32_t> list;
    // Gives 104 cards: the values 0, 4, 8 up to 48, each eight times.
    for (int i = 0; i < 104; ++i) list.push_back(i % 13 * 4);
    return list;
  }
  std::optional<std::vector<int32_t>> ReadMapWithSource(const std::string&) override { return std::nullopt; }
  std::vector<std::string> reads;
};

// Keeps the notice without pressing a button, so neither callback runs.
class RecordingPopups : public IPopups {
 public:
  void RequestShowPopupNotificaiton(const NotificationPopupData& data) override { notices.push_back(data); }
  void HidePopup(bool isPlaySound) override { hidden.push_back(isPlaySound); }
  std::vector<NotificationPopupData> notices;
  std::vector<bool> hidden;
};

// Answers at once, inside the request, with whatever date the test put in next; a default date
// stands for no next day.
class FakeDaily : public IDailyChallenge {
 public:
  void RequestUnlockDataDailyChallenge(const LocalDateTime&) override {}
  void RequestGetNextDate(const LocalDateTime& date, const std::function<void(LocalDateTime)>& onCompleted) override {
    asked.push_back(date);
    onCompleted(next);
  }
  void RequestLoadGamePlayDailyChallenge(const LocalDateTime& date, bool isReplayGame) override {
    loads.emplace_back(date, isReplayGame);
  }
  LocalDateTime next;
  std::vector<LocalDateTime> asked;
  std::vector<std::pair<LocalDateTime, bool>> loads;
};

// The controller is declared last because Ports hands it the addresses of the members above, which
// must be built before it and outlive it. Copying or moving the harness would leave those pointers
// on the old one.
struct NewDealHarness {
  Tables tables;
  MemoryPreferences preferences;
  InstantBoardView board;
  ManualScheduler scheduler;
  RecordingSound sound;
  RecordingEvents events;
  FixedClock clock{{2026, 3, 15, 21, 30, 0}};
  AnyMaps maps;
  RecordingPopups popups;
  FakeDaily daily;
  CountingTutorial tutorial;
  GameModel model{preferences, SettingConfigManager{}};
  GameController controller{model, Ports()};

  ControllerPorts Ports() {
    ControllerPorts ports;
    ports.board = &board;
    ports.sound = &sound;
    ports.scheduler = &scheduler;
    ports.events = &events;
    ports.clock = &clock;
    ports.maps = &maps;
    ports.deals = &tables.config;
    ports.popups = &popups;
    ports.daily = &daily;
    ports.tutorial = &tutorial;
    return ports;
  }
};

TEST(NewDealControllerTest, ClassicDealCountsLoadsAndReports) {
  NewDealHarness h;
  // Starts from a stage with auto-complete running, so the checks below show that a new deal
  // clears both.
  h.model.gameState.ChangeToStage(4, {});
  h.model.UsingAutoComplete = true;
  h.controller.RequestLoadNewDeal();
  EXPECT_EQ(h.model.totalDealPlayed(), 1);
  EXPECT_EQ(h.preferences.GetInt("KEY_TOTALDEALPLAYED", 0), 1);
  EXPECT_FALSE(h.model.gameState.IsStageMode());
  EXPECT_FALSE(h.model.UsingAutoComplete);
  EXPECT_EQ(h.model.gameState.NameMap.rfind("mid_", 0), 0u);
  // The mid rows carry 600, and the model keeps a tenth of it as text. The first deal played
  // always draws from that table.
  EXPECT_EQ(h.model.gameState.Winrate, "60");
  EXPECT_EQ(h.model.gameState.TrackingGameMode, "random");
  EXPECT_EQ(h.maps.reads, std::vector<std::string>{"1/" + h.model.gameState.NameMap});
  EXPECT_TRUE(h.model.isHaveMap());
  EXPECT_EQ(h.board.boardsBuilt, 1);
  EXPECT_EQ(h.tutorial.checks, 1);
  ASSERT_EQ(h.events.events.size(), 1u);
  // The hour comes from the fixed clock, set to 21:30.
  const EventParams expected{{"time", "21"}, {"theme", "0"},     {"suit", "1"},
                             {"mode", "random"}, {"unrestricted_deal", "on"}, {"winrate", "60"}};
  EXPECT_EQ(h.events.events[0].first, "gameplay_start");
  EXPECT_EQ(h.events.events[0].second, expected);
}

TEST(NewDealControllerTest, FourSuitsAndTwoSuitWinRates) {
  NewDealHarness h;
  h.model.ChangeTypeMap(FourType);
  h.controller.RequestLoadNewDeal();
  // The -1 is passed on as it is; divided by ten like the other rates it would become 0.
  EXPECT_EQ(h.model.gameState.Winrate, "-1");
  EXPECT_EQ(h.model.gameState.NameMap.rfind("Map_4_", 0), 0u);
  h.model.ChangeTypeMap(TwoType);
  h.controller.RequestLoadNewDeal();
  EXPECT_EQ(h.model.gameState.Winrate, "4");  // 47 / 10
}

TEST(NewDealControllerTest, ResultScreenStartsNextClassicWithoutTutorial) {
  NewDealHarness h;
  h.controller.RequestLoadNewDealPopupResult();
  EXPECT_EQ(h.model.totalDealPlayed(), 1);
  EXPECT_EQ(h.popups.hidden, std::vector<bool>{true});
  EXPECT_EQ(h.board.boardsBuilt, 1);
  // The plain new deal above checks the tutorial once; starting from the result screen skips it.
  EXPECT_EQ(h.tutorial.checks, 0);
  EXPECT_EQ(h.events.events.size(), 1u);
}

TEST(NewDealControllerTest, ResultScreenOfDailyGoesToNextDateOrReplays) {
  NewDealHarness h;
  h.model.gameState.ChangeToDailyChallenge();
  const LocalDateTime played{2026, 3, 10};
  h.model.gameState._DateTimeSelected = TicksFromDateTime(played);
  h.daily.next = {2026, 3, 11};
  h.controller.RequestLoadNewDealPopupResult();
  // The date asked about is the one stored in the game state, turned back from ticks.
  ASSERT_EQ(h.daily.asked, std::vector<LocalDateTime>{played});
  ASSERT_EQ(h.daily.loads.size(), 1u);
  EXPECT_EQ(h.daily.loads[0], std::make_pair(LocalDateTime{2026, 3, 11}, false));
  EXPECT_EQ(h.popups.hidden.size(), 1u);

  // With no next day the same date is loaded again as a replay, and the popup stays: the count of
  // hidden popups remains 1.
  h.daily.next = LocalDateTime{};
  h.controller.RequestLoadNewDealPopupResult();
  EXPECT_EQ(h.daily.loads.back(), std::make_pair(played, true));
  EXPECT_EQ(h.popups.hidden.size(), 1u);
  // Both presses count as deals played, the replay included, yet no start event is sent from here.
  EXPECT_EQ(h.model.totalDealPlayed(), 2);
  EXPECT_TRUE(h.events.events.empty());
}

TEST(NewDealControllerTest, StageBoardCountsNoDealAndHasNoUndo) {
  NewDealHarness h;
  // Puts a move and a score in place first, so the checks can see that loading a stage wipes them.
  h.model.AddStepMove(1, 2, false, CardStatus::Open);
  h.model.MyResult.PlayScore = 500;
  h.controller.RequestLoadNewDealStage(3);
  EXPECT_EQ(h.model.totalDealPlayed(), 0);
  EXPECT_EQ(h.model.gameState.stage, 3);
  EXPECT_EQ(h.model.gameState.stageModel, StageModeUtilities::GetModel(3));
  EXPECT_EQ(h.model.gameState.TrackingGameMode, "stage");
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
  EXPECT_EQ(h.model.MyResult.PlayScore, 0);
  EXPECT_TRUE(h.model.isHaveMap());
  EXPECT_EQ(h.board.boardsBuilt, 1);
  EXPECT_TRUE(h.events.events.empty());
  // With the history wiped, undo can only show its banner and cannot reach back into the previous
  // board.
  h.controller.RequestUndo();
  EXPECT_EQ(h.board.banners, std::vector<std::string>{"TEXT_NO_MORE_MOVE"});
}

TEST(NewDealControllerTest, SuitChangeStoresShowsNoticeAndKeepsDeal) {
  NewDealHarness h;
  h.controller.RequestLoadNewDeal();
  const std::string before = h.model.gameState.NameMap;
  bool completed = false;
  h.controller.RequestChangeTypeCard(TwoType, [&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_EQ(h.preferences.GetInt("KEY_PREF_TYPEMAP", 0), 2);
  // The new suit is stored at once, but the deal on the table keeps its map.
  EXPECT_EQ(h.model.gameState.NameMap, before);
  ASSERT_EQ(h.popups.notices.size(), 1u);
  const auto& n = h.popups.notices[0];
  EXPECT_EQ(n.title, "Popup_Number_of_suit_title");
  EXPECT_EQ(n.text, "Popup_Number_of_suit_text");
  EXPECT_EQ(n.noButton, "Popup_default_key");
  EXPECT_EQ(n.yesButton, "Popup_Number_of_suit_choice");
  EXPECT_TRUE(n.isClosable);
  EXPECT_FALSE(n.isShowNoButton);
  // Without callbacks the notice only informs; the completion callback has run already, before any
  // button is pressed.
  EXPECT_FALSE(n.onYes || n.onNo);
}

TEST(NewDealControllerTest, FirstPlayUntilTutorialWatched) {
  NewDealHarness h;
  EXPECT_TRUE(h.controller.IsFirstPlay());
  // Written straight to the preferences, and the next call sees it, so the controller keeps no
  // copy of the answer.
  h.preferences.SetInt("is_watched_tutorial", 1);
  EXPECT_FALSE(h.controller.IsFirstPlay());
}

}  // namespace
}  // namespace spider
