/*
 * Keeps one pile's cards in order and answers which of them form a run. Adding a card also updates
 * the card's own record of where it lies, while removing one changes only the list. The run
 * queries work from the top card downwards and change nothing.
 */
#include "core/pile_data.h"

#include <algorithm>

namespace spider {

PileData::PileData(const PileData& other) : Id(other.Id) {
  ListCardInPile.reserve(other.ListCardInPile.size());
  for (const auto& card : other.ListCardInPile) ListCardInPile.push_back(MakeCard(*card));
}

PileData& PileData::operator=(const PileData& other) {
  // The copy is complete before it replaces this pile's cards, so a failed copy leaves the pile as
  // it was. Assigning a pile to itself keeps its card records, and references held elsewhere stay
  // valid.
  if (this != &other) *this = PileData(other);
  return *this;
}

void PileData::AddCard(const CardRef& card) {
  card->SetInPile();
  card->SetNewPileStay(Id);
  ListCardInPile.push_back(card);
}

void PileData::AddCardAtIndex(const CardRef& card, int index) {
  card->SetInPile();
  card->SetNewPileStay(Id);
  // With three cards, 7 becomes 3 and appends, and -1 becomes 0.
  index = std::clamp(index, 0, Count());
  ListCardInPile.insert(ListCardInPile.begin() + index, card);
}

// Matches by address, not by ID: a card taken from a copied pile removes nothing here.
void PileData::RemoveCard(const CardData* card) {
  auto it = std::find_if(ListCardInPile.begin(), ListCardInPile.end(),
                         [card](const CardRef& c) { return c.get() == card; });
  if (it != ListCardInPile.end()) ListCardInPile.erase(it);
}

int PileData::IndexOf(int32_t idCard) const {
  for (int i = 0; i < Count(); ++i)
    if (ListCardInPile[i]->ID == idCard) return i;
  return -1;
}

CardRef PileData::GetLastCardRealTime() const {
  return ListCardInPile.empty() ? nullptr : ListCardInPile.back();
}

// The card directly beneath the top one, or null with fewer than two cards.
CardRef PileData::GetLastCardStock() const {
  return Count() < 2 ? nullptr : ListCardInPile[Count() - 2];
}

CardRef PileData::GetCardKData() const {
  return Count() < kRankCount ? nullptr : ListCardInPile[Count() - kRankCount];
}

bool PileData::IsPackList() const {
  if (Count() < kRankCount) return false;
  const int32_t suit = ListCardInPile.back()->GetTypeCard();
  for (int i = 0; i < kRankCount; ++i) {
    // Counted from the top, ranks must be 0, 1 and so on to 12, all open and of one suit; cards
    // below these thirteen do not matter.
    const CardData& card = *ListCardInPile[Count() - 1 - i];
    if (card.Rank() != i || !card.IsOpen() || card.GetTypeCard() != suit) return false;
  }
  return true;
}

bool PileData::IsCanMoveAt(int32_t idCard) const { return IsCanMoveAtIndex(IndexOf(idCard)); }

bool PileData::IsCanMoveAtIndex(int index) const {
  if (index < 0 || index >= Count()) return false;
  const CardData& base = *ListCardInPile[index];
  if (!base.IsOpen()) return false;
  const int32_t suit = base.GetTypeCard();
  // Each neighbouring pair from the top down to index must continue the run. For the top card
  // there is no pair, so being open is enough.
  for (int i = Count() - 1; i > index; --i) {
    const CardData& above = *ListCardInPile[i];
    const CardData& below = *ListCardInPile[i - 1];
    if (below.GetTypeCard() != suit || !ContinuesRun(above, below)) return false;
  }
  return true;
}

int32_t PileData::GetTotalCardOpen() const {
  return static_cast<int32_t>(std::count_if(ListCardInPile.begin(), ListCardInPile.end(),
                                            [](const CardRef& c) { return c->Status != CardStatus::Close; }));
}

}  // namespace spider
