#pragma once

#include <vector>

#include "core/deck_data.h"
#include "core/game_state.h"
#include "core/random_source.h"

namespace spider {

// Stage boards: a stage number picks a size from a fixed table of 35 steps, and the board is
// dealt at random with the sets not in play already completed in the foundation.
class StageModeUtilities {
 public:
  static constexpr int32_t MULTIPLE = 5;
  static constexpr int32_t kTableSize = 35;

  explicit StageModeUtilities(RandomSource& random) : random_(random) {}

  static int32_t GetDiff(int32_t level);
  static StageModel GetModel(int32_t level);
  static StageModel EntryOf(int32_t dif);

  DeckData GenCardByLevel(int32_t level);
  DeckData GenCardByDiff(int32_t dif);
  DeckData GenCardByMode(int32_t gameType, int32_t amount, int32_t amountStock);

  static std::vector<int32_t> CreatPool(int32_t gameType);
  std::vector<int32_t> Suffle(std::vector<int32_t> pool);
  struct Split {
    std::vector<std::vector<int32_t>> piles;
    std::vector<int32_t> stock;
  };
  Split RandomParseToDeckData(const std::vector<int32_t>& pool, int32_t amountStock);
  static bool CardCanPlay(const std::vector<std::vector<int32_t>>& lists);
  int32_t GetRandomIndex(const std::vector<int32_t>& weights);

 private:
  RandomSource& random_;
};

}  // namespace spider
