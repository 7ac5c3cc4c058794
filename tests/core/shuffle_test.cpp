/*
 * Checks what happens when no move is left: when a shuffle is offered, how it is paid for or
 * declined, and which rules the shuffle itself keeps. The tests press the buttons by calling the
 * callbacks stored with the recorded popups and then let the harness settle, so that waits and
 * flights are over before the result is read. The shuffle is tested on many random but repeatable
 * boards, by comparing its plan with a copy of the board taken before and then undoing everything.
 * The last test follows a board that no shuffle can help.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/random_source.h"
#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

// Nothing moves between piles, no pile is empty: each pile a face-down Queen under a King.
std::string StuckBoard(const std::string& stock = "") {
  // A King can go on no other card and the closed Queens are out of play, so the stock passed in
  // is the only thing that could help.
  std::string board;
  for (int p = 0; p < 10; ++p) board += std::to_string(p) + ": #Qd Kh\n";
  return board + (stock.empty() ? "" : "S: " + stock + "\n");
}

// Plays the given popup's "yes".
void Accept(GameHarness& h, PopupType type) {
  const auto* shown = h.popups.Last(type);
  // A fatal failure in a helper leaves only the helper. The callers therefore wrap the call in
  // ASSERT_NO_FATAL_FAILURE, which ends the test as well.
  ASSERT_TRUE(shown && shown->data.onYes) << "no popup " << static_cast<int>(type);
  shown->data.onYes();
  h.Settle();
}

TEST(StuckWatcher, OffersAShuffleOnlyWhenNothingCanHelp) {
  struct Case {
    const char* name;
    std::string board;
    bool stuck;
  };
  // Ten stock cards make a full row, one for each pile, and count as help; a single card does not.
  // In "aMoveLeft" the 5s can go on the 6h although the suits differ. The empty board has nothing
  // to move and yet is not stuck.
  const Case cases[] = {
      {"tenStockCards", StuckBoard("2c 3c 4c 5c 6c 7c 8c 9c Tc Jc"), false},
      {"oneStockCard", StuckBoard("2c"), true},
      {"noStock", StuckBoard(), true},
      {"aMoveLeft", "0: 5s\n1: 6h\n2: Kh\n3: Kh\n4: Kh\n5: Kh\n6: Kh\n7: Kh\n8: Kh\n9: Kh", false},
      {"emptyBoard", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    h.Load(c.board);
    h.controller.RecheckStuck(false);
    EXPECT_EQ(!h.popups.shown.empty(), c.stuck);
  }
}

TEST(ShuffleOffer, PaysAMagicStickWhenThePlayerHasOne) {
  GameHarness h;
  h.Load(StuckBoard());
  // Three sticks and one use leave two, which shows that the shuffle is paid for exactly once.
  h.controller.RequestAddItem(ItemName::MAGIC_STICK, 3);
  h.controller.AskToShuffling();
  ASSERT_NO_FATAL_FAILURE(Accept(h, PopupType::Popup_StuckWithMagicStick));
  EXPECT_EQ(h.model.GetItemAmount(ItemName::MAGIC_STICK), 2);
  EXPECT_FALSE(h.controller.LastShufflePlan().empty());
  ASSERT_FALSE(h.model.gameState.moveHistory.empty());
  EXPECT_TRUE(h.model.gameState.moveHistory[0].IsMagicStick);
}

TEST(ShuffleOffer, WithoutSticksAnAdPaysOrTheOfferEnds) {
  {
    SCOPED_TRACE("the ad is watched to the end");
    GameHarness h;
    h.Load(StuckBoard());
    h.controller.AskToShuffling();
    ASSERT_NO_FATAL_FAILURE(Accept(h, PopupType::Popup_StuckWithAds));
    EXPECT_TRUE(h.popups.Last(PopupType::Popup_WaitAds));
    // The waiting popup was shown while the ad ran and has to be taken down again before the
    // player goes on.
    EXPECT_EQ(h.popups.hidden, 1);
    EXPECT_FALSE(h.controller.LastShufflePlan().empty());
  }
  {
    SCOPED_TRACE("no ad to watch");
    GameHarness h;
    h.ads.ready = false;
    h.Load(StuckBoard());
    // Without an ad the shuffle is not paid for, so the board must come out of the offer
    // unchanged; the player only gets a notice.
    const std::string before = h.Board();
    h.controller.AskToShuffling();
    ASSERT_NO_FATAL_FAILURE(Accept(h, PopupType::Popup_StuckWithAds));
    const auto* notice = h.popups.Last(PopupType::Popup_Noti);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->data.text, "TEXT_NO_ADS_TO_VIEW");
    EXPECT_EQ(h.Board(), before);
  }
}

// A deal source that records what it was asked for.
struct FakeDeals : IDealSource {
  std::string GetNameMap(int32_t, int32_t, int32_t, int32_t, int32_t& winRate) override {
    ++classic;
    winRate = -1;
    return "Map_1_0";
  }
  // The test looks at which kind of deal was requested and for which stage, not at the cards, so
  // one King is enough of a board.
  DeckData GenCardByLevel(int32_t stage) override {
    stages.push_back(stage);
    return test::BoardFromText("0: Kh");
  }
  StageModel GetStageModel(int32_t) override { return {}; }
  int classic = 0;
  std::vector<int32_t> stages;
};

TEST(ShuffleOffer, DecliningCountsALossAndStartsTheNextDeal) {
  struct Case {
    const char* name;
    int32_t stage;
    bool daily;
    int losses;
    int classicDeals;
    std::vector<int32_t> stageDeals;
  };
  // A stage of -1 means no stage is being played and a classic deal follows; stage 4 is dealt
  // again as stage 4. Declining in a daily challenge costs nothing: no loss is counted and the
  // winning streak stays at 2.
  const Case cases[] = {
      {"classic", -1, false, 1, 1, {}},
      {"stage", 4, false, 1, 0, {4}},
      {"daily", -1, true, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    FakeDeals deals;
    h.Load(StuckBoard());
    h.model.gameState.stage = c.stage;
    h.model.gameState.isDailyChallenge = c.daily;
    // Starts above zero so that a reset by a counted loss can be told from a streak left alone.
    h.model.TotalWinningStreak = 2;
    // The harness has no deal source; decline through a controller that has one.
    ControllerPorts ports = h.Ports();
    // Only the deal source is replaced. The second controller works on the harness's own model and
    // popups, so the results can be read from the harness.
    ports.deals = &deals;
    GameController controller(h.model, ports);
    controller.AskToShuffling();
    const auto* offer = h.popups.Last(PopupType::Popup_StuckWithAds);
    ASSERT_TRUE(offer && offer->data.onNo);
    offer->data.onNo();
    h.Settle();
    EXPECT_EQ(h.model.TotalLosingStreak, c.losses);
    EXPECT_EQ(h.model.TotalWinningStreak, c.losses ? 0 : 2);
    EXPECT_EQ(deals.classic, c.classicDeals);
    EXPECT_EQ(deals.stages, c.stageDeals);
    bool played = false;
    for (const auto& [name, params] : h.events.events)
      if (name == "ui_action_Play") played = params == EventParams{{"action_mode", "new"}};
    EXPECT_TRUE(played);
  }
}

TEST(Shuffle, KeepsItsRulesAndUndoesExactly) {
  // The fixed seed gives the same 300 boards on every run, so the round number in a failure
  // message is enough to find the board again.
  RandomSource boards(99);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    GameHarness h;
    // Random piles of 0 to 6 cards, the lower ones sometimes face down.
    std::string text;
    static const std::string kRanks = "A23456789TJQK", kSuits = "sdhc";
    for (int p = 0; p < 10; ++p) {
      text += std::to_string(p) + ":";
      // The upper bound of Range is exclusive: Range(0, 7) gives 0 to 6 cards. With count + 1
      // below, anything from no card to the whole pile can be face down.
      const int count = boards.Range(0, 7);
      const int closed = boards.Range(0, count + 1);
      for (int i = 0; i < count; ++i)
        text += std::string(" ") + (i < closed ? "#" : "") + kRanks[boards.Range(0, 13)] + kSuits[boards.Range(0, 4)];
      text += "\n";
    }
    h.Load(text);
    // The controller gets its own seed for each round, so the shuffle can be repeated
    // independently of how the board was built.
    h.controller.Random() = RandomSource(static_cast<uint64_t>(round));
    // The shuffle changes the model's cards in place, so the comparison needs copies of the cards
    // and not only of the piles.
    const DeckData before = h.model.deskData.DeepCopy();
    int sources = 0;
    // A pile can give a card only if it has at least two, because the top card is not taken.
    for (const auto& pile : before.ListPile) sources += pile.Count() >= 2;

    h.controller.RequestShuffling(false);
    // Copied before Settle, because an automatic shuffle would put its own plan in place of this
    // one.
    const std::vector<ShuffData> plan = h.controller.LastShufflePlan();  // before any re-shuffle
    h.Settle();
    // One card for each pile that can give one, and five at most: three such piles allow up to
    // three moves, eight still only five.
    EXPECT_LE(plan.size(), std::min<size_t>(5, sources));
    std::set<int32_t> fromPiles;
    for (const auto& move : plan) {
      int32_t from = -1;
      for (const auto& pile : before.ListPile) {
        const int at = pile.IndexOf(move.CardId);
        if (at >= 0) {
          from = pile.Id;
          EXPECT_EQ(at, move.Index);
          EXPECT_LT(at, pile.Count() - 1) << "took a top card";
          // The plan remembers the card that lay directly on the one taken. It is checked against
          // the copy, since the shuffle has already closed that gap on the real board.
          EXPECT_EQ(pile.ListCardInPile[at + 1]->ID, move.OldChild);
        }
      }
      EXPECT_NE(from, move.TargetPile) << "put a card back on its own pile";
      EXPECT_TRUE(fromPiles.insert(from).second) << "two cards from one pile";
      // A card that was face down in its old pile is turned up by the move.
      EXPECT_TRUE(h.model.FindCard(move.CardId)->IsOpen());
    }
    EXPECT_EQ(test::CheckBoardInvariants(h.model, h.model.dicCard.size()), "");
    // With fewer than two piles to take from there is nothing to exchange, so the plan must be
    // empty and the undo check is skipped.
    if (sources < 2) {
      EXPECT_TRUE(plan.empty());
      continue;
    }
    // The shuffle, and any automatic re-shuffle after it, undo back to the board before.
    while (!h.model.gameState.moveHistory.empty()) h.Undo();
    EXPECT_TRUE(SameBoard(h.model.deskData, before)) << text << "\ngave\n" << h.Board();
  }
}

TEST(Shuffle, AStillStuckBoardReshufflesByItselfAFewTimesThenAsks) {
  GameHarness h;
  // Kings only: no shuffle can help, every result is still stuck.
  h.Load("0: Kh Kh\n1: Kh Kh\n2: Kh\n3: Kh\n4: Kh\n5: Kh\n6: Kh\n7: Kh\n8: Kh\n9: Kh");
  // Exactly one stick: accepting the offer uses it up, so the final offer has to be the one with
  // the ad.
  h.controller.RequestAddItem(ItemName::MAGIC_STICK, 1);
  h.controller.AskToShuffling();
  ASSERT_NO_FATAL_FAILURE(Accept(h, PopupType::Popup_StuckWithMagicStick));
  int automatic = 0;
  // Counts only the steps carrying both marks. The shuffle the player paid for is not flagged as
  // automatic and stays out of the count.
  for (const auto& step : h.model.gameState.moveHistory) automatic += step.IsMagicStick && step.IsReshuffling;
  EXPECT_EQ(automatic, GameController::kMaxAutomaticReshuffles);
  // Then the ordinary offer, with its way out.
  EXPECT_EQ(h.popups.shown.back().type, PopupType::Popup_StuckWithAds);
  EXPECT_TRUE(h.popups.shown.back().data.onNo);
  // The locks of all the shuffles must be released while the offer is open, or the player could
  // not go on after answering it.
  EXPECT_TRUE(h.board.inputEnabled);
}

}  // namespace
}  // namespace spider
