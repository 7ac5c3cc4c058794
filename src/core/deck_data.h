#pragma once

#include <string>

#include <vector>

#include "core/pile_data.h"

namespace spider {

// Undealt cards; index 0 is dealt first. Stock cards are face up in the model.
struct StockData {
  std::vector<CardRef> ListCardInStock;

  StockData() = default;
  StockData(const StockData& other);  // copies every card record
  StockData& operator=(const StockData& other);
  StockData(StockData&&) = default;
  StockData& operator=(StockData&&) = default;

  void AddCard(const CardRef& card);
  void InsertCardToStock(const CardRef& card);
  void RemoveCard(const CardData* card);
  int Count() const { return static_cast<int>(ListCardInStock.size()); }
};

// One slot for a completed run, Ace first; empty when free.
struct Foundation {
  std::vector<CardRef> ListCard;
};

constexpr int kFoundationSlots = 8;

// The whole board.
struct DeckData {
  StockData CardStock;
  std::vector<PileData> ListPile;
  std::vector<Foundation> ListFoundation;

  DeckData();
  // A whole copy, foundation included, with new card records.
  DeckData(const DeckData& other);
  DeckData& operator=(const DeckData& other);
  DeckData(DeckData&&) = default;
  DeckData& operator=(DeckData&&) = default;

  void CopyList(const std::vector<PileData>& listPile);
  void AddPileData(const PileData& pile);
  bool IsNoneCard() const;
  int32_t GetTotalCardOnStock() const { return CardStock.Count(); }
  void AddCardPackToFoundation(const std::vector<CardRef>& listCardPack);

  // The same as the copy constructor, spelled out where a snapshot is the point.
  DeckData DeepCopy() const { return DeckData(*this); }
  // The stock and the piles card by card and 8 empty foundation slots: the design's board copy,
  // which forgets completed runs, so it is only ever asked for by name.
  DeckData CopyWithoutFoundation() const;
};

// Compares where every card lies, its face and its state; not record identity, and not
// the pile-history fields, which differ after a move and its undo.
bool SameBoard(const DeckData& a, const DeckData& b);

}  // namespace spider
