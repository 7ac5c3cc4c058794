/*
 * Tests the card, pile, stock, foundation and deck records directly, without a controller. Boards
 * are built from text, then asked questions or changed through the records' own methods. Piles
 * hold references to card records, so the copy tests compare both contents and addresses: a copy
 * must look the same and share no card with its source. The run and move queries matter most to
 * the rules, as they decide what may be dragged and when a run is complete.
 */
#include <gtest/gtest.h>

#include "core/deck_data.h"
#include "support/board_text.h"

namespace spider {
namespace {

using test::BoardFromText;

// The face number packs both parts: 51 = 12 * 4 + 3 is the King of clubs, and 2 = 0 * 4 + 2 is the
// Ace of hearts. Ranks start at 0 for the Ace, suits go spades, diamonds, hearts, clubs.
TEST(CardFace, EncodesRankTimesFourPlusSuit) {
  EXPECT_EQ(RankOf(51), kKingRank);
  EXPECT_EQ(SuitOf(51), 3);
  EXPECT_EQ(RankOf(2), 0);
  EXPECT_EQ(SuitOf(2), 2);
  EXPECT_EQ(test::Face("Kc"), 51);
  EXPECT_EQ(test::Face("Ah"), 2);
}

// One pile and whether its top 13 cards form a completed run. The name also becomes part of the
// test's name.
struct PackCase {
  const char* name;
  const char* pile;
  bool isPack;
};
// GoogleTest finds this by argument lookup and prints the case name on a failure; without it the
// struct would be shown as raw bytes.
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }


// Empty on purpose: the base class supplies GetParam, and each test builds its own deck.
class IsPackListTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(IsPackListTest, FindsACompletedRunOnTop) {
  DeckData deck = BoardFromText(std::string("0: ") + GetParam().pile);
  EXPECT_EQ(deck.ListPile[0].IsPackList(), GetParam().isPack);
}

// The last argument names each case from its own field. GoogleTest accepts only letters, digits
// and underscores there and needs the names to be unique, hence the joined words. Cards below the
// run do not matter, as onOtherCards shows, but one closed card or one card of another suit among
// the 13 does.
INSTANTIATE_TEST_SUITE_P(
    Runs, IsPackListTest,
    ::testing::Values(PackCase{"exactly13", "Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As", true},
                      PackCase{"onOtherCards", "#4h 9d Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As", true},
                      PackCase{"faceDownInside", "Ks Qs Js Ts 9s 8s #7s 6s 5s 4s 3s 2s As", false},
                      PackCase{"faceDownKing", "#Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As", false},
                      PackCase{"mixedSuit", "Ks Qs Js Ts 9s 8s 7h 6s 5s 4s 3s 2s As", false},
                      PackCase{"twelveCards", "Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As", false},
                      PackCase{"kingMissing", "Kh Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s As", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The question is about the asked card and everything above it up to the top, so the same pile
// gives different answers at different depths. The argument is a card id, not an index.
TEST(IsCanMoveAt, AcceptsOnlyFaceUpSameSuitDescendingRuns) {
  DeckData deck = BoardFromText("0: #9s 8h 7s 6s 5s\n1: 9d 8h 7s 6s");
  const auto& mixed = deck.ListPile[0];
  EXPECT_TRUE(mixed.IsCanMoveAt(mixed.ListCardInPile[4]->ID));   // top card alone
  EXPECT_TRUE(mixed.IsCanMoveAt(mixed.ListCardInPile[2]->ID));   // 7-6-5 of spades
  EXPECT_FALSE(mixed.IsCanMoveAt(mixed.ListCardInPile[1]->ID));  // 8h under spades
  EXPECT_FALSE(mixed.IsCanMoveAt(mixed.ListCardInPile[0]->ID));  // face down
  const auto& other = deck.ListPile[1];
  EXPECT_FALSE(other.IsCanMoveAt(other.ListCardInPile[1]->ID));  // ranks descend, suits do not
  // An id that the pile does not hold is answered with false.
  EXPECT_FALSE(mixed.IsCanMoveAt(other.ListCardInPile[0]->ID));  // not in this pile
}

TEST(PileData, QueriesNearTheTop) {
  DeckData deck = BoardFromText("0: 5s\n1: 9d 8h");
  // GetLastCardStock gives the card just below the top one: none under a lone 5s, and 9d under 8h
  // in pile 1.
  EXPECT_EQ(deck.ListPile[0].GetLastCardStock(), nullptr);
  EXPECT_EQ(deck.ListPile[1].GetLastCardStock()->NumberID, test::Face("9d"));
  // Pile 2 is not in the text but still exists, empty, and its top card is null.
  EXPECT_EQ(deck.ListPile[2].GetLastCardRealTime(), nullptr);
  EXPECT_EQ(deck.ListPile[1].GetTotalCardOpen(), 2);
}

TEST(DeckData, FoundationFillsFromTheLowestFreeSlotAndIgnoresOverflow) {
  DeckData deck = BoardFromText("F: s s s s s s s");
  std::vector<CardRef> run;
  // Builds a heart run from Ace to King, the order in which foundation slots keep their cards. Ids
  // from 200 up make it easy to recognise in slot 7.
  for (int r = 0; r < kRankCount; ++r) run.push_back(MakeCard(CardData(200 + r, MakeNumberId(r, 2), CardStatus::Open, CardLocation::InFoundation)));
  deck.AddCardPackToFoundation(run);
  EXPECT_EQ(deck.ListFoundation[7].ListCard.front()->ID, 200);
  // Copies references, not cards, so this second run consists of the same records as the first.
  std::vector<CardRef> another(run.begin(), run.end());
  deck.AddCardPackToFoundation(another);  // all eight used: stored nowhere
  // Suit 0 is spades: the seven earlier runs must still be in place, so the overflowing run has
  // replaced none of them.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(deck.ListFoundation[i].ListCard.front()->GetTypeCard(), 0);
}

// Copying makes new card records with equal contents, so a later change to one board cannot reach
// the other. Leaving the foundation out takes a separate, named call.
TEST(DeckData, CopyIsWholeWithNewRecordsAndOnlyTheNamedCopyForgetsTheFoundation) {
  DeckData deck = BoardFromText("0: 5s 4s\nS: 9h\nF: s h");
  DeckData copy(deck);
  EXPECT_TRUE(SameBoard(copy, deck));
  EXPECT_EQ(copy.ListFoundation[1].ListCard.size(), 13u);
  EXPECT_NE(copy.ListFoundation[0].ListCard[0].get(), deck.ListFoundation[0].ListCard[0].get());
  EXPECT_NE(copy.ListPile[0].ListCardInPile[0].get(), deck.ListPile[0].ListCardInPile[0].get());
  EXPECT_EQ(*copy.ListPile[0].ListCardInPile[0], *deck.ListPile[0].ListCardInPile[0]);
  EXPECT_NE(copy.CardStock.ListCardInStock[0].get(), deck.CardStock.ListCardInStock[0].get());
  // Assignment is separate code from copy construction and could lose a part on its own, so it is
  // checked too.
  DeckData assigned;
  assigned = deck;
  EXPECT_TRUE(SameBoard(assigned, deck));

  const DeckData lossy = deck.CopyWithoutFoundation();
  // The eight slots stay, only emptied, so code that indexes them still works on such a copy.
  EXPECT_EQ(lossy.ListFoundation.size(), 8u);
  EXPECT_TRUE(std::all_of(lossy.ListFoundation.begin(), lossy.ListFoundation.end(),
                          [](const Foundation& f) { return f.ListCard.empty(); }));
  EXPECT_EQ(test::BoardToText(lossy), test::BoardToText(BoardFromText("0: 5s 4s\nS: 9h")));
}

TEST(StockData, InsertPutsTheCardFirstFaceUp) {
  DeckData deck = BoardFromText("0: #5s\nS: 9h");
  // The card is kept by its own reference here, because between the two calls below it is in
  // neither the pile nor the stock.
  CardRef card = deck.ListPile[0].ListCardInPile[0];
  deck.ListPile[0].RemoveCard(card.get());
  deck.CardStock.InsertCardToStock(card);
  EXPECT_EQ(deck.CardStock.ListCardInStock.front(), card);
  // It lay face down in the pile, so the insertion itself has turned it up.
  EXPECT_EQ(card->Status, CardStatus::Open);
  EXPECT_EQ(card->Location, CardLocation::InStock);
}

// The two constructors differ in LastPileStay: -1 for an empty card, 0 for one made with values.
// Both start with no current pile.
TEST(CardData, ConstructorsKeepTheirPileHistoryDefaults) {
  CardData empty;
  EXPECT_EQ(empty.CurrentPileStay, -1);
  EXPECT_EQ(empty.LastPileStay, -1);
  CardData made(3, 7, CardStatus::Close, CardLocation::InPile);
  EXPECT_EQ(made.CurrentPileStay, -1);
  EXPECT_EQ(made.LastPileStay, 0);
  made.SetNewPileStay(4);
  // Each call moves the current pile into LastPileStay first: after 4 and then 6, the last is 4
  // and the current 6. Only one step back is remembered.
  made.SetNewPileStay(6);
  EXPECT_EQ(made.LastPileStay, 4);
  EXPECT_EQ(made.CurrentPileStay, 6);
}

}  // namespace
}  // namespace spider
