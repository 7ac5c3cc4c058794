/*
 * Drives the daily challenge controller over a game model, controller and profile started by the
 * shared fixture, with fakes for the board, maps, events, popups and clock at its edges. Each test
 * builds its own harness, so no state passes from one test to the next. A request goes in, and the
 * test then reads the model, the profile or what the fakes recorded. Answers and notices come back
 * through callbacks and are checked straight after the call, so they must arrive before the
 * request returns.
 */
#include "profile/daily_challenge_controller.h"

#include <gtest/gtest.h>

#include "profile_fixture.h"

namespace spider {
namespace {

using test::ProfileWorld;

// Has a deal for the 15th alone; other paths answer nullopt, which is how a day with a missing map
// is played out.
class DailyMaps : public ILevelMaps {
 public:
  std::optional<std::vector<int32_t>> ReadMap(int32_t, const std::string&) override { return std::nullopt; }
  std::optional<std::vector<int32_t>> ReadMapWithSource(const std::string& path) override {
    // Recorded before the answer is chosen, so a failed lookup counts too.
    paths.push_back(path);
    if (path != "Data/DailyChallenge/Map_d_15") return std::nullopt;
    std::vector<int32_t> list;
    // Two full decks: 0 to 51 twice over, so i = 3 and i = 55 both give card 3.
    for (int i = 0; i < 104; ++i) list.push_back(i % 52);
    return list;
  }
  std::vector<std::string> paths;
};

class Popups : public IPopups {
 public:
  void RequestShowPopupNotificaiton(const NotificationPopupData&) override {}
  void HidePopup(bool isPlaySound) override { hidden.push_back(isPlaySound); }
  void ShowPopup(PopupType type, const PopupData&) override { shown.push_back(type); }
  std::vector<bool> hidden;
  std::vector<PopupType> shown;
};

// Members are built in the order written. The controller's initialiser uses the run, the config
// and the fakes, so it must stay last; it is then also destroyed first.
struct DailyHarness {
  ProfileWorld world;
  std::unique_ptr<ProfileWorld::Run> run = world.Start();
  InstantBoardView board;
  DailyMaps maps;
  RecordingEvents events;
  Popups popups;
  FixedClock clock{{2026, 3, 15, 8, 0, 0}};
  // Rows carry day and month without a year. The 15th has a row and a map, the 14th a row whose
  // map is missing, the 13th no row.
  DailyChallengeConfigManager config = DailyChallengeConfigManager::FromCsv("MapID,Day\nMap_d_15,15/03\nMap_d_14,14/03\n");
  DailyChallengeController daily{run->controller, run->profile, config,
                                 DailyChallengePorts{&board, &maps, &events, &popups, &clock}};
};

// Three requests cover two different days: the repeat of 3 March adds neither a trophy nor a
// notice, so both counts end at 2.
TEST(DailyChallengeControllerTest, WinUnlocksOnceAddsATrophyAndNotifies) {
  DailyHarness h;
  std::vector<LocalDateTime> notified;
  h.run->controller.OnUnlockDailyChallenge.Connect([&](LocalDateTime d) { notified.push_back(d); });
  h.daily.RequestUnlockDataDailyChallenge({2026, 3, 3});
  h.daily.RequestUnlockDataDailyChallenge({2026, 3, 3});
  h.daily.RequestUnlockDataDailyChallenge({2026, 2, 28});
  EXPECT_EQ(h.run->profile.TotalTrophy(), 2);
  EXPECT_EQ(notified, (std::vector<LocalDateTime>{{2026, 3, 3}, {2026, 2, 28}}));
  LocalDateTime newest;
  h.daily.RequestGetNewestDayNotUnlocked(2, [&](LocalDateTime d) { newest = d; });
  // 28 February, the month's last day in 2026, is already unlocked, so the search steps back to
  // the 27th.
  EXPECT_EQ(newest, (LocalDateTime{2026, 2, 27}));
  // Saved with the profile, the solved days come back.
  ASSERT_TRUE(h.run->profile.SaveProfileUser(true));
  auto again = h.world.Start();
  EXPECT_EQ(again->profile.TotalTrophy(), 2);
  // Index 1 is March. It counts 1, not 2, because the February day belongs to the month before.
  EXPECT_EQ(again->profile.Calendar()->ListDataChallengeMonth()[1]->TotalUnlocked, 1);
}

TEST(DailyChallengeControllerTest, StartingAChallengeLoadsTheDayAndReports) {
  DailyHarness h;
  GameModel& m = h.run->model;
  h.daily.RequestLoadGamePlayDailyChallenge({2026, 3, 15, 17, 0, 0}, false);
  EXPECT_EQ(m.totalDealPlayed(), 1);
  EXPECT_TRUE(m.gameState.isDailyChallenge);
  EXPECT_EQ(m.gameState.stage, -1);
  // The request came with 17:00, but the day is kept without its time.
  EXPECT_EQ(DateTimeFromTicks(m.gameState._DateTimeSelected), (LocalDateTime{2026, 3, 15}));
  EXPECT_EQ(h.popups.hidden, std::vector<bool>{true});
  EXPECT_TRUE(m.isHaveMap());
  EXPECT_EQ(h.board.boardsBuilt, 1);
  EXPECT_EQ(m.gameState.TrackingGameMode, "daily");
  ASSERT_EQ(h.events.events.size(), 1u);
  const EventParams expected{{"time", "8"}, {"theme", "0"}, {"suit", "1"}, {"mode", "daily"}, {"unrestricted_deal", "on"}};
  EXPECT_EQ(h.events.events[0].second, expected);

  // A day without its deal: the notice, and the game in play stays as it was, the 15th's,
  // so that its win is not recorded as the 14th's.
  std::vector<std::string> notices;
  h.run->controller.OnShowTextNotify.Connect([&](const std::string& text) { notices.push_back(text); });
  // A deep copy, so that a change made to the live board could not show in both sides of the
  // comparison.
  const auto boardBefore = m.deskData.DeepCopy();
  h.daily.RequestLoadGamePlayDailyChallenge({2026, 3, 14}, true);
  EXPECT_EQ(notices, std::vector<std::string>{"Can't load level map : Map_d_14"});
  EXPECT_TRUE(SameBoard(m.deskData, boardBefore));
  EXPECT_EQ(DateTimeFromTicks(m.gameState._DateTimeSelected), (LocalDateTime{2026, 3, 15}));
  EXPECT_EQ(m.gameState.TrackingGameMode, "daily");
  EXPECT_EQ(m.totalDealPlayed(), 1);
  EXPECT_EQ(h.popups.hidden, std::vector<bool>{true}) << "the calendar stays open";
  EXPECT_EQ(h.board.boardsBuilt, 1);
  h.daily.RequestLoadGamePlayDailyChallenge({2026, 3, 13}, false);  // no row for the day
  // With no row there is no map name, so the notice ends after the colon.
  EXPECT_EQ(notices.back(), "Can't load level map : ");
  // Two lookups for three requests: the 15th and the 14th. The 13th is turned down before the maps
  // are asked.
  EXPECT_EQ(h.maps.paths.size(), 2u);
}

TEST(DailyChallengeControllerTest, CalendarPopupShowsTheMonthsInView) {
  DailyHarness h;
  h.daily.RequestShowPoupDailyChallenge();
  h.daily.RequestShowDailyChallengeResultPopup();
  // Both requests open the same popup type, hence two equal entries.
  EXPECT_EQ(h.popups.shown, std::vector<PopupType>(2, PopupType::Popup_DailyChallenge));
  ASSERT_EQ(h.daily.ListDataChallengeMonth().size(), 2u);
  EXPECT_EQ(h.daily.ListDataChallengeMonth()[1]->IndexMonth, 3);
  h.daily.RequestHidePopupDailyChallenge();
  EXPECT_EQ(h.popups.hidden, std::vector<bool>{true});
}

TEST(DailyChallengeControllerTest, NextDateComesFromTheCalendar) {
  DailyHarness h;
  LocalDateTime next;
  h.daily.RequestGetNextDate({2026, 3, 10}, [&](LocalDateTime d) { next = d; });
  EXPECT_EQ(next, (LocalDateTime{2026, 3, 11}));
}

}  // namespace
}  // namespace spider
