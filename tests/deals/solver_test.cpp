#include <gtest/gtest.h>

#include "deals/deal_lists.h"
#include "deals/game_sandbox.h"
#include "deals/solver.h"
#include "support/board_text.h"

namespace spider::solver {
namespace {

SolveOptions Budget(DealRule rule) {
  SolveOptions options;
  options.rule = rule;
  options.timeLimit = 0;
  options.nodeLimit = 20'000'000;  // far more than these deals need; keeps the test deterministic
  return options;
}

// Small, seeded deals of one and two suits: solved under the strict rule, and the line wins
// through the controller under both rules.
TEST(Solver, WinsSeededDealsAndTheLineReplaysToTheWin) {
  GameSandbox sandbox;
  for (auto [suits, seed] : {std::pair{1, 11}, {1, 12}, {2, 21}, {2, 22}}) {
    const auto deck = sandbox.BoardFromListCard(SeededDeal(suits, seed));
    ASSERT_TRUE(deck);
    const auto result = Solve(*deck, Budget(DealRule::Strict));
    ASSERT_EQ(result.status, SolveStatus::Won) << suits << " suits, seed " << seed;
    EXPECT_GT(result.nodes, 0u);
    for (DealRule rule : {DealRule::Strict, DealRule::Unrestricted}) {
      const auto replay = sandbox.Play(*deck, result.moves, rule);
      EXPECT_TRUE(replay.won) << replay.error << " (" << RuleName(rule) << ")";
    }
  }
}

TEST(Solver, SolvesFromAGameInProgress) {
  GameSandbox sandbox;
  const auto deck = sandbox.BoardFromListCard(SeededDeal(2, 5));
  const auto first = Solve(*deck, Budget(DealRule::Unrestricted));
  ASSERT_EQ(first.status, SolveStatus::Won);
  // Half the line played through the game, then the saved board is solved afresh.
  std::vector<GameMove> half(first.moves.begin(), first.moves.begin() + first.moves.size() / 2);
  ASSERT_TRUE(sandbox.Play(*deck, half, DealRule::Unrestricted).error.find("ends before") != std::string::npos);
  const DeckData midGame = sandbox.Model().deskData.DeepCopy();
  const auto rest = Solve(midGame, Budget(DealRule::Unrestricted));
  ASSERT_EQ(rest.status, SolveStatus::Won);
  EXPECT_TRUE(sandbox.Play(midGame, rest.moves, DealRule::Unrestricted).won);
}

TEST(Solver, AnswersAtOnceForBoardsWithNothingToSearch) {
  const auto won = Solve(test::BoardFromText(""), Budget(DealRule::Strict));
  EXPECT_EQ(won.status, SolveStatus::Won);
  EXPECT_TRUE(won.moves.empty());
  EXPECT_EQ(Solve(test::BoardFromText("0: Ks #Qs\n"), Budget(DealRule::Strict)).status, SolveStatus::Invalid);
  // Two cards that can never make a run: the search runs dry instead of going round.
  const auto hopeless = Solve(test::BoardFromText("0: Ah Ks\n"), Budget(DealRule::Strict));
  EXPECT_EQ(hopeless.status, SolveStatus::GaveUp);
  EXPECT_LT(hopeless.nodes, 1000u);
}

TEST(Solver, GivesUpWithinItsBudgetOrWhenStopped) {
  GameSandbox sandbox;
  const auto deck = sandbox.BoardFromListCard(SeededDeal(4, 3));
  SolveOptions options = Budget(DealRule::Strict);
  options.nodeLimit = 500;
  const auto limited = Solve(*deck, options);
  EXPECT_EQ(limited.status, SolveStatus::GaveUp);
  EXPECT_LT(limited.nodes, 50'000u);
  std::atomic<bool> stop{true};
  options.nodeLimit = 0;
  options.stop = &stop;
  EXPECT_EQ(Solve(*deck, options).status, SolveStatus::GaveUp);
}

}  // namespace
}  // namespace spider::solver
