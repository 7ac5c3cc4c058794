/*
 * Deals the random board for a stage. A level maps to a table step, and the step gives the suits,
 * the sets in play and the stock rows. GenCardByMode then builds the full pool, moves the sets not
 * in play to the foundation, and shuffles and splits the rest until CardCanPlay accepts the piles.
 * Card ids run on through foundation, piles and stock, so they are unique within a deck.
 */
#include "deals/stage_mode_utilities.h"

#include <array>
#include <cstdlib>

namespace spider {

namespace {
constexpr int32_t kPileCount = 10;
constexpr int32_t kPoolSize = 104;

// Suits and sets per step: one suit 3 to 8 sets, two suits, four suits, then back down.
constexpr std::array<StageModel, StageModeUtilities::kTableSize> kStageTable{{
    {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8},
    {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 7}, {4, 6}, {4, 5}, {4, 4}, {4, 3}, {2, 8},
    {2, 7}, {2, 6}, {2, 5}, {2, 4}, {2, 3}, {1, 8}, {1, 7}, {1, 6}, {1, 5}, {1, 4}, {1, 3},
}};
}  // namespace

// MULTIPLE levels in a row share a step, and the table repeats: levels 0 to 4 give 0, 12 gives 2
// and 175 gives 0 again. C++ remainders keep the sign, so level -5 yields -1 and is shifted to 34.
int32_t StageModeUtilities::GetDiff(int32_t level) {
  const int32_t d = (level / MULTIPLE) % kTableSize;
  return d < 0 ? d + kTableSize : d;
}

StageModel StageModeUtilities::EntryOf(int32_t dif) {
  return dif >= 0 && dif < kTableSize ? kStageTable[dif] : kStageTable[0];
}

StageModel StageModeUtilities::GetModel(int32_t level) { return EntryOf(GetDiff(level)); }

DeckData StageModeUtilities::GenCardByLevel(int32_t level) { return GenCardByDiff(GetDiff(level)); }

DeckData StageModeUtilities::GenCardByDiff(int32_t dif) {
  const StageModel entry = EntryOf(dif);
  return GenCardByMode(entry.gameType, entry.amountCardK, entry.amountStock());
}

// The pool is a row of one-suit blocks with ranks ascending: eight passes for one suit, four for
// two, two for four. GenCardByMode cuts whole sets out of it by position, so this layout must
// stay.
std::vector<int32_t> StageModeUtilities::CreatPool(int32_t gameType) {
  std::vector<int32_t> suits = gameType == 1 ? std::vector<int32_t>{0}
                               : gameType == 2 ? std::vector<int32_t>{0, 2}
                                               : std::vector<int32_t>{0, 1, 2, 3};
  std::vector<int32_t> pool;
  pool.reserve(kPoolSize);
  while (static_cast<int32_t>(pool.size()) < kPoolSize)
    for (int32_t s : suits)
      for (int32_t rank = 0; rank < kRankCount; ++rank) pool.push_back(MakeNumberId(rank, s));
  return pool;
}

std::vector<int32_t> StageModeUtilities::Suffle(std::vector<int32_t> pool) {
  std::vector<int32_t> result;
  result.reserve(pool.size());
  while (!pool.empty()) {
    // Relies on Range leaving out its upper bound, as pool[x] would otherwise run past the end.
    const int32_t x = random_.Range(0, static_cast<int32_t>(pool.size()));
    result.push_back(pool[x]);
    pool.erase(pool.begin() + x);
  }
  return result;
}

// Picks an index in proportion to its weight. For weights 2, 0, 1 the total is 3: r of 0 or 1
// gives index 0, r of 2 gives index 2, and the zero weight is never reached.
int32_t StageModeUtilities::GetRandomIndex(const std::vector<int32_t>& weights) {
  if (weights.empty()) return -1;
  int32_t total = 0;
  for (int32_t w : weights) total += w;
  const int32_t r = random_.Range(0, total);
  int32_t sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum > r) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(weights.size()) - 1;
}

StageModeUtilities::Split StageModeUtilities::RandomParseToDeckData(const std::vector<int32_t>& pool,
                                                                    int32_t amountStock) {
  Split split;
  split.piles.resize(kPileCount);
  const size_t stockCount = std::min(pool.size(), static_cast<size_t>(amountStock) * kPileCount);
  split.stock.assign(pool.begin(), pool.begin() + stockCount);
  int32_t maxLength = 1;
  std::vector<int32_t> weights(kPileCount);
  for (size_t i = stockCount; i < pool.size(); ++i) {
    // maxLength stays one above the longest pile, so each pile keeps a weight of at least 1 and
    // shorter ones are favoured. When the longest holds 3, it weighs 1 and a pile of one card
    // weighs 3.
    for (int32_t p = 0; p < kPileCount; ++p) weights[p] = maxLength - static_cast<int32_t>(split.piles[p].size());
    auto& list = split.piles[GetRandomIndex(weights)];
    list.push_back(pool[i]);
    if (static_cast<int32_t>(list.size()) == maxLength) ++maxLength;
  }
  return split;
}

bool StageModeUtilities::CardCanPlay(const std::vector<std::vector<int32_t>>& lists) {
  std::vector<int32_t> heads;
  for (const auto& list : lists) {
    if (list.empty()) return true;
    size_t i = list.size() - 1;
    while (i > 0 && SuitOf(list[i - 1]) == SuitOf(list[i]) && RankOf(list[i - 1]) == RankOf(list[i]) + 1) --i;
    heads.push_back(RankOf(list[i]));
  }
  for (size_t a = 0; a < heads.size(); ++a)
    for (size_t b = a + 1; b < heads.size(); ++b)
      if (std::abs(heads[a] - heads[b]) == 1) return true;
  return false;
}

DeckData StageModeUtilities::GenCardByMode(int32_t gameType, int32_t amount, int32_t amountStock) {
  DeckData deck;
  int32_t nextId = 0;
  std::vector<int32_t> pool = CreatPool(gameType);

  for (int32_t k = 0; k < kFoundationSlots - amount; ++k) {
    const int32_t b = random_.Range(0, kFoundationSlots - k);
    // The pool shrinks by a block each time round, so the draw covers the blocks that remain and
    // first has to be found afresh.
    const auto first = pool.begin() + 13 * b;
    for (auto it = first; it != first + kRankCount; ++it)
      deck.ListFoundation[k].ListCard.push_back(
          MakeCard(CardData(nextId++, *it, CardStatus::Open, CardLocation::InFoundation)));
    pool.erase(first, first + kRankCount);
  }

  Split split;
  // Suffle takes its own copy, so each retry deals the same cards in a new order.
  do split = RandomParseToDeckData(Suffle(pool), amountStock);
  while (!CardCanPlay(split.piles));

  for (int32_t p = 0; p < kPileCount; ++p) {
    PileData pile(p);
    const auto& list = split.piles[p];
    for (size_t i = 0; i < list.size(); ++i) {
      const CardStatus status = i + 1 == list.size() ? CardStatus::Open : CardStatus::Close;
      pile.AddCard(MakeCard(CardData(nextId++, list[i], status, CardLocation::InPile)));
    }
    deck.ListPile.push_back(std::move(pile));
  }
  for (int32_t v : split.stock)
    deck.CardStock.AddCard(MakeCard(CardData(nextId++, v, CardStatus::Open, CardLocation::InStock)));
  return deck;
}

}  // namespace spider
