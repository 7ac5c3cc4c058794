/*
 * Tests how the controller depends on the ports it is given, and that work left over from one
 * board or game never touches another. Some ports are required and checked on construction, others
 * may be null and their step is skipped. Delayed calls belong to an owner and are cancelled when a
 * board is loaded, while flight completions can still arrive late and must then do nothing. Two
 * full games side by side show that no state is shared.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

TEST(ControllerPorts, AControllerWithoutARequiredPortIsRefusedByName) {
  MemoryPreferences preferences;
  GameModel model(preferences, SettingConfigManager{});
  InstantPorts instant;
  // A copy of the port set: the nulls written here do not reach the set that is asked for again at
  // the end.
  ControllerPorts ports = instant.Ports();
  ports.sound = nullptr;
  ports.scheduler = nullptr;
  try {
    GameController controller(model, ports);
    // Reached only if the constructor accepted the nulls. The catch block then does not run, so
    // without this line the test would pass.
    FAIL() << "made without sound and scheduler";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "GameController needs these ports: sound, scheduler");
  }
  EXPECT_EQ(instant.Ports().MissingRequired(), "");
}

TEST(ControllerPorts, WithoutACelebrationAWinGoesStraightToItsResult) {
  GameHarness h;
  ControllerPorts ports = h.Ports();
  ports.celebration = nullptr;
  ports.tutorial = nullptr;
  GameController controller(h.model, ports);
  h.model.backupDeckData = DeckData();
  h.model.ReplaceDeckData(DeckData(), true);  // no card anywhere: a won board
  // The result must appear within this call: the scheduler is not run before the popup is counted.
  controller.RequestCheckCompletedGame();
  EXPECT_EQ(h.popups.results.size(), 1u);
}

TEST(ControllerDelays, APendingReshuffleNeverRunsOnTheNextBoard) {
  GameHarness h;
  h.Load(test::kHopelessBoard);
  h.controller.RequestShuffling(false);
  // The shuffle's cards land, the board is still stuck: the re-shuffle waits its half flight.
  h.scheduler.AdvanceBy(2 * h.model.Settings().TimeMoveCard);
  // The one pending call is the re-shuffle of the old board, the call that must not survive the
  // load below.
  ASSERT_EQ(h.scheduler.Pending(), 1u);
  const size_t historyBefore = h.model.gameState.moveHistory.size();

  h.Load("0: 9d 5s\n1: 8c 6h");
  const std::string loaded = h.Board();
  EXPECT_EQ(h.scheduler.Pending(), 0u) << "the controller's calls are cancelled with the board";
  // Runs whatever might still be waiting. Any leftover re-shuffle would show as a changed board or
  // a new history record.
  h.Settle();
  EXPECT_EQ(h.Board(), loaded);
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
  // Shows that the shuffling had not run on through many rounds before the load.
  EXPECT_LT(historyBefore, 3u);
}

TEST(ControllerDelays, AFlightOfTheOldBoardLandingLateChangesNothing) {
  // A board whose flights are kept, to land after the load.
  struct HeldBoard : InstantBoardView {
    // Keeps the completion instead of running it; the other flights still land at once, as in the
    // base class.
    void FlyRunToFoundation(int32_t, int32_t, Action onLanded) override { held.push_back(onLanded); }
    std::vector<Action> held;
  } board;
  GameHarness h;
  ControllerPorts ports = h.Ports();
  ports.board = &board;
  GameController controller(h.model, ports);
  h.Load("0: 3c\n1: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As");
  controller.RequestCheckPackCard(1, nullptr);
  ASSERT_EQ(board.held.size(), 1u);
  h.Load("0: 5s\n1: 6h");
  const std::string loaded = h.Board();
  // The old board's run lands now. Taken as valid, it would store a run and score for a board that
  // never had one.
  board.held[0]();
  EXPECT_EQ(h.Board(), loaded);
  EXPECT_EQ(h.model.MyResult.PlayScore, 0);
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
}

// Nothing of a game is reached through a static: two play side by side without meeting.
TEST(TwoGames, PlaySideBySideWithoutInterfering) {
  // Each harness has its own model, scheduler and flights, so advancing a must leave b exactly
  // where it was.
  test::DeferredHarness a, b;
  a.Load("0: #9d 5s\n1: 6s");
  b.Load("0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\n2: 3c");
  ASSERT_TRUE(a.actions.DropCard(a.CardOn(0, "5s"), {1}));
  ASSERT_TRUE(b.actions.DropCard(b.CardOn(1, "As"), {0}));
  ASSERT_TRUE(a.scheduler.RunUntilIdle());
  EXPECT_EQ(b.deferred.InFlight(), 0u) << "a's frame started no flight of b";
  EXPECT_FALSE(b.InputOn()) << "b's move is still to fly";
  a.deferred.Land(0);
  EXPECT_TRUE(a.InputOn());
  EXPECT_FALSE(b.InputOn());
  b.LandEverything();
  a.Load("0: 5s\n1: 6h");  // a new board for a cancels nothing of b
  EXPECT_EQ(b.model.deskData.ListFoundation[0].ListCard.size(), 13u);
  EXPECT_EQ(a.model.MyResult.PlayScore, 0);
  // Only b completed a run, so only b scores, even though a loaded a new board in between.
  EXPECT_EQ(b.model.MyResult.PlayScore, b.model.Settings().AmountScorePack);
  EXPECT_TRUE(b.InputOn() && b.ItemsOn());
}

TEST(ManualScheduler, CancelledCallsNeverRunAndLetGoOfWhatTheyHold) {
  ManualScheduler scheduler;
  int calls = 0;
  auto held = std::make_shared<int>(0);
  // Only the addresses matter, as owner keys; the equal values show that owners are told apart by
  // identity.
  const int me = 0, other = 0;
  scheduler.DelayCall(0, [&, held] { ++calls; }, &me);
  const DelayId second = scheduler.DelayCall(1, [&, held] { ++calls; }, &other);
  scheduler.DelayCall(2, [&] { ++calls; }, &other);
  scheduler.CancelOwner(&me);
  scheduler.Cancel(second);
  // Counted before anything runs: cancelling must destroy the stored calls at once, bringing the
  // count from 3 back to 1, and not wait until they fall due.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(scheduler.RunUntilIdle());
  // Only the third call is left. It shares its owner with the second, so cancelling by id spares
  // the owner's other calls.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace spider
