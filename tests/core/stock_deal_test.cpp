/*
 * Deals from the stock onto boards written as text and checks where the cards land, what is left
 * in the stock and what goes into the move history. The harness call returns the IDs of the dealt
 * cards, and an empty list means the deal was refused or had nothing to give. Most checks end by
 * making sure the buttons and the input are free again.
 */
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

// Fills all ten piles so that no empty one can block a deal, and ends in a newline so a stock line
// can be appended.
const char* kTenPiles = "0: 9s\n1: 9s\n2: 9s\n3: 9s\n4: 9s\n5: 9s\n6: 9s\n7: 9s\n8: 9s\n9: 9s\n";

// Ranks start over after the king: a count of 14 ends in "Kh Ah".
std::string HeartsStock(int count) {
  std::string s = "S:";
  for (int i = 0; i < count; ++i) s += " " + std::string(1, "A23456789TJQK"[i % 13]) + "h";
  return s;
}

TEST(StockDeal, DealsOneFaceUpCardOntoEveryPileInOrder) {
  GameHarness h;
  h.Load(kTenPiles + HeartsStock(50));
  // Noted before the deal, because dealing takes these cards off the front of the stock.
  const auto firstTen = [&] {
    std::vector<int32_t> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(h.model.deskData.CardStock.ListCardInStock[i]->ID);
    return ids;
  }();
  const auto dealt = h.Deal();
  EXPECT_EQ(dealt, firstTen);
  EXPECT_EQ(h.model.deskData.CardStock.Count(), 40);
  // Counts rows of ten, so 40 cards make 4.
  EXPECT_EQ(h.model.totalStockDeck, 4);
  EXPECT_EQ(h.model.MyResult.Moves, 1);
  EXPECT_EQ(h.model.deskData.ListPile[0].ListCardInPile.back()->ID, firstTen[0]);
  EXPECT_EQ(h.model.deskData.ListPile[9].ListCardInPile.back()->ID, firstTen[9]);
  for (const auto& pile : h.model.deskData.ListPile) EXPECT_TRUE(pile.ListCardInPile.back()->IsOpen());
  ASSERT_EQ(h.model.gameState.moveHistory.size(), 1u);
  EXPECT_TRUE(h.model.gameState.moveHistory[0].IsDeal());
  EXPECT_EQ(h.model.gameState.moveHistory[0].DealtCount, 10);
  EXPECT_TRUE(h.controller.IsCanHint() && h.controller.IsCanRedo() && h.board.inputEnabled);
}

TEST(StockDeal, AnEmptyPileBlocksTheDealOnlyWhenDealingIsRestricted) {
  for (bool unrestricted : {false, true}) {
    GameHarness h;
    h.model.ChangeUnrestrictedDeal(unrestricted);
    // Piles 1 to 9 stay empty, which is what the restricted rule objects to.
    h.Load("0: 9s\n" + HeartsStock(10));
    const auto dealt = h.Deal();
    if (unrestricted) {
      EXPECT_EQ(dealt.size(), 10u);
      EXPECT_TRUE(h.board.banners.empty());
      EXPECT_TRUE(h.model.deskData.ListPile[5].ListCardInPile.back()->IsOpen());
    } else {
      EXPECT_TRUE(dealt.empty());
      EXPECT_EQ(h.board.banners, (std::vector<std::string>{"TEXT_FILL_ALL_EMPTY_CARD"}));
      EXPECT_EQ(h.model.deskData.CardStock.Count(), 10);
      EXPECT_TRUE(h.model.gameState.moveHistory.empty());
    }
    EXPECT_TRUE(h.controller.IsCanHint() && h.board.inputEnabled);
  }
}

TEST(StockDeal, AShortStockDealsWhatItHasToTheFirstPiles) {
  GameHarness h;
  h.Load(kTenPiles + HeartsStock(4));
  EXPECT_EQ(h.Deal().size(), 4u);
  // Four cards cover piles 0 to 3, so pile 3 grows to two cards and pile 4 keeps its one.
  EXPECT_EQ(h.model.deskData.ListPile[3].Count(), 2);
  EXPECT_EQ(h.model.deskData.ListPile[4].Count(), 1);
  EXPECT_EQ(h.model.gameState.moveHistory.back().DealtCount, 4);
  EXPECT_TRUE(h.Deal().empty());  // nothing left: no deal, no record, no text
  EXPECT_EQ(h.model.gameState.moveHistory.size(), 1u);
  EXPECT_TRUE(h.board.banners.empty());
}

TEST(StockDeal, ADealtCardCanCompleteARunAtOnce) {
  GameHarness h;
  // Pile 0 lacks just the ace of spades, which is first in the stock. The nine 2h go to the other
  // piles and Kh stays behind.
  h.Load(std::string("0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n") +
         "1: 9h\n2: 9h\n3: 9h\n4: 9h\n5: 9h\n6: 9h\n7: 9h\n8: 9h\n9: 9h\nS: As 2h 2h 2h 2h 2h 2h 2h 2h 2h Kh");
  h.Deal();
  EXPECT_TRUE(h.model.deskData.ListPile[0].Empty());
  EXPECT_EQ(h.model.deskData.ListFoundation[0].ListCard.size(), 13u);
  EXPECT_TRUE(h.model.gameState.moveHistory.back().IsPack);
  EXPECT_TRUE(h.controller.IsCanHint() && h.board.inputEnabled);
}

}  // namespace
}  // namespace spider
