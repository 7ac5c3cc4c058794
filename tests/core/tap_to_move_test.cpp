/*
 * Checks where a tapped card goes, first by asking the search directly with a table of boards,
 * then by tapping through the harness to see the move, sound, shake and history effects. A result
 * of -1 stands for no move in both.
 */
#include <gtest/gtest.h>

#include "core/hint_search.h"
#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

// pile and card locate the tapped card on the board; target is the expected pile, or -1.
struct TapCase {
  const char* name;
  const char* board;
  int32_t pile;
  const char* card;
  int32_t target;
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }


class TapTargetTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapTargetTest, ChoosesThePileTheRulesPrefer) {
  GameHarness h;
  h.Load(GetParam().board);
  const int32_t card = h.CardOn(GetParam().pile, GetParam().card);
  EXPECT_EQ(hints::FindTapTarget(h.model.deskData, card), GetParam().target) << h.Board();
}

// The walk starts after the card's own pile and wraps round. From pile 3 the empty piles come as
// 4, 6, 7, 8, 9, 0, 1, 2, so 2 is last; from pile 4, pile 7 comes before 0.
INSTANTIATE_TEST_SUITE_P(
    Boards, TapTargetTest,
    ::testing::Values(
        TapCase{"completesARun", "0: Ks Qs Js Ts\n1: 9s 8s 7s 6s 5s 4s 3s 2s As\n2: Th", 1, "9s", 0},
        TapCase{"sameSuitBeatsNearerOtherSuit", "0: 5s\n1: 6h\n2: 6s", 0, "5s", 2},
        TapCase{"otherSuitWhenNoSameSuit", "0: 5s\n1: 9c\n2: 6h", 0, "5s", 2},
        TapCase{"lastEmptyPileInWalkingOrder", "3: 5s\n5: 9h", 3, "5s", 2},
        TapCase{"walksFromThePileAfterItsOwn", "0: 6h\n4: 5s\n7: 6d", 4, "5s", 7},
        TapCase{"longerRunWins", "0: 5s\n1: 6s\n2: 8s 7s 6s\n3: Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h", 0, "5s", 2},
        TapCase{"noTarget", "0: 5s\n1: 9h\n2: 9h\n3: 9h\n4: 9h\n5: 9h\n6: 9h\n7: 9h\n8: 9h\n9: 9h", 0, "5s", -1},
        TapCase{"mixedRunAbove", "0: 5s 4h\n1: 6h", 0, "5s", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TapToMove, MovesTheCardOrShakesIt) {
  GameHarness h;
  // No pile is empty, so 6h is the one place for the 5s and the 9c later has none.
  h.Load("0: #Kd 5s\n1: 6h\n2: 9c\n3: 9c\n4: 9c\n5: 9c\n6: 9c\n7: 9c\n8: 9c\n9: 9c");
  const int32_t five = h.CardOn(0, "5s");
  EXPECT_EQ(h.Tap(five), 1);
  EXPECT_EQ(h.model.FindCard(five)->CurrentPileStay, 1);
  EXPECT_EQ(h.sound.played.back(), TypeSound::tap_card);
  EXPECT_EQ(h.model.MyResult.Moves, 1);
  EXPECT_TRUE(h.model.deskData.ListPile[0].ListCardInPile[0]->IsOpen());

  const int32_t nine = h.CardOn(2, "9c");
  EXPECT_EQ(h.Tap(nine), -1);
  EXPECT_EQ(h.board.shaken, (std::vector<int32_t>{nine}));
  EXPECT_EQ(h.sound.played.back(), TypeSound::wrong_card);
  EXPECT_TRUE(h.controller.IsCanHint() && h.board.inputEnabled);
}

TEST(TapToMove, AFaceDownCardDoesNothing) {
  GameHarness h;
  // Piles 2 to 9 are empty, so the king is held back by lying face down and not by lack of a
  // target.
  h.Load("0: #Kd 5s\n1: Ah");
  const int32_t king = h.model.deskData.ListPile[0].ListCardInPile[0]->ID;
  const std::string before = h.Board();
  EXPECT_EQ(h.Tap(king), -1);
  EXPECT_EQ(h.Board(), before);
  EXPECT_TRUE(h.board.shaken.empty());
}

}  // namespace
}  // namespace spider
