/*
 * Covers the end of a deal: offering and running auto complete, computing the bonus, keeping best
 * results and stage stars, and the steps after a win. The rule tests set figures straight on a
 * GameModel and read what it returns and stores. The win tests load a board one move from the end,
 * make that move and check what reached popups, events, sound and preferences. A model writes to
 * the preferences object it was given, so a second model over the same object sees what the first
 * one saved.
 */
#include <gtest/gtest.h>

#include <climits>

#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

// Three cards and ten make the thirteen of the last run, the seven others being away already.
const char* kReadyToFinish = "0: Ks Qs Js\n1: Ts 9s 8s 7s 6s 5s 4s 3s 2s As\nF: s s s s s s s";

TEST(AutoComplete, IsOfferedOnlyForSortedSingleSuitPilesWithAnEmptyStock) {
  struct Case {
    const char* name;
    const char* board;
    bool offered;
  };
  const Case cases[] = {
      {"sortedRuns", kReadyToFinish, true},
      {"notFromAKing", "0: 9s 8s\n1: 5h", true},
      {"faceDownCard", "0: #Ks Qs Js\n1: Ts 9s", false},
      {"mixedSuits", "0: Ks Qh Js", false},
      {"cardInStock", "0: Ks Qs\nS: 2c", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    h.Load(c.board);
    int raised = 0;
    h.controller.OnActiveAutoComplete.Connect([&] { ++raised; });
    // Called twice on purpose: the offer stays active, but the signal goes out just once for the
    // deal.
    h.controller.RecheckActiveAutoComplete();
    h.controller.RecheckActiveAutoComplete();
    EXPECT_EQ(h.model.ActiveAutoComplete, c.offered);
    EXPECT_EQ(raised, c.offered ? 1 : 0) << "offered once a deal";
  }
  GameHarness off;
  off.model.ChangeAutoComplete(false);
  off.Load(kReadyToFinish);
  off.controller.RecheckActiveAutoComplete();
  EXPECT_FALSE(off.model.ActiveAutoComplete);
}

TEST(AutoComplete, MovesPilesUntilTheDealIsWon) {
  GameHarness h;
  h.Load(kReadyToFinish);
  h.controller.RecheckActiveAutoComplete();
  h.actions.PressAutoComplete();
  h.Settle();
  EXPECT_TRUE(h.model.IsWinGame()) << h.Board();
  EXPECT_FALSE(h.model.UsingAutoComplete || h.model.ActiveAutoComplete);
  EXPECT_EQ(h.model.deskData.ListFoundation.size(), 8u);
  EXPECT_EQ(h.celebration.started, 1);
}

TEST(AutoComplete, StopsAndGivesInputBackWhenItCannotGoOn) {
  struct Case {
    const char* name;
    const char* board;
  };
  // In the first case 5s has no six to go to and only empty piles remain. In the second Jh can go
  // onto Qs, but the pile then mixes suits and no run can be completed.
  const Case cases[] = {
      {"onlyAnEmptyPileToGoTo", "0: 5s 4s\n1: 9h"},
      {"endsWithoutAWin", "0: Ks Qs\n1: Jh Th"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    h.Load(c.board);
    h.controller.RecheckActiveAutoComplete();
    ASSERT_TRUE(h.model.ActiveAutoComplete);
    h.actions.PressAutoComplete();
    h.Settle();
    EXPECT_FALSE(h.model.UsingAutoComplete || h.model.ActiveAutoComplete);
    EXPECT_TRUE(h.board.inputEnabled && h.controller.IsCanHint() && h.controller.IsCanRedo());
    EXPECT_FALSE(h.model.IsWinGame());
  }
}

TEST(Bonus, FollowsTheFormulaInSinglePrecision) {
  struct Case {
    int32_t average, moves;
    double time;
    int32_t bonus;
  };
  // The results fit (2a / (t + 2a) + 1) x (1000 - m), with a the average, t the time and m the
  // moves. With a at 0 the factor is 1, so 240 moves give 760 and 999 give 1; at 1500 the product
  // is negative and the result stops at 0.
  const Case cases[] = {
      {0, 240, 300, 760},    {0, 999, 10, 1},    {0, 1000, 10, 0}, {0, 1500, 10, 0},
      {0, 240, 0, 0},        // 0 / 0: not a number
      {10, 240, 0, 1520},    // (20 / 20 + 1) x 760
      {10, 240, -20, 0},     // division by zero: infinity, lowest int, then not below 0
      {50, 100, 100, 1350},  // (100 / 200 + 1) x 900
  };
  for (const auto& c : cases) {
    MemoryPreferences prefs;
    GameModel model(prefs, {});
    model.averageMoveOfTool = c.average;
    model.MyResult.Moves = c.moves;
    model.MyResult.Time = c.time;
    EXPECT_EQ(model.CaculateBonusScore(), c.bonus) << c.average << " " << c.moves << " " << c.time;
  }
}

TEST(BestResult, PrefersScoreThenFewerMovesThenLessTime) {
  MemoryPreferences prefs;
  GameModel model(prefs, {});
  model.MyResult = {1260, 300, 240, 3, 1};
  EXPECT_TRUE(model.SaveHighestResult());
  // Undo and hint counts are saved as 0, so they play no part in which result is best.
  EXPECT_EQ(model.highestResult, (ResultData{1260, 300, 240, 0, 0}));
  EXPECT_EQ(prefs.GetString("Key_Highest_Result", ""),
            R"({"PlayScore":1260,"Time":300.0,"Moves":240,"Undo":0,"Hint":0})");

  model.MyResult = {1260, 299.5, 241, 0, 0};
  EXPECT_FALSE(model.SaveHighestResult()) << "one move more, even if faster";
  model.MyResult = {1260, 299.5, 240, 0, 0};
  EXPECT_TRUE(model.SaveHighestResult());

  GameModel reloaded(prefs, {});
  EXPECT_EQ(reloaded.highestResult.Time, 299.5);
  prefs.SetString("Key_Highest_Result", "{broken");
  // Text that cannot be parsed yields an empty result instead of an exception.
  EXPECT_EQ(GameModel(prefs, {}).highestResult, ResultData{});
}

TEST(StageEnd, EarnsStarsByTimeLeftAndKeepsTheBestWholeSeconds) {
  struct Case {
    double time;
    int32_t stars;
  };
  // Three sets of one suit: (3 x 2 + 1 x 4) x 60 = 600 seconds.
  for (const auto& c : {Case{100, 3}, Case{300, 2}, Case{301, 1}}) {
    MemoryPreferences prefs;
    GameModel model(prefs, {});
    model.gameState.ChangeToStage(7, StageModel{1, 3});
    // The list is too short for stage 7, so EndStage has to grow it to 8 entries; stages 3 to 6 in
    // between stay at their defaults.
    model.stageBestScore.resize(3);
    EXPECT_TRUE(model.EndStage(7, c.time));
    ASSERT_EQ(model.stageBestScore.size(), 8u);
    // With exactly half of the 600 seconds left there are still two stars; one second less leaves
    // one.
    EXPECT_EQ(model.stageBestScore[7].star, c.stars) << c.time;
    for (int s = 3; s < 7; ++s) EXPECT_EQ(model.stageBestScore[s], Stage{});
  }
  MemoryPreferences prefs;
  GameModel model(prefs, {});
  model.gameState.ChangeToStage(0, StageModel{1, 3});
  // The fraction is dropped, 250.9 to 250. The later 400 seconds would earn fewer stars, yet
  // neither the stored time nor the two stars change.
  EXPECT_TRUE(model.EndStage(0, 250.9));
  EXPECT_EQ(model.GetStageBestScore(0), 250);
  EXPECT_FALSE(model.EndStage(0, 400));
  EXPECT_EQ(model.GetStageBestScore(0), 250);
  EXPECT_EQ(model.stageBestScore[0].star, 2) << "stars never go down";
  // Stage 5 is past the end of the list, which reads as -1, no result.
  EXPECT_EQ(model.GetStageBestScore(5), -1);
}

// The last move of a deal: the 9 of spades completes the last run.
const char* kOneMoveToWin = "0: Ks Qs Js Ts\n1: 9s 8s 7s 6s 5s 4s 3s 2s As\nF: s s s s s s s";

TEST(WinSequence, ClassicDealInItsOrder) {
  GameHarness h;
  h.Load(kOneMoveToWin);
  // One move short of 240, since the winning drop counts too. The time must not be 0: with an
  // average of 0 the bonus would divide 0 by 0 and come out as 0.
  h.model.MyResult = {500, 300, 239, 2, 1};
  h.model.highestResult = {100, 50, 10, 0, 0};
  std::vector<std::string> order;
  h.controller.OnEndGame.Connect([&] { order.push_back("end"); });
  h.controller.OnBlockPannel.Connect([&](bool block) { order.push_back(block ? "block" : "unblock"); });

  ASSERT_TRUE(h.Drop(h.CardOn(1, "9s"), 0));
  EXPECT_EQ(order, (std::vector<std::string>{"end", "block"}));
  EXPECT_EQ(h.model.totalDealWin(), 1);
  EXPECT_EQ(h.preferences.GetInt("KEY_TOTALDEALWINING", 0), 1);
  EXPECT_EQ(h.application.wonSuits, (std::vector<int32_t>{1}));
  // 239 moves + this one: bonus 760; 500 + the completed run's points + 760.
  EXPECT_EQ(h.model.bonusScore, 760);
  EXPECT_EQ(h.model.finalScore, 500 + h.model.Settings().AmountScorePack + 760);
  EXPECT_EQ(h.model.MyResult.PlayScore, h.model.finalScore);
  EXPECT_EQ(h.model.TotalWinningStreak, 1);
  EXPECT_FALSE(h.controller.IsCanRedo());

  ASSERT_EQ(h.popups.results.size(), 1u);
  EXPECT_EQ(h.popups.results[0].best, (ResultData{100, 50, 10, 0, 0})) << "the screen gets the old best";
  EXPECT_EQ(h.model.highestResult.PlayScore, h.model.finalScore);
  EXPECT_EQ(h.model.timeDealInDay(), 1);
  ASSERT_FALSE(h.events.events.empty());
  EXPECT_EQ(h.events.events.back().first, "gamplay_win");
  EXPECT_EQ(h.sound.played.back(), TypeSound::cinematic_win);
}

// Keeps the unlocked dates and ignores the other two requests.
struct RecordingDaily : IDailyChallenge {
  void RequestUnlockDataDailyChallenge(const LocalDateTime& date) override { unlocked.push_back(date); }
  void RequestGetNextDate(const LocalDateTime&, const std::function<void(LocalDateTime)>&) override {}
  void RequestLoadGamePlayDailyChallenge(const LocalDateTime&, bool) override {}
  std::vector<LocalDateTime> unlocked;
};

TEST(WinSequence, StageAndDailyDeals) {
  {
    SCOPED_TRACE("stage");
    GameHarness h;
    h.Load(kOneMoveToWin);
    h.model.gameState.ChangeToStage(2, StageModel{1, 3});
    // 100 of 600 seconds earn three stars, and the list has to grow to three entries to reach
    // index 2.
    h.model.MyResult.Time = 100;
    ASSERT_TRUE(h.Drop(h.CardOn(1, "9s"), 0));
    EXPECT_EQ(h.popups.stageResults, 1);
    EXPECT_TRUE(h.popups.results.empty());
    ASSERT_EQ(h.model.stageBestScore.size(), 3u);
    EXPECT_EQ(h.model.stageBestScore[2], (Stage{100, 3}));
    EXPECT_EQ(h.model.TotalWinningStreak, 0) << "stages do not count in the streaks";
    EXPECT_TRUE(h.application.saves.empty()) << "a new best is saved with the next save";
  }
  {
    SCOPED_TRACE("daily");
    GameHarness h;
    RecordingDaily daily;
    ControllerPorts ports = h.Ports();
    ports.daily = &daily;
    // This second controller works on the harness's model but reports to the recording daily port.
    GameController controller(h.model, ports);
    h.Load(kOneMoveToWin);
    h.model.gameState.ChangeToDailyChallenge();
    h.model.gameState._DateTimeSelected = TicksFromDateTime({2026, 12, 3});
    // The card is moved first and the pack check follows, because the run on pile 0 is complete
    // only after the move.
    controller.RequestMoveCardToNewPile(h.CardOn(1, "9s"), 0, false, nullptr, nullptr);
    controller.RequestCheckPackCard(0, nullptr);
    h.Settle();
    ASSERT_EQ(daily.unlocked.size(), 1u);
    EXPECT_EQ(daily.unlocked[0], (LocalDateTime{2026, 12, 3}));
    ASSERT_EQ(h.popups.results.size(), 1u);
    EXPECT_TRUE(h.popups.results[0].isDailyChallenge);
    EXPECT_EQ(h.model.TotalWinningStreak, 0);
  }
}

}  // namespace
}  // namespace spider
