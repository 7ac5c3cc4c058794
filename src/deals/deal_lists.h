#pragma once

// The card lists of prepared deals: every face of the suit setting in fixed sets, then the
// draw-and-remove shuffle of the stage generator, so a seed always gives the same deal.

#include <cstdint>
#include <vector>

#include "core/random_source.h"

namespace spider {

// totalPack sets of 13 faces: one suit uses suit 0, two suits alternate 0 and 2, four cycle 0 to 3.
std::vector<int32_t> OrderedCardList(int32_t totalType, int32_t totalPack);
std::vector<int32_t> ShuffleList(std::vector<int32_t> list, RandomSource& random);
// The deal of a seed: 104 cards of the suit setting, shuffled.
std::vector<int32_t> SeededDeal(int32_t totalType, uint64_t seed);

}  // namespace spider
