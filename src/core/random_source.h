#pragma once

#include <cstdint>
#include <random>

namespace spider {

// The game's random numbers. Seeded, the draws are the same on every machine and build
// (the standard distributions are not), so tools and tests can replay a deal.
class RandomSource {
 public:
  RandomSource() : engine_(std::random_device{}()) {}
  explicit RandomSource(uint64_t seed) : engine_(seed) {}

  void Seed(uint64_t seed) { engine_.seed(seed); }
  // A uniform integer x with low <= x < high; low when the range is empty.
  int32_t Range(int32_t low, int32_t high) {
    if (high <= low) return low;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // reject the uneven tail
    uint64_t draw;
    do draw = engine_();
    while (draw >= limit);
    return static_cast<int32_t>(low + static_cast<int64_t>(draw % span));
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace spider
