/*
 * Checks the randomised player that rates a deal by playing it several times and counting wins.
 * RateDeal adds up seeded plays into a rate per thousand, and PlayOnce gives a single play with
 * its action count. Small hand-written boards make the right outcome certain, and a seeded full
 * deal checks that equal seeds repeat.
 */
#include <gtest/gtest.h>

#include "deals/deal_lists.h"
#include "deals/game_sandbox.h"
#include "deals/rater.h"
#include "support/board_text.h"

namespace spider::solver {
namespace {

TEST(Rater, WinsANearlyDoneBoardEveryTimeUsingTheCardItTurnsUp) {
  // As completes the spades and turns up Td. That card fits on Jd, and the run from 9d then
  // finishes the diamonds.
  const DeckData deck = test::BoardFromText(
      "0: #Td Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n"
      "1: As\n"
      "2: 9d 8d 7d 6d 5d 4d 3d 2d Ad\n"
      "3: Kd Qd Jd\n");
  const auto rating = RateDeal(deck, 5, 1, PlayerOptions{});
  EXPECT_EQ(rating.wins, 5);
  EXPECT_EQ(rating.WinRate, 1000);
}

TEST(Rater, DealsBeforeARunWouldLeaveTooFewCardsToDealOnto) {
  // Completing the spades at once leaves eight cards on ten piles, and the strict rule then
  // never deals the last five; dealing first wins.
  const DeckData deck = test::BoardFromText(
      "0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\n"
      "2: Kh\n3: Qh\n4: Jh\n5: Th\n6: 9h\n7: 8h\n8: 7h\n9: 6h\n"
      "S: 5h 4h 3h 2h Ah\n");
  EXPECT_EQ(RateDeal(deck, 4, 1, PlayerOptions{}).wins, 4);
}

TEST(Rater, LosesAHopelessBoardWithoutGoingRound) {
  const auto play = PlayOnce(test::BoardFromText("0: Ah Ks\n1: Qd\n"), 1, PlayerOptions{});
  EXPECT_FALSE(play.won);
  // Qd could go onto Ks and back without end, so the low count shows that play stops instead of
  // repeating positions.
  EXPECT_LT(play.actions, 10);
}

TEST(Rater, TheSameSeedsGiveTheSameRating) {
  GameSandbox sandbox;
  const auto deck = sandbox.BoardFromListCard(SeededDeal(1, 8));
  PlayerOptions options;
  options.width = 16;
  const auto a = RateDeal(*deck, 4, 100, options);
  const auto b = RateDeal(*deck, 4, 100, options);
  EXPECT_EQ(a.wins, b.wins);
  EXPECT_EQ(a.plays, 4);
  // The division drops the remainder; 3 wins of 4 give 750.
  EXPECT_EQ(a.WinRate, a.wins * 1000 / 4);
  for (uint64_t seed : {100u, 101u}) {
    const auto once = PlayOnce(*deck, seed, options);
    EXPECT_EQ(once.won, PlayOnce(*deck, seed, options).won);
    EXPECT_LE(once.actions, options.maxActions);
  }
}

}  // namespace
}  // namespace spider::solver
