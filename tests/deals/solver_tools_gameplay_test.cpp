/*
 * Covers the card lists deals are made from and the tools that generate, save and load boards.
 * ToolsGameplay works on the fixture's controller and board view and keeps its files in a
 * temporary folder, which the fixture's store reads back. The generator runs on a worker thread
 * while the live game goes on, so its results may be read only after WaitForGenerator. The other
 * tests go through the live model and check that a failed load leaves the board alone.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "deals/deal_lists.h"
#include "deals/tools_gameplay.h"
#include "support/game_fixture.h"

namespace spider {
namespace {

namespace fs = std::filesystem;

class Tools : public ::testing::Test {
 protected:
  // Members are built in declaration order, not in the order of this list. folder_ must come first
  // because store_ and tools_ use its path, and tools_ last because it is given the other members.
  Tools()
      : folder_(fs::temp_directory_path() / ("spider-tools-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        store_(folder_.string()),
        random_(5),
        tools_(h_.controller, h_.board, store_, folder_.string(), random_) {}
  ~Tools() override { fs::remove_all(folder_); }

  fs::path folder_;
  test::GameHarness h_;
  FolderResourceStore store_;
  RandomSource random_;
  ToolsGameplay tools_;
};

TEST(DealLists, SetsFollowTheSuitSettingAndTheShuffleIsPinnedBySeed) {
  const auto two = OrderedCardList(2, 4);
  // Four sets of 13 cards make 52. A face is rank * 4 + suit, so an Ace's value equals its suit:
  // the sets begin with 0, 2, 0 and again 2.
  ASSERT_EQ(two.size(), 52u);
  EXPECT_EQ(two[0], 0);
  EXPECT_EQ(two[13], 2) << "the second set is of suit 2";
  EXPECT_EQ(two[26], 0);
  const auto four = OrderedCardList(4, 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(four[13 * k] % 4, k % 4);
  for (int v : OrderedCardList(1, 8)) EXPECT_EQ(v % 4, 0);
  // The card order of one seed, as the shipped maps were made; a change here remakes them all.
  const auto deal = SeededDeal(4, 1);
  EXPECT_EQ(std::vector<int32_t>(deal.begin(), deal.begin() + 12),
            (std::vector<int32_t>{26, 32, 46, 27, 42, 33, 24, 23, 34, 40, 13, 19}));
  EXPECT_EQ(SeededDeal(4, 1), deal);
  EXPECT_NE(SeededDeal(4, 2), deal);
  std::map<int32_t, int> count;
  for (int v : deal) ++count[v];
  EXPECT_EQ(count.size(), 52u);
  for (const auto& [face, n] : count) EXPECT_EQ(n, 2) << face;
}

TEST_F(Tools, GeneratorWritesEveryFourSuitListAsAMapOnItsWorker) {
  tools_.totalMapGenerate = 3;
  tools_.totalStepCanSolve = 2;
  h_.Load("0: 5s\n1: 6h");
  const std::string live = h_.Board();
  tools_.GenerateListMap();
  // The main loop plays on meanwhile; the worker never touches the live model.
  EXPECT_TRUE(h_.Drop(h_.CardOn(0, "5s"), 1));
  // The lists and files checked below are the worker's output, so they may not be touched until it
  // has finished.
  tools_.WaitForGenerator();
  EXPECT_NE(h_.Board(), live);
  // One entry, the drop made above, shows that the generator added no moves to the live game.
  EXPECT_EQ(h_.model.gameState.moveHistory.size(), 1u);
  EXPECT_FALSE(tools_.IsGenerating());
  EXPECT_EQ(tools_.idCurrentMapGenerate, 3);
  EXPECT_EQ(tools_.listCardNumber, tools_.listMapNumber.back().ListCard);
  ASSERT_EQ(tools_.listMapNumber.size(), 3u);
  // Map numbers start at 0, so three maps end at Map_4_2 while idCurrentMapGenerate stands at 3.
  for (int i = 0; i < 3; ++i) {
    auto text = store_.Read("Map_4_" + std::to_string(i));
    ASSERT_TRUE(text) << i;
    auto level = ParseLevelData(*text);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->ListCard, tools_.listMapNumber[i].ListCard);
    EXPECT_TRUE(h_.controller.IsPlayableListCard(level->ListCard));
  }
}

TEST_F(Tools, BoardFromAListKeepsThePlaceOfAHoleButMakesNoCardForIt) {
  std::vector<int32_t> list = SeededDeal(1, 3);
  // Cards go round the ten piles, so position 12 belongs to pile 12 % 10 = 2. The 54 pile cards
  // give piles 0 to 3 six cards each. Pile 2 drops to five while pile 3 keeps six, which shows
  // that the later cards did not move up.
  list[12] = -1;
  const DeckData deck = tools_.CreateDataFromListCard(list);
  EXPECT_EQ(deck.ListPile[2].Count(), 5) << "pile 2 misses the card of position 12";
  EXPECT_EQ(deck.ListPile[3].Count(), 6);
  EXPECT_EQ(deck.GetTotalCardOnStock(), 50);
  for (const auto& pile : deck.ListPile) EXPECT_TRUE(pile.GetLastCardRealTime()->IsOpen());
}

TEST_F(Tools, TheNearFinalBoardRoundTripsThroughEndData) {
  h_.Load("0: #9d Ks Qs\n1: As\nS: 2h 3h\n");
  ASSERT_TRUE(tools_.WriteData());
  const std::string saved = h_.Board();
  // Loading another board first makes sure the one restored below comes from the file and not from
  // memory.
  h_.Load("0: Kd\n");
  const int built = h_.board.boardsBuilt;
  ASSERT_TRUE(tools_.CheatOnlyOneMoreStep());
  EXPECT_EQ(h_.Board(), saved);
  EXPECT_TRUE(h_.model.gameState.moveHistory.empty());
  EXPECT_EQ(h_.board.boardsBuilt, built + 1);
  std::ofstream(folder_ / "EndData.txt") << "{not a board";
  EXPECT_FALSE(tools_.CheatOnlyOneMoreStep());
  EXPECT_EQ(h_.Board(), saved) << "a bad file leaves the board alone";
}

TEST_F(Tools, AdminLoadStaysInsideTheResourcesAndCountsTheDeal) {
  EXPECT_EQ(ToolsGameplay::AdminMapPath(1, "a"), "Data/Type1/a");
  EXPECT_EQ(ToolsGameplay::AdminMapPath(2, "a"), "Data/Type2/a");
  EXPECT_EQ(ToolsGameplay::AdminMapPath(3, "a"), "Data/Type4/a");
  h_.Load("0: Kd\n");
  const std::string before = h_.Board();
  // The path climbs out of the resource folder, so no map is read and the board stays. The deal
  // count and the label change all the same, because they do not depend on the load succeeding.
  tools_.InitGamePlaySceneWithNameForToolCheat(ToolsGameplay::AdminMapPath(1, "../../etc/passwd"));
  EXPECT_EQ(h_.Board(), before);
  EXPECT_EQ(h_.model.totalDealPlayed(), 1);
  EXPECT_EQ(h_.board.mapLabel, "Data/Type1/../../etc/passwd");
}

}  // namespace
}  // namespace spider
