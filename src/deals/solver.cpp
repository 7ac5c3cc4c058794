#include "deals/solver.h"

#include <algorithm>
#include <chrono>

namespace spider::solver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxSeen = size_t{1} << 24;  // slots; bounds the memory of one search (128 MiB)

// Hashes of the positions reached in one pass; open addressing, zero marks a free slot.
class SeenSet {
 public:
  SeenSet() { slots_.assign(size_t{1} << 16, 0); }
  void Clear() {
    slots_.assign(size_t{1} << 16, 0);
    count_ = 0;
  }
  bool Full() const { return count_ >= kMaxSeen * 7 / 10; }
  // False when the hash was already there.
  bool Insert(uint64_t h) {
    if (h == 0) h = 1;
    // Past the bound the table only fills up a little more: the search stops at the end of
    // the level once it is Full.
    if ((count_ + 1) * 10 > slots_.size() * 7 && slots_.size() < kMaxSeen) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      if (slots_[i] == h) return false;
      if (slots_[i] == 0) {
        slots_[i] = h;
        ++count_;
        return true;
      }
    }
  }

 private:
  void Grow() {
    std::vector<uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (uint64_t h : old) {
      if (!h) continue;
      size_t i = h & mask;
      while (slots_[i]) i = (i + 1) & mask;
      slots_[i] = h;
    }
  }
  std::vector<uint64_t> slots_;
  size_t count_ = 0;
};

struct Step {
  uint32_t parent;
  Move move;
};

struct Candidate {
  int32_t eval;
  uint32_t order;
  uint32_t slot;
  Move move;
};

// A position right after a deal, where the next round of moves starts.
struct Anchor {
  SolverBoard board;
  uint32_t node;
  int32_t eval;
};

struct PassWidths {
  size_t beam;     // positions kept at each level of a round
  size_t anchors;  // dealt positions carried into the next round
};

// Levels of a round, and levels without a better position before a round gives up.
constexpr int kRoundDepth = 250;
constexpr int kRoundStall = 10;
constexpr int kFinalDepth = 600;
constexpr int kFinalStall = 40;
// Passes before the tilted ones, the spread of the tilt (about three one-suit links), and
// the widest pass: past it, tilted passes of that width find more than wider ones would.
constexpr int kPlainPasses = 5;
constexpr int32_t kNoise = 100;
constexpr size_t kWidestBeam = 1536;
constexpr size_t kMostAnchors = 19;

// The search splits the game at the deals: within a round a beam plays the moves, and every
// position it reaches is a place to deal from; the best boards after the deal (the solver
// knows the stock) start the next round. Deals never compete with moves in one beam, which
// keeps the evaluation free of a price for dealing.
struct Search {
  Search(const DealFacts& f, const SolveOptions& o, Clock::time_point t) : facts(f), options(o), start(t) {}
  const DealFacts& facts;
  const SolveOptions& options;
  Clock::time_point start;
  uint64_t nodes = 0;
  std::vector<Step> steps;
  SeenSet seen;
  bool cut = false;
  int32_t noise = 0;   // spread of the random tilt of a pass's evaluations (0 for none)
  uint64_t salt = 0;

  // The tilt is a function of the position, so a pass stays repeatable.
  int32_t Tilted(int32_t eval, uint64_t hash) const {
    if (noise <= 0) return eval;
    const uint64_t h = (hash ^ salt) * 0x9E3779B97F4A7C15ULL;
    return eval + static_cast<int32_t>((h >> 33) % static_cast<uint64_t>(noise));
  }

  bool OutOfBudget() const {
    if (options.stop && options.stop->load(std::memory_order_relaxed)) return true;
    if (options.nodeLimit && nodes >= options.nodeLimit) return true;
    if (options.timeLimit > 0 &&
        std::chrono::duration<double>(Clock::now() - start).count() >= options.timeLimit)
      return true;
    return false;
  }

  std::vector<Move> LineTo(uint32_t node, const Move* last) const {
    std::vector<Move> line;
    if (last) line.push_back(*last);
    for (uint32_t n = node; n != 0; n = steps[n].parent) line.push_back(steps[n].move);
    std::reverse(line.begin(), line.end());
    return line;
  }

  uint32_t AddStep(uint32_t parent, const Move& m) {
    steps.push_back({parent, m});
    return static_cast<uint32_t>(steps.size() - 1);
  }

  // Offers the deal from a position; answers true when the deal itself wins.
  bool OfferDeal(const SolverBoard& board, uint32_t node, std::vector<Anchor>& heap, size_t keep, uint32_t& wonNode) {
    if (!board.CanDeal(facts)) return false;
    SolverBoard dealt = board;
    dealt.Apply(Move::Deal(), facts);
    ++nodes;
    if (dealt.IsWon(facts)) {
      wonNode = node;
      return true;
    }
    const uint64_t hash = dealt.Hash(facts);
    const int32_t eval = Tilted(dealt.Evaluate(facts), hash);
    auto worse = [](const Anchor& a, const Anchor& b) { return a.eval > b.eval; };  // min-heap
    if (heap.size() >= keep && eval <= heap.front().eval) return false;
    if (!seen.Insert(hash)) return false;
    heap.push_back({dealt, node, eval});
    std::push_heap(heap.begin(), heap.end(), worse);
    if (heap.size() > keep) {
      std::pop_heap(heap.begin(), heap.end(), worse);
      heap.pop_back();
      cut = true;
    }
    return false;
  }

  // One round from an anchor; answers the winning line when one is found.
  std::vector<Move> Round(const Anchor& anchor, const PassWidths& widths, std::vector<Anchor>& heap) {
    const bool last = anchor.board.StockLeft(facts) == 0;
    const int maxDepth = last ? kFinalDepth : kRoundDepth;
    const int stall = last ? kFinalStall : kRoundStall;
    std::vector<std::pair<SolverBoard, uint32_t>> level{{anchor.board, anchor.node}}, next;
    std::vector<Candidate> candidates;
    std::vector<Move> moves;
    int32_t best = anchor.eval;
    int bestDepth = 0;
    uint32_t wonNode = 0;
    for (int depth = 0; depth < maxDepth; ++depth) {
      candidates.clear();
      for (uint32_t slot = 0; slot < level.size(); ++slot) {
        const SolverBoard& board = level[slot].first;
        if (!last && OfferDeal(board, level[slot].second, heap, widths.anchors, wonNode)) {
          const Move deal = Move::Deal();
          return LineTo(wonNode, &deal);
        }
        board.GenerateMoves(facts, moves);
        for (const Move& m : moves) {
          if (m.IsDeal()) continue;
          SolverBoard child = board;
          child.Apply(m, facts);
          ++nodes;
          if (child.IsWon(facts)) return LineTo(level[slot].second, &m);
          const uint64_t hash = child.Hash(facts);
          if (!seen.Insert(hash)) continue;
          candidates.push_back({Tilted(child.Evaluate(facts), hash), static_cast<uint32_t>(candidates.size()), slot, m});
        }
      }
      if (candidates.empty()) break;
      auto better = [](const Candidate& a, const Candidate& b) {
        return a.eval != b.eval ? a.eval > b.eval : a.order < b.order;
      };
      if (candidates.size() > widths.beam) {
        std::nth_element(candidates.begin(), candidates.begin() + static_cast<long>(widths.beam), candidates.end(),
                         better);
        candidates.resize(widths.beam);
        cut = true;
      }
      int32_t top = INT32_MIN;
      next.clear();
      for (const Candidate& c : candidates) {
        SolverBoard child = level[c.slot].first;
        child.Apply(c.move, facts);
        next.emplace_back(child, AddStep(level[c.slot].second, c.move));
        top = std::max(top, c.eval);
      }
      level.swap(next);
      if (top > best) {
        best = top;
        bestDepth = depth;
      } else if (depth - bestDepth > stall) {
        cut = true;
        break;
      }
      if (OutOfBudget() || seen.Full()) break;
    }
    if (!last)
      for (const auto& [board, node] : level)
        if (OfferDeal(board, node, heap, widths.anchors, wonNode)) {
          const Move deal = Move::Deal();
          return LineTo(wonNode, &deal);
        }
    return {};
  }

  // One pass at fixed widths. `complete` tells that nothing was ever cut, so a wider pass
  // cannot do better.
  std::vector<Move> Pass(const SolverBoard& root, const PassWidths& widths, bool& complete) {
    complete = false;
    cut = false;
    steps.assign(1, Step{0, Move{}});
    seen.Clear();
    seen.Insert(root.Hash(facts));
    std::vector<Anchor> round{{root, 0, root.Evaluate(facts)}}, heap;
    while (!round.empty()) {
      heap.clear();
      for (const Anchor& anchor : round) {
        auto line = Round(anchor, widths, heap);
        if (!line.empty()) return line;
        if (OutOfBudget() || seen.Full()) return {};
      }
      std::sort(heap.begin(), heap.end(), [](const Anchor& a, const Anchor& b) { return a.eval > b.eval; });
      round.clear();
      for (const Anchor& a : heap) round.push_back({a.board, AddStep(a.node, Move::Deal()), a.eval});
    }
    complete = !cut;
    return {};
  }
};

}  // namespace

const char* StatusName(SolveStatus status) {
  switch (status) {
    case SolveStatus::Won: return "won";
    case SolveStatus::GaveUp: return "gave_up";
    case SolveStatus::Invalid: return "invalid";
  }
  return "invalid";
}

const char* RuleName(DealRule rule) { return rule == DealRule::Strict ? "strict" : "unrestricted"; }

SolveResult Solve(const DeckData& deck, const SolveOptions& options) {
  SolveResult result;
  const auto start = Clock::now();
  DealFacts facts;
  auto root = SolverBoard::FromDeck(deck, options.rule, facts);
  auto finish = [&](SolveStatus status) {
    result.status = status;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
  };
  if (!root) return finish(SolveStatus::Invalid);
  // A board handed over mid-move may show a face-down top; the game turns it up first.
  root->FlipTops();
  if (root->IsWon(facts)) return finish(SolveStatus::Won);

  Search search{facts, options, start};
  PassWidths widths{static_cast<size_t>(std::max(1, options.firstWidth)), 2};
  int pass = 0;
  while (true) {
    bool complete = false;
    auto line = search.Pass(*root, widths, complete);
    result.nodes = search.nodes;
    if (!line.empty()) {
      SolverBoard board = *root;
      for (const Move& m : line) {
        result.moves.push_back(board.ToGameMove(m, facts));
        board.Apply(m, facts);
      }
      return finish(SolveStatus::Won);
    }
    if (complete || search.OutOfBudget() || search.seen.Full()) break;
    // Small steps: a slightly wider pass often finds what a narrow one missed, cheaply. Past
    // a few passes, every other one keeps its width and tilts the evaluation instead, which
    // sends the beam down other lines at the same cost.
    ++pass;
    if (pass >= kPlainPasses) {
      search.noise = kNoise;
      search.salt = pass;
    }
    if ((pass < kPlainPasses || pass % 2 == 0) && widths.beam < kWidestBeam) {
      widths.beam *= 2;
      widths.anchors = std::min(widths.anchors * 3 / 2, kMostAnchors);
    }
  }
  return finish(SolveStatus::GaveUp);
}

}  // namespace spider::solver
