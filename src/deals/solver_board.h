#pragma once

// The solver's own copy of a board: one byte a card, the ten piles packed one after the
// other, and the stock as a cursor into a fixed order. Copying a position is a memcpy of
// about 130 bytes, which is what lets the search keep wide beams.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/deck_data.h"

namespace spider::solver {

constexpr int kPiles = 10;
constexpr int kMaxCards = 104;
constexpr uint8_t kDealFrom = 0xFF;

enum class DealRule { Strict, Unrestricted };

// What never changes during a search: each compact card's face and game id, the stock order.
struct DealFacts {
  std::vector<uint8_t> face;     // NumberID, by compact index
  std::vector<int32_t> gameId;   // the card's ID in the game, by compact index
  std::vector<uint8_t> stock;    // compact indices, the next dealt first
  DealRule rule = DealRule::Strict;
};

// A move of the solver: the run starting at position `index` of pile `from` onto pile `to`,
// or a deal when `from` is kDealFrom.
struct Move {
  uint8_t from = 0, to = 0, index = 0;
  bool IsDeal() const { return from == kDealFrom; }
  static Move Deal() { return {kDealFrom, 0, 0}; }
};

// A move in the game's terms: the lifted card's ID onto a pile, or a deal (cardId -1).
struct GameMove {
  int32_t cardId = -1;
  int32_t pile = -1;
  bool IsDeal() const { return cardId < 0; }
  bool operator==(const GameMove&) const = default;
};

// Weights of the evaluation; the defaults are the solver's, tuned on seeded random deals.
struct EvalWeights {
  int32_t runDone = 1400;
  int32_t faceDown = 100;
  int32_t emptyPile = 160;
  int32_t emptyPileNoStock = 160;  // once the stock is out, nothing has to fill an empty pile
  int32_t sameSuitLink = 30;
  int32_t offSuitLink = 3;
  int32_t breaks = 18;
  // Long one-suit stretches count more than their links: they are what completes a run.
  int32_t segment = 2;
};

class SolverBoard {
 public:
  // Builds the board and the facts from a game board; none when it cannot be represented
  // (more than 104 cards, more or fewer than ten piles, a face-down card above a face-up one).
  static std::optional<SolverBoard> FromDeck(const DeckData& deck, DealRule rule, DealFacts& facts);

  int Len(int p) const { return len_[p]; }
  int Down(int p) const { return down_[p]; }
  int Start(int p) const;
  uint8_t At(int p, int i) const { return cards_[Start(p) + i]; }
  int StockLeft(const DealFacts& f) const { return static_cast<int>(f.stock.size()) - stock_; }
  int RunsDone() const { return runs_; }
  int TableauCount() const { return total_; }
  bool IsWon(const DealFacts& f) const { return total_ == 0 && StockLeft(f) == 0; }
  bool HasEmptyPile() const;
  bool CanDeal(const DealFacts& f) const;

  // Position where the same-suit descending run on top of pile p begins (Len when empty).
  int RunBase(int p, const DealFacts& f) const;

  // Every legal move after the pruning of pointless ones.
  void GenerateMoves(const DealFacts& f, std::vector<Move>& out) const;
  // Plays a legal move: turns up uncovered cards and removes completed runs, as the game does.
  // With flip false an uncovered card stays down (the rater's look-ahead does not peek).
  void Apply(const Move& m, const DealFacts& f, bool flip = true);
  GameMove ToGameMove(const Move& m, const DealFacts& f) const;

  // Positions that differ only by which of two equal faces lies where hash alike.
  uint64_t Hash(const DealFacts& f) const;
  // Higher is closer to a win. Face-down cards count only by number, never by face.
  int32_t Evaluate(const DealFacts& f, const EvalWeights& w = {}) const;

  // Turns up the top card of every pile whose top is face down.
  void FlipTops();

 private:
  void RemoveRunIfComplete(int p, const DealFacts& f);
  void FlipTop(int p);

  std::array<uint8_t, kMaxCards> cards_{};
  std::array<uint8_t, kPiles> len_{};
  std::array<uint8_t, kPiles> down_{};
  uint8_t stock_ = 0;
  uint8_t runs_ = 0;
  uint8_t total_ = 0;
};

inline int Rank(const DealFacts& f, uint8_t c) { return f.face[c] >> 2; }
inline int Suit(const DealFacts& f, uint8_t c) { return f.face[c] & 3; }

// Text of a line of game moves: "12>3" a move, "D" a deal, separated by spaces.
std::string MovesToText(const std::vector<GameMove>& moves);
std::optional<std::vector<GameMove>> MovesFromText(const std::string& text);

}  // namespace spider::solver
