#include "deals/rater.h"

#include <algorithm>
#include <unordered_set>

#include "core/random_source.h"

namespace spider::solver {

namespace {

struct Imagined {
  SolverBoard board;
  int parent;
  Move move;
  int32_t eval;
};

// The player's look-ahead: best-first over the moves it can see. A move that uncovers a card
// leaves it face down here, so a plan never depends on what the card will turn out to be.
class Player {
 public:
  Player(const DealFacts& facts, const PlayerOptions& options, uint64_t seed)
      : facts_(facts), options_(options), random_(seed) {}

  // Under the strict rule, fewer cards on the piles than piles with the stock not out can
  // never be dealt again: as good as lost, however many runs it completed.
  int32_t Value(const SolverBoard& board) const {
    if (facts_.rule == DealRule::Strict && board.StockLeft(facts_) > 0 && board.TableauCount() < kPiles)
      return kDead;
    return board.Evaluate(facts_, options_.weights);
  }
  static constexpr int32_t kDead = INT32_MIN / 2;

  // The best line found from the board, and its evaluation; empty when nothing beats
  // `floor`. With needFilled, only positions without an empty pile count (to deal next).
  std::vector<Move> Plan(const SolverBoard& board, bool needFilled, int32_t floor) {
    nodes_.clear();
    seen_.clear();
    nodes_.push_back({board, -1, Move{}, Value(board)});
    seen_.insert(board.Hash(facts_));
    std::vector<int> level{0}, next;
    std::vector<std::pair<int64_t, int>> ranked;
    int best = -1;
    int64_t bestKey = 0;
    std::vector<Move> moves;
    for (int depth = 0; depth < options_.depth && !level.empty(); ++depth) {
      ranked.clear();
      for (int at : level) {
        nodes_[at].board.GenerateMoves(facts_, moves);
        for (const Move& m : moves) {
          if (m.IsDeal()) continue;
          SolverBoard child = nodes_[at].board;
          child.Apply(m, facts_, false);
          if (!seen_.insert(child.Hash(facts_)).second) continue;
          const int32_t eval = Value(child);
          nodes_.push_back({child, at, m, eval});
          const int id = static_cast<int>(nodes_.size()) - 1;
          const int64_t key = Key(eval);
          ranked.push_back({key, id});
          if (eval > floor && (!needFilled || !child.HasEmptyPile()) && (best < 0 || key > bestKey)) {
            best = id;
            bestKey = key;
          }
        }
      }
      const size_t width = static_cast<size_t>(options_.width);
      if (ranked.size() > width) {
        std::nth_element(ranked.begin(), ranked.begin() + static_cast<long>(width), ranked.end(),
                         [](const auto& x, const auto& y) { return x.first > y.first; });
        ranked.resize(width);
      }
      next.clear();
      for (const auto& r : ranked) next.push_back(r.second);
      level.swap(next);
    }
    std::vector<Move> line;
    evals_.clear();
    for (int n = best; n > 0; n = nodes_[n].parent) {
      line.push_back(nodes_[n].move);
      evals_.push_back(nodes_[n].eval);
    }
    std::reverse(line.begin(), line.end());
    std::reverse(evals_.begin(), evals_.end());
    return line;
  }
  // The evaluation after each move of the last plan.
  const std::vector<int32_t>& Evals() const { return evals_; }

 private:
  // Equal evaluations are ordered at random, which is the player's random choice.
  int64_t Key(int32_t eval) { return (static_cast<int64_t>(eval) << 20) | random_.Range(0, 1 << 20); }

  const DealFacts& facts_;
  const PlayerOptions& options_;
  RandomSource random_;
  std::vector<Imagined> nodes_;
  std::unordered_set<uint64_t> seen_;
  std::vector<int32_t> evals_;
};

}  // namespace

PlayResult PlayOnce(const DeckData& deck, uint64_t seed, const PlayerOptions& options) {
  PlayResult result;
  DealFacts facts;
  auto start = SolverBoard::FromDeck(deck, options.rule, facts);
  if (!start) return result;
  SolverBoard board = *start;
  board.FlipTops();
  Player player(facts, options, seed);
  std::unordered_set<uint64_t> visited{board.Hash(facts)};
  // A plan that already gains when it turns up a card stops there, since that card may
  // change the plan; one that must go through worse positions first is played out.
  auto play = [&](const std::vector<Move>& line, const std::vector<int32_t>& evals, int32_t floor) {
    for (size_t i = 0; i < line.size(); ++i) {
      const Move& m = line[i];
      const bool uncovers = !m.IsDeal() && m.index > 0 && m.index == board.Down(m.from);
      board.Apply(m, facts);
      ++result.actions;
      if (uncovers && i < evals.size() && evals[i] > floor) break;
    }
  };
  while (result.actions < options.maxActions) {
    if (board.IsWon(facts)) break;
    const int32_t floor = player.Value(board);
    auto line = player.Plan(board, false, floor);
    if (!line.empty()) {
      const SolverBoard before = board;
      const int actionsBefore = result.actions;
      play(line, player.Evals(), floor);
      // Coming back to a position already played means the plans go round; deal instead.
      if (visited.insert(board.Hash(facts)).second) continue;
      board = before;
      result.actions = actionsBefore;
    }
    if (board.StockLeft(facts) == 0) break;
    if (!board.CanDeal(facts)) {
      // The strict rule: fill the empty piles first, at any cost.
      auto fill = player.Plan(board, true, INT32_MIN);
      if (fill.empty()) break;
      play(fill, {}, INT32_MAX);
      if (!board.CanDeal(facts)) break;
    }
    board.Apply(Move::Deal(), facts);
    ++result.actions;
    visited.insert(board.Hash(facts));
  }
  result.won = board.IsWon(facts);
  result.runsDone = board.RunsDone();
  return result;
}

Rating RateDeal(const DeckData& deck, int plays, uint64_t seed, const PlayerOptions& options) {
  Rating rating;
  for (int i = 0; i < plays; ++i) {
    if (PlayOnce(deck, seed + static_cast<uint64_t>(i), options).won) ++rating.wins;
    ++rating.plays;
  }
  rating.WinRate = rating.plays ? rating.wins * 1000 / rating.plays : 0;
  return rating;
}

}  // namespace spider::solver
