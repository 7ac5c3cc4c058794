#pragma once

// The difficulty rater: a player that sees only what a person sees (face-down cards stay
// unknown until turned up), never undoes, and picks at random among the moves it rates
// equal. A deal's WinRate is how often it wins over a fixed set of seeded plays.

#include <cstdint>

#include "core/deck_data.h"
#include "deals/solver_board.h"
namespace spider::solver {

// The player's evaluation: under the strict rule an empty pile must be filled before the
// next deal, so while the stock lasts it is a small burden rather than a gain.
inline EvalWeights PlayerWeights() {
  EvalWeights w;
  w.emptyPile = -50;
  w.emptyPileNoStock = 0;
  return w;
}

struct PlayerOptions {
  DealRule rule = DealRule::Strict;
  int width = 128;       // positions the look-ahead keeps at each step
  int depth = 30;        // moves it looks ahead
  EvalWeights weights = PlayerWeights();
  int maxActions = 3000; // a play that runs longer is lost (it can only be going round)
};

struct PlayResult {
  bool won = false;
  int actions = 0;   // moves and deals played
  int runsDone = 0;  // completed runs at the end
};

// One play of the deal with the random choices of `seed`.
PlayResult PlayOnce(const DeckData& deck, uint64_t seed, const PlayerOptions& options);

struct Rating {
  int wins = 0;
  int plays = 0;
  int32_t WinRate = 0;  // the percentage won times ten, as the tables keep it
};
// Plays seeds seed, seed + 1, ... seed + plays - 1.
Rating RateDeal(const DeckData& deck, int plays, uint64_t seed, const PlayerOptions& options);

}  // namespace spider::solver
