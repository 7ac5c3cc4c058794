/*
 * Builds a card list from whole sets and shuffles it by repeated random draws. SeededDeal chains
 * the two with a generator of its own, so no state carries over between deals.
 */
#include "deals/deal_lists.h"

#include "core/card_data.h"

namespace spider {

std::vector<int32_t> OrderedCardList(int32_t totalType, int32_t totalPack) {
  std::vector<int32_t> list;
  int32_t s = 0;
  for (int32_t k = 0; k < totalPack; ++k) {
    for (int32_t rank = 0; rank < kRankCount; ++rank) list.push_back(MakeNumberId(rank, s));
    if (s + 1 >= totalType)
      s = 0;
    else if (totalType == 2)
      s = 2;
    else
      ++s;
  }
  return list;
}

std::vector<int32_t> ShuffleList(std::vector<int32_t> list, RandomSource& random) {
  std::vector<int32_t> result;
  result.reserve(list.size());
  while (!list.empty()) {
    const int32_t x = random.Range(0, static_cast<int32_t>(list.size()));
    result.push_back(list[x]);
    // Erasing keeps the remaining cards in order; filling the gap with the last card instead would
    // change what a seed deals.
    list.erase(list.begin() + x);
  }
  return result;
}

std::vector<int32_t> SeededDeal(int32_t totalType, uint64_t seed) {
  RandomSource random(seed);
  return ShuffleList(OrderedCardList(totalType, 8), random);
}

}  // namespace spider
