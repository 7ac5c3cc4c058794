#pragma once

// The deal solver: plays with full knowledge of the face-down cards and answers a winning line
// in the game's moves, or that it gave up within its budget. It searches its own compact copy
// of the board (beam search over an evaluation, a table of seen positions, and a beam that
// widens each time a narrower one fails), so it never touches the model.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/deck_data.h"
#include "deals/solver_board.h"

namespace spider::solver {

enum class SolveStatus { Won, GaveUp, Invalid };

struct SolveOptions {
  DealRule rule = DealRule::Strict;
  double timeLimit = 10.0;        // seconds; 0 for none
  uint64_t nodeLimit = 0;         // positions generated; 0 for none
  int firstWidth = 12;            // the first beam of a round; each retry doubles it
  const std::atomic<bool>* stop = nullptr;  // set from another thread to give up early
};

struct SolveResult {
  SolveStatus status = SolveStatus::GaveUp;
  std::vector<GameMove> moves;
  uint64_t nodes = 0;
  double seconds = 0;
};

const char* StatusName(SolveStatus status);
const char* RuleName(DealRule rule);

// Solves from any position: a fresh deal or the saved board of a game in progress.
SolveResult Solve(const DeckData& deck, const SolveOptions& options);

}  // namespace spider::solver
