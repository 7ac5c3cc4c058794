#pragma once

#include <cstdint>

namespace spider {

// The running result of one deal.
struct ResultData {
  int32_t PlayScore = 0;
  double Time = 0;  // seconds
  int32_t Moves = 0;
  int32_t Undo = 0;
  int32_t Hint = 0;

  // The best-result record keeps score, time and moves only.
  ResultData CopyForBest() const { return ResultData{PlayScore, Time, Moves, 0, 0}; }
  bool operator==(const ResultData&) const = default;
};

}  // namespace spider
