/*
 * Checks how a stage number becomes a board. GetDiff maps the stage to a table entry, GetModel
 * gives its suits and sets, and GenCardByLevel deals them, placing sets the stage leaves out in
 * the foundation as finished runs. CreatPool, CardCanPlay and GetRandomIndex are also tested alone
 * with small inputs. Randomness comes from the source passed in, so a seed fixes the whole board.
 */
#include <map>

#include <gtest/gtest.h>

#include "deals/stage_mode_utilities.h"
#include "support/board_text.h"

namespace spider {
namespace {

TEST(StageTable, FiveStagesShareAnEntryAndTheTableWraps) {
  // The entry is stage / 5, wrapped at 35 entries: 174 / 5 = 34 is the last, and 175 / 5 = 35
  // returns to 0.
  for (auto [stage, entry] : {std::pair{0, 0}, {4, 0}, {5, 1}, {60, 12}, {174, 34}, {175, 0}})
    EXPECT_EQ(StageModeUtilities::GetDiff(stage), entry) << "stage " << stage;
  EXPECT_EQ(StageModeUtilities::GetModel(85), (StageModel{4, 8}));
  EXPECT_EQ(StageModeUtilities::GetModel(0).amountStock(), 1);
  // An index past the table's end gives the first entry. It does not wrap as stages do, which
  // would give 99 % 35 = 29.
  EXPECT_EQ(StageModeUtilities::EntryOf(99), StageModeUtilities::EntryOf(0));
}

TEST(StageGenerator, SmallStageStartsWithCompletedRunsInTheFoundation) {
  RandomSource random(1);
  StageModeUtilities stages(random);
  const DeckData deck = stages.GenCardByLevel(0);
  // Five finished runs take 65 of the 104 cards. The remaining 39 are three sets, split into 29 on
  // the piles and one stock deal of 10.
  for (int slot = 0; slot < 8; ++slot) {
    const auto& cards = deck.ListFoundation[slot].ListCard;
    if (slot >= 5) {
      EXPECT_TRUE(cards.empty());
      continue;
    }
    ASSERT_EQ(cards.size(), 13u);
    // A foundation run is stored from Ace to King, so the index is also the rank.
    for (int r = 0; r < 13; ++r) EXPECT_EQ(cards[r]->NumberID, MakeNumberId(r, 0));
  }
  int onPiles = 0;
  for (const auto& pile : deck.ListPile) {
    onPiles += pile.Count();
    ASSERT_FALSE(pile.Empty());
    EXPECT_EQ(pile.GetTotalCardOpen(), 1);
    EXPECT_TRUE(pile.ListCardInPile.back()->IsOpen());
  }
  EXPECT_EQ(onPiles, 29);
  EXPECT_EQ(deck.CardStock.Count(), 10);
  EXPECT_EQ(deck.ListFoundation[0].ListCard[0]->ID, 0);  // ids: foundation, piles, stock
  EXPECT_EQ(deck.CardStock.ListCardInStock.back()->ID, 103);
}

TEST(StageGenerator, FullFourSuitStageHoldsTwoOfEveryFace) {
  RandomSource random(2);
  StageModeUtilities stages(random);
  const DeckData deck = stages.GenCardByLevel(85);
  std::map<int32_t, int> faces;
  int onPiles = 0;
  for (const auto& pile : deck.ListPile) {
    onPiles += pile.Count();
    for (const auto& c : pile.ListCardInPile) ++faces[c->NumberID];
  }
  for (const auto& c : deck.CardStock.ListCardInStock) ++faces[c->NumberID];
  // 54 on the piles and 50 in stock make the full 104, so the foundation has to be empty.
  EXPECT_EQ(onPiles, 54);
  EXPECT_EQ(deck.CardStock.Count(), 50);
  ASSERT_EQ(faces.size(), 52u);
  for (auto [face, count] : faces) EXPECT_EQ(count, 2) << face;
  for (const auto& slot : deck.ListFoundation) EXPECT_TRUE(slot.ListCard.empty());
  // CardCanPlay takes plain face numbers, pile by pile with the deepest card first, so the dealt
  // piles are copied into that form. A generated board must offer a first move.
  std::vector<std::vector<int32_t>> lists;
  for (const auto& pile : deck.ListPile) {
    lists.emplace_back();
    for (const auto& c : pile.ListCardInPile) lists.back().push_back(c->NumberID);
  }
  EXPECT_TRUE(StageModeUtilities::CardCanPlay(lists));
}

TEST(StageGenerator, SameSeedSameBoard) {
  // Each generator has its own source, so equal boards can come only from the equal seeds.
  RandomSource a(42), b(42);
  StageModeUtilities sa(a), sb(b);
  EXPECT_TRUE(SameBoard(sa.GenCardByLevel(33), sb.GenCardByLevel(33)));
  RandomSource golden(7);
  StageModeUtilities sg(golden);
  // Pins the deal of a seed, so a change to the generator or the random source shows.
  EXPECT_EQ(test::BoardToText(sg.GenCardByLevel(10)).substr(0, 40), "0: #8s #Ks 2s\n1: #9s #6s #3s As\n2: #4s 9");
}

TEST(StagePool, TwoSuitPoolHoldsSpadesAndHeartsFourTimesEach) {
  const auto pool = StageModeUtilities::CreatPool(2);
  ASSERT_EQ(pool.size(), 104u);
  std::map<int32_t, int> faces;
  for (int32_t v : pool) ++faces[v];
  EXPECT_EQ(faces.size(), 26u);
  for (auto [face, count] : faces) {
    EXPECT_TRUE(SuitOf(face) == 0 || SuitOf(face) == 2);
    EXPECT_EQ(count, 4);
  }
  EXPECT_EQ(pool[13], MakeNumberId(0, 2));  // each block of 13 is one set, Ace first
}

// Gives each rank a pile of its own, all in suit 0. Ranks count from 0 for the Ace to 12 for the
// King.
std::vector<std::vector<int32_t>> Singles(std::vector<int32_t> ranks) {
  std::vector<std::vector<int32_t>> lists;
  for (int32_t r : ranks) lists.push_back({MakeNumberId(r, 0)});
  return lists;
}

TEST(StagePlayability, NeedsTwoRunHeadsOneRankApart) {
  // Ranks 2 and 3 are neighbours, so one card can go onto the other. The next list holds even
  // ranks only, so no two differ by one.
  EXPECT_TRUE(StageModeUtilities::CardCanPlay(Singles({2, 5, 9, 11, 0, 7, 7, 3, 12, 4})));
  EXPECT_FALSE(StageModeUtilities::CardCanPlay(Singles({0, 2, 4, 6, 8, 10, 12, 0, 2, 4})));
  auto withEmpty = Singles({0, 2, 4, 6, 8, 10, 12, 0, 2, 4});
  // The same stuck board becomes playable once a pile is empty, because an empty pile accepts any
  // card.
  withEmpty[3].clear();
  EXPECT_TRUE(StageModeUtilities::CardCanPlay(withEmpty));
  // The head of a run is its deepest card: 6-5 of spades heads at 6, next to a 7.
  auto runs = Singles({0, 2, 4, 7, 9, 11, 0, 2, 4, 9});
  runs[0] = {MakeNumberId(6, 0), MakeNumberId(5, 0)};
  EXPECT_TRUE(StageModeUtilities::CardCanPlay(runs));
}

TEST(StageWeights, ChooseByRunningSum) {
  RandomSource random(3);
  StageModeUtilities stages(random);
  // The first weight is 0, so its share of the running sum is empty and index 1 must come up in
  // all 50 draws.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(stages.GetRandomIndex({0, 3}), 1);
  // With no weights there is nothing to choose, and -1 says so instead of a usable index.
  EXPECT_EQ(stages.GetRandomIndex({}), -1);
}

}  // namespace
}  // namespace spider
