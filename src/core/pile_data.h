#pragma once

#include <vector>

#include "core/card_data.h"

namespace spider {

// One tableau pile; index 0 is the bottom card, the last element the top card.
struct PileData {
  int32_t Id = 0;
  std::vector<CardRef> ListCardInPile;

  PileData() = default;
  explicit PileData(int32_t id) : Id(id) {}
  PileData(const PileData& other);  // copies every card record
  PileData& operator=(const PileData& other);
  PileData(PileData&&) = default;
  PileData& operator=(PileData&&) = default;

  void AddCard(const CardRef& card);
  void AddCardAtIndex(const CardRef& card, int index);
  void RemoveCard(const CardData* card);
  // Index of the card with that id, or -1.
  int IndexOf(int32_t idCard) const;
  int Count() const { return static_cast<int>(ListCardInPile.size()); }
  bool Empty() const { return ListCardInPile.empty(); }

  CardRef GetLastCardRealTime() const;
  CardRef GetLastCardStock() const;
  // The King of a completed run lying on top (index count - 13); none when the pile is shorter.
  CardRef GetCardKData() const;
  bool IsPackList() const;
  bool IsCanMoveAt(int32_t idCard) const;
  bool IsCanMoveAtIndex(int index) const;
  int32_t GetTotalCardOpen() const;
};

}  // namespace spider
