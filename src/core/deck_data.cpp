#include "core/deck_data.h"

#include <algorithm>
#include <set>

namespace spider {

StockData::StockData(const StockData& other) {
  ListCardInStock.reserve(other.ListCardInStock.size());
  for (const auto& card : other.ListCardInStock) ListCardInStock.push_back(MakeCard(*card));
}

StockData& StockData::operator=(const StockData& other) {
  if (this != &other) *this = StockData(other);
  return *this;
}

void StockData::AddCard(const CardRef& card) {
  card->Status = CardStatus::Open;
  card->SetInStock();
  ListCardInStock.push_back(card);
}

void StockData::InsertCardToStock(const CardRef& card) {
  card->Status = CardStatus::Open;
  card->SetInStock();
  ListCardInStock.insert(ListCardInStock.begin(), card);
}

void StockData::RemoveCard(const CardData* card) {
  auto it = std::find_if(ListCardInStock.begin(), ListCardInStock.end(),
                         [card](const CardRef& c) { return c.get() == card; });
  if (it != ListCardInStock.end()) ListCardInStock.erase(it);
}

DeckData::DeckData() : ListFoundation(kFoundationSlots) {}

DeckData::DeckData(const DeckData& other)
    : CardStock(other.CardStock), ListPile(other.ListPile), ListFoundation(kFoundationSlots) {}

DeckData& DeckData::operator=(const DeckData& other) {
  if (this != &other) *this = DeckData(other);
  return *this;
}

void DeckData::CopyList(const std::vector<PileData>& listPile) {
  for (const auto& pile : listPile) ListPile.push_back(pile);
}

void DeckData::AddPileData(const PileData& pile) { ListPile.push_back(pile); }

bool DeckData::IsNoneCard() const {
  if (CardStock.Count() > 0) return false;
  return std::all_of(ListPile.begin(), ListPile.end(), [](const PileData& p) { return p.Empty(); });
}

void DeckData::AddCardPackToFoundation(const std::vector<CardRef>& listCardPack) {
  for (auto& slot : ListFoundation) {
    if (slot.ListCard.empty()) {
      slot.ListCard = listCardPack;
      return;
    }
  }
}

DeckData DeckData::DeepCopy() const {
  DeckData copy(*this);
  copy.ListFoundation.resize(ListFoundation.size());
  for (size_t i = 0; i < ListFoundation.size(); ++i)
    for (const auto& card : ListFoundation[i].ListCard) copy.ListFoundation[i].ListCard.push_back(MakeCard(*card));
  return copy;
}

namespace {
bool SameCards(const std::vector<CardRef>& a, const std::vector<CardRef>& b) {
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
  for (size_t i = 0; i < a.ListFoundation.size(); ++i)
    if (!SameCards(a.ListFoundation[i].ListCard, b.ListFoundation[i].ListCard)) return false;
  return true;
}

std::string CheckDeckData(const DeckData& deck, int32_t totalPile) {
  std::set<int32_t> ids;
  auto seen = [&](const CardRef& c, CardLocation where) -> std::string {
    if (!c) return "an empty card entry";
    if (!ids.insert(c->ID).second) return "card id " + std::to_string(c->ID) + " appears twice";
    if (c->NumberID < 0 || c->NumberID > 51) return "card " + std::to_string(c->ID) + " has no face";
    if (c->Location != where) return "card " + std::to_string(c->ID) + " has the wrong Location";
    return {};
  };
  if (static_cast<int32_t>(deck.ListPile.size()) != totalPile) return "the board needs " + std::to_string(totalPile) + " piles";
  for (const auto& c : deck.CardStock.ListCardInStock)
    if (auto e = seen(c, CardLocation::InStock); !e.empty()) return e;
  for (size_t p = 0; p < deck.ListPile.size(); ++p) {
    const auto& pile = deck.ListPile[p];
    if (pile.Id != static_cast<int32_t>(p)) return "pile " + std::to_string(p) + " has the id " + std::to_string(pile.Id);
    bool faceUpSeen = false;
    for (const auto& c : pile.ListCardInPile) {
      if (auto e = seen(c, CardLocation::InPile); !e.empty()) return e;
      if (c->CurrentPileStay != pile.Id) return "card " + std::to_string(c->ID) + " names the wrong pile";
      if (faceUpSeen && !c->IsOpen()) return "face-down card above a face-up one on pile " + std::to_string(pile.Id);
      faceUpSeen |= c->IsOpen();
    }
  }
  bool freeSlotSeen = false;
  for (const auto& slot : deck.ListFoundation) {
    if (slot.ListCard.empty()) {
      freeSlotSeen = true;
      continue;
    }
    if (freeSlotSeen) return "foundation slot used after a free one";
    if (slot.ListCard.size() != kRankCount) return "foundation slot without 13 cards";
    for (const auto& c : slot.ListCard)
      if (auto e = seen(c, CardLocation::InFoundation); !e.empty()) return e;
  }
  if (deck.ListFoundation.size() > static_cast<size_t>(kFoundationSlots)) return "more than 8 foundation slots";
  if (ids.size() > 104) return "more than 104 cards";
  return {};
}

}  // namespace spider
