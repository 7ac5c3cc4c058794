/*
 * Loads small boards written as text, plays a move, a deal or a shuffle, presses undo, and
 * compares the result with a deep copy taken before play or with the board's text. In that text #
 * marks a face-down card, S the stock and F the completed runs. Beside the board, the tests look
 * at the score, the counters, the history and whether the controls work again. The shuffle tests
 * play nothing: they lay the cards and write the history records by hand, then let undo read them.
 */
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

TEST(Undo, TakesBackAMoveAndTurnsTheUncoveredCardDownAgain) {
  GameHarness h;
  h.Load("0: #9d 5s\n1: 6h");
  const DeckData loaded = h.model.deskData.DeepCopy();
  // Taking 5s away turns 9d up, so the undo has to restore both the card's place and its face.
  ASSERT_TRUE(h.Drop(h.CardOn(0, "5s"), 1));
  h.Undo();
  EXPECT_TRUE(SameBoard(h.model.deskData, loaded)) << h.Board();
  EXPECT_EQ(h.model.MyResult.PlayScore, 0);
  EXPECT_EQ(h.model.MyResult.Moves, 1);  // undo does not take moves back
  EXPECT_EQ(h.model.MyResult.Undo, 1);
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
  EXPECT_TRUE(h.controller.IsCanHint() && h.board.inputEnabled);
}

TEST(Undo, TakesBackADealInTheOrderItWasDealt) {
  GameHarness h;
  h.Load("0: 9s\n1: 9s\n2: 9s\n3: 9s\n4: 9s\n5: 9s\n6: 9s\n7: 9s\n8: 9s\n9: 9s\nS: Ah 2h 3h 4h 5h 6h 7h 8h 9h Th Jh");
  const DeckData loaded = h.model.deskData.DeepCopy();
  h.Deal();
  h.Undo();
  EXPECT_TRUE(SameBoard(h.model.deskData, loaded)) << h.Board();
  // Eleven stock cards count as two deals: a full row of ten and a last one of a single card.
  EXPECT_EQ(h.model.totalStockDeck, 2);
}

TEST(Undo, AShortDealTakesBackOnlyTheCardsItPutDown) {
  GameHarness h;
  // Three cards for ten piles. An undo that took back a full row would also lift 9s cards that
  // were there before the deal.
  h.Load("0: 9s\n1: 9s\n2: 9s\n3: 9s\n4: 9s\n5: 9s\n6: 9s\n7: 9s\n8: 9s\n9: 9s\nS: Ah 2h 3h");
  const DeckData loaded = h.model.deskData.DeepCopy();
  h.Deal();
  h.Undo();
  EXPECT_TRUE(SameBoard(h.model.deskData, loaded)) << h.Board();
}

TEST(Undo, ARecordWithoutACountTakesBackAFullRow) {
  GameHarness h;
  // Exactly ten stock cards, so a full row is the right answer once the count is gone.
  h.Load("0: 9s\n1: 9s\n2: 9s\n3: 9s\n4: 9s\n5: 9s\n6: 9s\n7: 9s\n8: 9s\n9: 9s\nS: Ah 2h 3h 4h 5h 6h 7h 8h 9h Th");
  const DeckData loaded = h.model.deskData.DeepCopy();
  h.Deal();
  h.model.gameState.moveHistory.back().DealtCount = -1;  // as saved by an older build
  h.Undo();
  EXPECT_TRUE(SameBoard(h.model.deskData, loaded)) << h.Board();
}

TEST(Undo, RestrictedUndoRefusesDealsAndRunsAndKeepsTheRecord) {
  GameHarness h;
  h.model.ChangeUnrestrictedUndo(false);
  h.Load("0: 9s 8s\n1: 9s\n2: 9s\n3: 9s\n4: 9s\n5: 9s\n6: 9s\n7: 9s\n8: 9s\n9: Th\nS: Ah 2h 3h 4h 5h 6h 7h 8h 9h Th");
  // Puts a plain move under the deal. The deal is the newest record, so its refusal also keeps the
  // move from being undone.
  ASSERT_TRUE(h.Drop(h.CardOn(1, "9s"), 9));
  h.Deal();
  const std::string before = h.Board();
  h.Undo();
  EXPECT_EQ(h.Board(), before);
  EXPECT_EQ(h.board.banners, (std::vector<std::string>{"TEXT_UNDO_RESTRCITED"}));
  EXPECT_EQ(h.model.gameState.moveHistory.size(), 2u);
}

TEST(Undo, EmptyHistorySaysSo) {
  GameHarness h;
  h.Load("0: 9s");
  h.Undo();
  EXPECT_EQ(h.board.banners, (std::vector<std::string>{"TEXT_NO_MORE_MOVE"}));
  EXPECT_TRUE(h.controller.IsCanHint());
}

TEST(Undo, TakesBackACompletedRunWithTheMoveThatCompletedIt) {
  GameHarness h;
  // Pile 0 holds eleven spades, king to 3; the 2 and ace from pile 1 make thirteen. The heart run
  // already fills slot 0, so the new one lands in slot 1. The move also uncovers 4d and 7c, which
  // undo must turn down again.
  h.Load("0: #4d Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s\n1: #7c 2s As\nS: 9h\nF: h");
  const DeckData loaded = h.model.deskData.DeepCopy();
  ASSERT_TRUE(h.Drop(h.CardOn(1, "2s"), 0));
  ASSERT_EQ(h.model.deskData.ListFoundation[1].ListCard.size(), 13u);
  h.Undo();
  EXPECT_TRUE(SameBoard(h.model.deskData, loaded)) << h.Board();
  EXPECT_EQ(h.model.MyResult.PlayScore, 0);
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
  EXPECT_EQ(h.model.MyResult.Undo, 1);  // one press
  EXPECT_TRUE(h.controller.IsCanHint() && h.board.inputEnabled);
}

TEST(Undo, IgnoredWhileAnAnimationHoldsTheButtons) {
  GameHarness h;
  h.Load("0: 9s 8s\n1: 9h");
  ASSERT_TRUE(h.Drop(h.CardOn(0, "8s"), 1));
  // The result is kept in a variable so the lock lasts through the undo. The size of 1 below is
  // the drop's own record, left alone.
  const auto hold = h.controller.LockInput("test");
  h.Undo();
  EXPECT_EQ(h.model.gameState.moveHistory.size(), 1u);
}

// The four constructor values are fillers; a shuffle is described by the flags and the card list.
StepUserMove ShuffleRecord(bool automatic, std::vector<StickMagicData> cards) {
  StepUserMove step(0, 0, false, CardStatus::Open);
  step.IsMagicStick = true;
  step.IsReshuffling = automatic;
  step.magicStickData = std::move(cards);
  return step;
}

TEST(Undo, ShuffledCardsGoBackUnderTheCardThatLayOnThem) {
  GameHarness h;
  // As a shuffle left it: #Jd (id 1) went from under 5s on pile 0 to pile 1, turned up.
  h.Load("0: #9d 5s\n1: Qh");
  const int32_t jack = 100;
  auto card = MakeCard(CardData(jack, test::Face("Jd"), CardStatus::Open, CardLocation::InPile));
  h.model.deskData.ListPile[1].AddCard(card);
  // Rebuilds the lookup by id, since the jack was added to the pile by hand after loading.
  h.model.InitDictCard(h.model.deskData);
  // In these tests a record gives the card, the card that lay on it, its index in the old pile and
  // whether it was turned up.
  h.model.AddStepMove(ShuffleRecord(false, {{jack, h.CardOn(0, "5s"), 1, true}}));
  h.Undo();
  // The 21 characters end with the 2 of the next pile's line, which proves nothing is left behind
  // Qh.
  EXPECT_EQ(h.Board().substr(0, 21), "0: #9d #Jd 5s\n1: Qh\n2");
  EXPECT_EQ(h.model.GetItemAmount(ItemName::MAGIC_STICK), 1);  // a paid shuffle returns its stick
  EXPECT_TRUE(h.controller.IsCanHint() && h.board.inputEnabled);
}

TEST(Undo, AnAutomaticReshuffleReturnsNoStickAndTakesTheShuffleBeforeItToo) {
  GameHarness h;
  h.Load("0: 9d 5s\n1: Qh 8c");
  const int32_t five = h.CardOn(0, "5s"), eight = h.CardOn(1, "8c");
  const int32_t nine = h.CardOn(0, "9d"), queen = h.CardOn(1, "Qh");
  // First shuffle moved 9d onto pile 1, the automatic one then moved Qh onto pile 0.
  auto& piles = h.model.deskData.ListPile;
  // These references hold the cards while they are in neither pile.
  CardRef nineCard = h.model.FindCard(nine), queenCard = h.model.FindCard(queen);
  piles[0].RemoveCard(nineCard.get());
  piles[1].AddCard(nineCard);
  piles[1].RemoveCard(queenCard.get());
  piles[0].AddCard(queenCard);
  h.model.AddStepMove(ShuffleRecord(false, {{nine, five, 0, false}}));
  h.model.AddStepMove(ShuffleRecord(true, {{queen, eight, 0, false}}));
  // The newest record goes first: Qh returns under 8c, then 9d under 5s. One press does both, and
  // only the first, paid shuffle gives a stick back.
  h.Undo();
  EXPECT_EQ(h.Board().substr(0, 19), "0: 9d 5s\n1: Qh 8c\n2");
  EXPECT_EQ(h.model.GetItemAmount(ItemName::MAGIC_STICK), 1);
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
}

}  // namespace
}  // namespace spider
