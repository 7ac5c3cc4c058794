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
  // Copies the stock and the piles card by card; the foundation starts empty again.
  DeckData(const DeckData& other);
  DeckData& operator=(const DeckData& other);
  DeckData(DeckData&&) = default;
  DeckData& operator=(DeckData&&) = default;

  void CopyList(const std::vector<PileData>& listPile);
  void AddPileData(const PileData& pile);
  bool IsNoneCard() const;
  int32_t GetTotalCardOnStock() const { return CardStock.Count(); }
  void AddCardPackToFoundation(const std::vector<CardRef>& listCardPack);

  // A full copy, foundation included, with new card records (for snapshots and tests).
  DeckData DeepCopy() const;
};

// Compares where every card lies, its face and its state; not record identity, and not
// the pile-history fields, which differ after a move and its undo.
bool SameBoard(const DeckData& a, const DeckData& b);
// Why a board read from outside cannot be played (empty when it can): unique ids, faces 0 to
// 51, at most 104 cards, every Location and pile id matching where the card lies, no face-down
// card above a face-up one, and completed runs of 13 in the leading foundation slots.
std::string CheckDeckData(const DeckData& deck, int32_t totalPile);

}  // namespace spider
