// Every action of the rules over a board whose flights land only when the test says, with
// what the player could do at each step in between.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace spider {
namespace {

using test::DeferredBoardView;
using test::DeferredHarness;
using Kind = DeferredBoardView::Kind;

// What the player can reach in one snapshot: a request that changes any of it got in.
std::string Snapshot(const DeferredHarness& h) {
  const ResultData& r = h.model.MyResult;
  // The board text alone would miss a request that was accepted but has not moved anything yet, so
  // flights, delayed calls, counters and shown hints are part of the text as well.
  return h.Board() + "|history " + std::to_string(h.model.gameState.moveHistory.size()) + "|moves " +
         std::to_string(r.Moves) + " undo " + std::to_string(r.Undo) + " hint " + std::to_string(r.Hint) +
         "|in the air " + std::to_string(h.deferred.InFlight()) + "|delayed " +
         std::to_string(h.scheduler.Pending()) + "|hints " + std::to_string(h.deferred.hints.size());
}

// Input and the buttons are off, and no request of the player gets through: every card is
// dragged to every pile and tapped, the stock, undo, hint and auto-complete are pressed.
void ExpectLocked(DeferredHarness& h, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_FALSE(h.InputOn());
  EXPECT_FALSE(h.ItemsOn());
  const std::string before = Snapshot(h);
  // This includes dropping a card on the pile it already lies on and tapping cards that are face
  // down; -1 is the answer of a tap that found no pile.
  for (const auto& [id, card] : h.model.dicCard) {
    for (int32_t pile = 0; pile < h.model.GetTotalPile(); ++pile) EXPECT_FALSE(h.actions.DropCard(id, {pile}));
    EXPECT_EQ(h.actions.TapCard(id), -1);
  }
  EXPECT_TRUE(h.actions.TapStock().empty());
  // These three return nothing, so only the comparison of the snapshots can tell whether one of
  // them was accepted.
  h.actions.PressUndo();
  h.actions.PressHint();
  h.actions.PressAutoComplete();
  EXPECT_EQ(Snapshot(h), before) << "a request got in";
}

void ExpectFree(const DeferredHarness& h, const std::string& when) {
  EXPECT_TRUE(h.InputOn()) << when;
  EXPECT_TRUE(h.ItemsOn()) << when;
}

// Runs the delayed calls due: the flights they start are then in the air.
void Tick(DeferredHarness& h) { ASSERT_TRUE(h.scheduler.RunUntilIdle()); }

TEST(DeferredProtocol, AMoveKeepsInputOffUntilItHasLandedAndTurnedUpTheCard) {
  enum class How { Drop, Tap };
  for (How how : {How::Drop, How::Tap}) {
    SCOPED_TRACE(how == How::Drop ? "drop" : "tap");
    DeferredHarness h;
    // A "#" marks a face-down card, and the last card of a line is the top of its pile. Moving 5s
    // onto 6s uncovers the 9d, which must then be turned up.
    h.Load("0: #9d 5s\n1: 6s\n2: Kh");
    const int32_t five = h.CardOn(0, "5s");
    if (how == How::Drop)
      ASSERT_TRUE(h.actions.DropCard(five, {1}));
    else
      ASSERT_EQ(h.actions.TapCard(five), 1);
    ExpectLocked(h, "accepted, the flight starts next frame");
    Tick(h);
    ASSERT_EQ(h.deferred.InFlight(), 1u);
    EXPECT_EQ(h.deferred.At(0).kind, Kind::ToPile);
    // The model has already taken 5s off pile 0 at this point, so back() is the 9d; it has to stay
    // closed until the flight ends.
    EXPECT_FALSE(h.model.deskData.ListPile[0].ListCardInPile.back()->IsOpen()) << "turned up before landing";
    ExpectLocked(h, "in the air");
    h.deferred.Land(0);
    EXPECT_TRUE(h.model.deskData.ListPile[0].ListCardInPile.back()->IsOpen());
    ExpectFree(h, "landed");
  }
}

TEST(DeferredProtocol, AMoveThatCompletesARunStaysLockedUntilTheRunHasLeft) {
  DeferredHarness h;
  // Pile 0 lacks only the Ace for a run from King to Ace. The face-down 3c under it keeps the pile
  // from becoming empty when the run leaves.
  h.Load("0: #3c Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As");
  ASSERT_TRUE(h.actions.DropCard(h.CardOn(1, "As"), {0}));
  Tick(h);
  // Landing the move starts the flight of the run within the same call, without a Tick in between.
  // The lock must pass from one flight to the next with no gap in which the player could act.
  h.deferred.Land(0);
  ASSERT_EQ(h.deferred.InFlight(), 1u);
  EXPECT_EQ(h.deferred.At(0).kind, Kind::RunToFoundation);
  ExpectLocked(h, "the move has landed, the run flies");
  h.deferred.Land(0);
  EXPECT_EQ(h.model.deskData.ListFoundation[0].ListCard.size(), 13u);
  ExpectFree(h, "the run has left");
}

// A board whose first dealt card completes a run on pile 0.
constexpr const char* kDealCompletesARun =
    "0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: 9h\n2: 9h\n3: 9h\n4: 9h\n5: 9h\n6: 9h\n7: 9h\n8: 9h\n9: 9h\n"
    "S: As 2d 3d 4d 5d 6d 7d 8d 9d Td";

TEST(DeferredProtocol, ADealWhoseFirstCardCompletesARunStaysLockedUntilTheWholeRowHasLanded) {
  DeferredHarness h;
  h.Load(kDealCompletesARun);
  // One card for each of the ten piles. They are taken from the stock at once, but their flights
  // start only with the next Tick.
  ASSERT_EQ(h.actions.TapStock().size(), 10u);
  ExpectLocked(h, "dealt, nothing flies yet");
  Tick(h);
  ASSERT_EQ(h.deferred.InFlight(), 10u);
  h.deferred.Land(0);  // the Ace onto pile 0
  // Still ten: the Ace has landed, which leaves nine cards, and the run it completed has taken off
  // as the newest flight, at index 9.
  ASSERT_EQ(h.deferred.InFlight(), 10u);
  EXPECT_EQ(h.deferred.At(9).kind, Kind::RunToFoundation);
  // The run leaves before the rest of the row is down, so the end of the run's flight alone must
  // not unlock the board.
  h.deferred.LandNewest();
  EXPECT_EQ(h.model.deskData.ListFoundation[0].ListCard.size(), 13u);
  ExpectLocked(h, "the run has left, nine cards still fly");
  // The rest land newest first: the row's last card is not the last to land.
  while (h.deferred.InFlight() > 1) {
    h.deferred.LandNewest();
    ExpectLocked(h, std::to_string(h.deferred.InFlight()) + " cards in the air");
  }
  h.deferred.Land(0);
  ExpectFree(h, "the row has landed");
}

TEST(DeferredProtocol, ARunCompletedByTheLastCardToLandKeepsTheLockUntilItHasLeft) {
  DeferredHarness h;
  h.Load(kDealCompletesARun);
  h.actions.TapStock();
  Tick(h);
  // Flights are kept in the order they started and the Ace for pile 0 went first, so landing the
  // newest nine times leaves just the Ace at index 0.
  for (int i = 0; i < 9; ++i) h.deferred.LandNewest();  // every card but the Ace
  ExpectLocked(h, "the Ace still flies");
  h.deferred.Land(0);
  // The last card of the row is down, yet its landing started one more flight. Letting go of the
  // deal's lock must not free the board while the run is still flying.
  ASSERT_EQ(h.deferred.InFlight(), 1u);
  ExpectLocked(h, "the row has landed, its run flies");
  h.deferred.Land(0);
  ExpectFree(h, "done");
}

// A completed run and the move that completed it are separate history entries, so one press takes
// back two of them, the run first. A deal is one entry and flies back to the stock as a single
// flight.
TEST(DeferredProtocol, EachKindOfUndoKeepsInputOffUntilItsLastFlight) {
  struct Case {
    const char* name;
    const char* board;
    std::function<void(DeferredHarness&)> play;  // the action to take back
    std::vector<Kind> flights;                    // of the undo, in the order they start
  };
  const Case cases[] = {
      {"move", "0: #9d 5s\n1: 6s",
       [](DeferredHarness& h) { h.actions.DropCard(h.CardOn(0, "5s"), {1}); },
       {Kind::ToPile}},
      {"deal", "0: 9s\n1: 9s\n2: 9s\n3: 9s\n4: 9s\n5: 9s\n6: 9s\n7: 9s\n8: 9s\n9: 9s\nS: Ah 2h 3h 4h 5h 6h 7h 8h 9h Th",
       [](DeferredHarness& h) { h.actions.TapStock(); },
       {Kind::ToStock}},
      {"completed run and its move", "0: #3c Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As",
       [](DeferredHarness& h) { h.actions.DropCard(h.CardOn(1, "As"), {0}); },
       {Kind::RunToPile, Kind::ToPile}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeferredHarness h;
    h.Load(c.board);
    c.play(h);
    // The action has to be over before its history is counted and undo is pressed, because a press
    // during a flight is refused.
    h.LandEverything();
    const size_t history = h.model.gameState.moveHistory.size();
    ExpectFree(h, "before the undo");
    h.actions.PressUndo();
    // Each flight needs its own Tick, also the second one of a chain. The check before the Tick
    // covers the moment when the previous flight has landed and the next has not started.
    for (Kind kind : c.flights) {
      ExpectLocked(h, "undoing");
      Tick(h);
      ASSERT_EQ(h.deferred.InFlight(), 1u);
      EXPECT_EQ(h.deferred.At(0).kind, kind);
      ExpectLocked(h, "undo in the air");
      h.deferred.Land(0);
    }
    // One more Tick shows that nothing else was waiting to fly.
    Tick(h);
    EXPECT_EQ(h.deferred.InFlight(), 0u);
    ExpectFree(h, "undone");
    // Each flight of the undo stands for one history entry: the deal removes one, the completed
    // run with its move removes two.
    EXPECT_EQ(h.model.gameState.moveHistory.size(), history - c.flights.size());
  }
}

TEST(DeferredProtocol, AShuffleEndsWhenItsTimeIsUpAndItsCardsHaveLandedWhicheverIsLast) {
  // The time a shuffle takes according to the default settings; the second test on shuffles uses
  // the same value.
  const float flight = 2 * SettingConfigManager{}.TimeMoveCard;
  for (bool timeFirst : {true, false}) {
    SCOPED_TRACE(timeFirst ? "time up first" : "cards landed first");
    DeferredHarness h;
    // Only piles 0 and 1 hold a card beneath another one, 9s and 8h, and a shuffle takes no top
    // cards, so these two are all it can move.
    h.Load("0: 9s 5d\n1: 8h 4c\n2: Kh\n3: Kh\n4: Kh\n5: Kh\n6: Kh\n7: Kh\n8: Kh\n9: Kh");
    h.controller.RequestShuffling(false);
    ASSERT_GT(h.deferred.InFlight(), 0u);
    ExpectLocked(h, "shuffled cards in the air");
    if (timeFirst) {
      // Advances the clock without landing any flight, so time and landings can be finished in
      // either order.
      h.scheduler.AdvanceBy(flight);
      ExpectLocked(h, "time is up, cards still fly");
      h.deferred.LandAll();
    } else {
      h.deferred.LandAll();
      ExpectLocked(h, "cards landed, time not up");
      h.scheduler.AdvanceBy(flight);
    }
    h.LandEverything();  // any re-shuffle of a board left stuck
    ExpectFree(h, "shuffle over");
  }
}

TEST(DeferredProtocol, AnAutomaticReshuffleAndItsUndoKeepInputOffThroughTheirWaits) {
  const float flight = 2 * SettingConfigManager{}.TimeMoveCard;
  DeferredHarness h;
  h.Load(test::kHopelessBoard);
  h.controller.RequestShuffling(false);
  // Both halves of the first shuffle are finished here, landings and time, so the one pending call
  // below is the wait before the automatic shuffle.
  h.deferred.LandAll();
  h.scheduler.AdvanceBy(flight);
  ASSERT_EQ(h.scheduler.Pending(), 1u) << "the re-shuffle waits";
  ExpectLocked(h, "waiting to re-shuffle");
  h.LandEverything();
  ExpectFree(h, "every re-shuffle done");
  const auto& history = h.model.gameState.moveHistory;
  // At least two entries: the requested shuffle and one automatic shuffle after it.
  ASSERT_GE(history.size(), 2u);
  ASSERT_TRUE(history.back().IsReshuffling);

  // Undo of the newest automatic re-shuffle goes back through the shuffles before it.
  h.actions.PressUndo();
  // Undoing alternates between flights and short waits, and the lock must hold in both. Each step
  // lands one flight or moves the clock by 0.05; the limit of 200 steps stops the loop if the
  // history does not shrink.
  for (int step = 0; step < 200 && !h.model.gameState.moveHistory.empty(); ++step) {
    ExpectLocked(h, "undoing the shuffles, step " + std::to_string(step));
    if (h.deferred.InFlight())
      h.deferred.LandNewest();
    else
      h.scheduler.AdvanceBy(0.05);
  }
  // The history can be empty while the last cards are still on their way back, so these are landed
  // before the board is expected to be free.
  h.LandEverything();
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
  ExpectFree(h, "all shuffles undone");
}

TEST(DeferredProtocol, AutoCompleteAndTheWinKeepInputOffToTheEnd) {
  DeferredHarness h;
  // Seven runs are already on the foundations, and the two piles hold the thirteen cards of the
  // eighth, K to J and T to A.
  h.Load("0: Ks Qs Js\n1: Ts 9s 8s 7s 6s 5s 4s 3s 2s As\nF: s s s s s s s");
  // Auto-complete must be marked as available first; the assertion below makes sure that pressing
  // the button is not a refused request.
  h.controller.RecheckActiveAutoComplete();
  ASSERT_TRUE(h.model.ActiveAutoComplete);
  h.actions.PressAutoComplete();
  ExpectLocked(h, "auto-complete pressed");
  for (int step = 0; step < 50 && !h.model.IsWinGame(); ++step) {
    Tick(h);
    ExpectLocked(h, "auto-complete step " + std::to_string(step));
    // A step may have no flight, for example when only a delayed call was due, so landing is
    // conditional. The loop is limited to 50 steps and the win is asserted after it.
    if (h.deferred.InFlight()) h.deferred.Land(0);
  }
  ASSERT_TRUE(h.model.IsWinGame());
  // Find gives the index of the flight: the celebration is at 0, so no card flies ahead of it.
  ASSERT_EQ(h.deferred.Find(Kind::Celebration), 0);
  EXPECT_TRUE(h.popups.results.empty()) << "the result waits for the celebration";
  ExpectLocked(h, "celebrating");
  h.deferred.Land(0);
  EXPECT_EQ(h.popups.results.size(), 1u);
  ExpectLocked(h, "a won board stays locked");
  // Winning does not release the lock by itself; loading the next board does.
  h.Load("0: 5s\n1: 6h");
  ExpectFree(h, "the next deal");
}

TEST(DeferredProtocol, AFlightWhoseCompletionIsLostDoesNotLockTheBoardForGood) {
  DeferredHarness h;
  h.Load("0: #9d 5s\n1: 6s");
  h.actions.DropCard(h.CardOn(0, "5s"), {1});
  Tick(h);
  // The completion is not going to be called, yet the board must be free at once. The lock
  // therefore has to go away together with the completion and cannot depend on it being run.
  h.deferred.Lose(0);
  ExpectFree(h, "the lost flight's lock was let go with it");
}

TEST(DeferredProtocol, TearingTheBoardDownLandsEveryFlight) {
  DeferredHarness h;
  h.Load(kDealCompletesARun);
  h.actions.TapStock();
  Tick(h);
  // Called with all ten cards in the air. The Ace lands and starts the flight of the run in the
  // middle of the teardown, so flights that begin during it must be landed too; the thirteen cards
  // on the foundation show that they were.
  h.deferred.ClearCardViews();
  EXPECT_EQ(h.deferred.InFlight(), 0u);
  ExpectFree(h, "torn down");
  EXPECT_EQ(h.model.deskData.ListFoundation[0].ListCard.size(), 13u);
}

}  // namespace
}  // namespace spider
