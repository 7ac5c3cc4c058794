/*
 * Holds the solver's compact board to the rules of the real game. FromDeck converts a game deck
 * and fills DealFacts, which the other calls need in order to read that board; GenerateMoves,
 * Apply and ToGameMove then work on the pair. Random lines are replayed through the controller and
 * the end positions compared as text. Smaller boards pin single rules: run removal, dealing onto
 * empty piles, hashing, refused decks and the text form of moves.
 */
#include <gtest/gtest.h>

#include "core/random_source.h"
#include "deals/deal_lists.h"
#include "deals/game_sandbox.h"
#include "deals/solver.h"
#include "support/board_text.h"

namespace spider::solver {
namespace {

using test::BoardFromText;

// What a board shows, pile by pile, for comparing the solver's copy with the game's.
std::string Shape(const SolverBoard& b, const DealFacts& f) {
  // Cards are written by their game ids, so boards converted by separate FromDeck calls can be
  // compared. A pile with one face-down card reads like "1:17 4 | ".
  std::string s;
  for (int p = 0; p < kPiles; ++p) {
    s += std::to_string(b.Down(p)) + ":";
    for (int i = 0; i < b.Len(p); ++i) s += std::to_string(f.gameId[b.At(p, i)]) + " ";
    s += "| ";
  }
  return s + "stock " + std::to_string(b.StockLeft(f)) + " runs " + std::to_string(b.RunsDone());
}

// The game's deck goes through the same conversion so that both sides share one format. A deck
// that cannot be converted gives a word no Shape can equal, which fails the comparison instead of
// dereferencing an empty result.
std::string GameShape(const DeckData& deck) {
  DealFacts f;
  auto b = SolverBoard::FromDeck(deck, DealRule::Strict, f);
  return b ? Shape(*b, f) : "unrepresentable";
}

// Random legal lines of the solver's moves, each checked against the controller: every move
// the solver generates must be accepted, and both boards must agree after every step.
TEST(SolverBoard, EveryGeneratedMoveIsOneTheControllerPlaysTheSameWay) {
  GameSandbox sandbox;
  for (int suits : {1, 2, 4}) {
    for (DealRule rule : {DealRule::Strict, DealRule::Unrestricted}) {
      const auto start = sandbox.BoardFromListCard(SeededDeal(suits, 40 + suits));
      ASSERT_TRUE(start);
      DealFacts facts;
      auto board = *SolverBoard::FromDeck(*start, rule, facts);
      RandomSource random(static_cast<uint64_t>(suits) * 7 + static_cast<int>(rule));
      std::vector<GameMove> line;
      std::vector<Move> moves;
      // Cards can be moved back and forth without end, so the line needs a cap.
      for (int step = 0; step < 120; ++step) {
        board.GenerateMoves(facts, moves);
        if (moves.empty()) break;
        const Move m = moves[random.Range(0, static_cast<int32_t>(moves.size()))];
        // The move has to be translated before Apply, while the board still shows the position it
        // starts from.
        line.push_back(board.ToGameMove(m, facts));
        board.Apply(m, facts);
      }
      // A line that ended after a few moves would prove little, so a minimum length is demanded.
      ASSERT_GT(line.size(), 20u);
      const auto replay = sandbox.Play(*start, line, rule);
      EXPECT_EQ(replay.playedMoves, static_cast<int>(line.size())) << replay.error;
      // Play leaves its final position in the sandbox's model, so this must follow the replay of
      // the same line.
      EXPECT_EQ(GameShape(sandbox.Model().deskData), Shape(board, facts)) << suits << " suits";
    }
  }
}

TEST(SolverBoard, CompletingARunRemovesItAndTurnsUpTheCardBelow) {
  const DeckData deck = BoardFromText(
      "0: #9d Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n"
      "1: #5h As\n");
  DealFacts f;
  auto b = *SolverBoard::FromDeck(deck, DealRule::Strict, f);
  std::vector<Move> moves;
  b.GenerateMoves(f, moves);
  // Only the Ace moving from pile 1 to pile 0 closes the King-to-Ace run; the list may hold other
  // moves as well.
  const auto ace = std::find_if(moves.begin(), moves.end(), [](const Move& m) { return m.from == 1 && m.to == 0; });
  ASSERT_NE(ace, moves.end());
  b.Apply(*ace, f);
  EXPECT_EQ(b.RunsDone(), 1);
  EXPECT_EQ(b.Len(0), 1);
  EXPECT_EQ(b.Down(0), 0) << "the 9 under the run is turned up";
  EXPECT_EQ(b.Down(1), 0) << "the 5 under the Ace is turned up";
}

TEST(SolverBoard, OnlyTheUnrestrictedRuleDealsOntoAnEmptyPile) {
  // Nine piles hold a card and pile 9 is empty. With ten cards in stock, the rule alone decides
  // whether a deal is offered.
  const DeckData deck = BoardFromText(
      "0: Ks\n1: Qs\n2: Js\n3: Ts\n4: 9s\n5: 8s\n6: 7s\n7: 6s\n8: 5s\n"
      "S: As As As As As As As As As As\n");
  for (auto [rule, deals] : {std::pair{DealRule::Strict, false}, {DealRule::Unrestricted, true}}) {
    DealFacts f;
    auto b = *SolverBoard::FromDeck(deck, rule, f);
    std::vector<Move> moves;
    b.GenerateMoves(f, moves);
    // A deal is generated after the card moves, so looking at the last move is enough.
    EXPECT_EQ(!moves.empty() && moves.back().IsDeal(), deals) << RuleName(rule);
  }
}

TEST(SolverBoard, PositionsThatDifferOnlyByTwinCardsHashAlike) {
  // The two Kings of spades change places: the same position for the search.
  DealFacts fa, fb;
  auto a = *SolverBoard::FromDeck(BoardFromText("0: Ks\n1: Ks Qh\n"), DealRule::Strict, fa);
  auto b = *SolverBoard::FromDeck(BoardFromText("0: Ks\n1: Ks Qh\n"), DealRule::Strict, fb);
  // The faces and piles stay the same and only the game ids change, so a hash that used ids would
  // differ here. Board c moves the Queen to the other pile, and that must change the hash.
  fb.gameId = {7, 3, 5};
  EXPECT_EQ(a.Hash(fa), b.Hash(fb));
  auto c = *SolverBoard::FromDeck(BoardFromText("0: Ks Qh\n1: Ks\n"), DealRule::Strict, fb);
  EXPECT_NE(a.Hash(fa), c.Hash(fb));
}

TEST(SolverBoard, RefusesBoardsItCannotHold) {
  DealFacts f;
  EXPECT_FALSE(SolverBoard::FromDeck(BoardFromText("0: Ks #Qs\n"), DealRule::Strict, f))
      << "a face-down card above a face-up one";
  // The solver works with exactly ten piles and with faces 0 to 51, so nine piles or a face of 60
  // is refused at conversion.
  DeckData nine = BoardFromText("0: Ks\n");
  nine.ListPile.pop_back();
  EXPECT_FALSE(SolverBoard::FromDeck(nine, DealRule::Strict, f));
  DeckData badFace = BoardFromText("0: Ks\n");
  badFace.ListPile[0].ListCardInPile[0]->NumberID = 60;
  EXPECT_FALSE(SolverBoard::FromDeck(badFace, DealRule::Strict, f));
}

TEST(SolverMovesText, RoundTripsAndRejectsMalformedTokens) {
  // A default GameMove stands for dealing from the stock and is written as D; the others are card
  // id, then target pile.
  const std::vector<GameMove> line{{12, 3}, {}, {0, 9}, {103, 0}};
  EXPECT_EQ(MovesToText(line), "12>3 D 0>9 103>0");
  EXPECT_EQ(MovesFromText(MovesToText(line)), line);
  // Empty text is a valid line of no moves, unlike the malformed tokens below, which give no
  // result at all.
  EXPECT_EQ(MovesFromText(""), std::vector<GameMove>{});
  // Piles end at 9, so 10 is refused. Trailing characters, a negative id, a lower-case d and a
  // number too large also fail.
  for (const char* bad : {"12>", ">3", "12>10", "x>3", "12>3x", "-1>2", "12-3", "d", "99999999999>1"})
    EXPECT_FALSE(MovesFromText(bad)) << bad;
}

}  // namespace
}  // namespace spider::solver
