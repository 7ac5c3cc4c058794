/*
 * Holds the board's cards and copies them so that a snapshot shares no card record with the live
 * game. Copying makes new records, while moving a card between stock, pile and foundation passes
 * the same record on. Copy assignment builds a full copy first and then moves it in. SameBoard
 * compares two boards by content, so a snapshot can be matched with the board it was taken from.
 */
#include "core/deck_data.h"

#include <algorithm>

namespace spider {

StockData::StockData(const StockData& other) {
  ListCardInStock.reserve(other.ListCardInStock.size());
  for (const auto& card : other.ListCardInStock) ListCardInStock.push_back(MakeCard(*card));
}

StockData& StockData::operator=(const StockData& other) {
  // The temporary makes this a move assignment, so the operator does not call itself. The old
  // cards are kept until the copy is complete.
  if (this != &other) *this = StockData(other);
  return *this;
}

// Puts the card at the end, to be dealt last, and opens it, since stock cards are face up in the
// model.
void StockData::AddCard(const CardRef& card) {
  card->Status = CardStatus::Open;
  card->SetInStock();
  ListCardInStock.push_back(card);
}

// Puts the card in front, so it is the next one dealt. UndoDeal relies on this to restore the old
// order.
void StockData::InsertCardToStock(const CardRef& card) {
  card->Status = CardStatus::Open;
  card->SetInStock();
  ListCardInStock.insert(ListCardInStock.begin(), card);
}

// Looks for this very record, not for an equal ID, so a card from a copied board is not found and
// nothing is removed.
void StockData::RemoveCard(const CardData* card) {
  auto it = std::find_if(ListCardInStock.begin(), ListCardInStock.end(),
                         [card](const CardRef& c) { return c.get() == card; });
  if (it != ListCardInStock.end()) ListCardInStock.erase(it);
}

DeckData::DeckData() : ListFoundation(kFoundationSlots) {}

// The foundation is copied by hand because Foundation has no copy constructor of its own, and the
// default one would share the card records.
DeckData::DeckData(const DeckData& other) : CardStock(other.CardStock), ListPile(other.ListPile) {
  ListFoundation.resize(other.ListFoundation.size());
  for (size_t i = 0; i < other.ListFoundation.size(); ++i)
    for (const auto& card : other.ListFoundation[i].ListCard) ListFoundation[i].ListCard.push_back(MakeCard(*card));
}

DeckData DeckData::CopyWithoutFoundation() const {
  DeckData copy;
  copy.CardStock = CardStock;
  copy.ListPile = ListPile;
  return copy;
}

DeckData& DeckData::operator=(const DeckData& other) {
  if (this != &other) *this = DeckData(other);
  return *this;
}

// Appends to the piles already there; it does not replace them.
void DeckData::CopyList(const std::vector<PileData>& listPile) {
  for (const auto& pile : listPile) ListPile.push_back(pile);
}

void DeckData::AddPileData(const PileData& pile) { ListPile.push_back(pile); }

// Completed runs are not counted, so a finished board is empty by this test.
bool DeckData::IsNoneCard() const {
  if (CardStock.Count() > 0) return false;
  return std::all_of(ListPile.begin(), ListPile.end(), [](const PileData& p) { return p.Empty(); });
}

// Takes the first free slot and shares the given records. When every slot is in use, nothing is
// stored.
void DeckData::AddCardPackToFoundation(const std::vector<CardRef>& listCardPack) {
  for (auto& slot : ListFoundation) {
    if (slot.ListCard.empty()) {
      slot.ListCard = listCardPack;
      return;
    }
  }
}

namespace {
bool SameCards(const std::vector<CardRef>& a, const std::vector<CardRef>& b) {
  // Given both ends, std::equal also returns false for lists of different length.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const CardRef& x, const CardRef& y) {
                      return x->ID == y->ID && x->NumberID == y->NumberID && x->Status == y->Status &&
                             x->Location == y->Location;
                    });
}
}  // namespace

bool SameBoard(const DeckData& a, const DeckData& b) {
  if (!SameCards(a.CardStock.ListCardInStock, b.CardStock.ListCardInStock)) return false;
  if (a.ListPile.size() != b.ListPile.size() || a.ListFoundation.size() != b.ListFoundation.size()) return false;
  for (size_t i = 0; i < a.ListPile.size(); ++i)
    if (a.ListPile[i].Id != b.ListPile[i].Id || !SameCards(a.ListPile[i].ListCardInPile, b.ListPile[i].ListCardInPile))
      return false;
  // Slots are compared by position: the same run in slot 0 of one board and slot 1 of the other
  // makes them differ.
  for (size_t i = 0; i < a.ListFoundation.size(); ++i)
    if (!SameCards(a.ListFoundation[i].ListCard, b.ListFoundation[i].ListCard)) return false;
  return true;
}

}  // namespace spider
