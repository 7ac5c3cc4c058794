#include "core/board_check.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <set>

namespace spider {

namespace {

constexpr size_t kMaxCards = 104;

std::string CardName(const CardData& c) { return "card " + std::to_string(c.ID); }

std::string CheckFoundationSlot(const Foundation& slot) {
  if (slot.ListCard.size() != static_cast<size_t>(kRankCount)) return "foundation slot without 13 cards";
  const int32_t suit = slot.ListCard.front()->GetTypeCard();
  for (int32_t rank = 0; rank < kRankCount; ++rank) {
    const CardData& c = *slot.ListCard[rank];
    if (c.Rank() != rank || c.GetTypeCard() != suit || !c.IsOpen())
      return "foundation slot that is not a completed run (" + CardName(c) + ")";
  }
  return {};
}

}  // namespace

std::string CheckDeckData(const DeckData& deck, int32_t totalPile) {
  // The ids a dealt board has in a bitmap, any others in a set, and the error text made only
  // on a fault: every load of a saved game runs this.
  std::bitset<kMaxCards> dealtIds;
  std::set<int32_t> otherIds;
  std::string error;
  auto seen = [&](const CardRef& c, CardLocation where) {
    if (!c) {
      error = "an empty card entry";
    } else if (c->ID < 0) {
      error = "card id " + std::to_string(c->ID) + " is reserved";
    } else if (static_cast<size_t>(c->ID) < kMaxCards ? dealtIds.test(c->ID) : otherIds.count(c->ID) > 0) {
      error = "card id " + std::to_string(c->ID) + " appears twice";
    } else if (!IsCardFace(c->NumberID)) {
      error = CardName(*c) + " has no face";
    } else if (c->Location != where) {
      error = CardName(*c) + " has the wrong Location";
    } else {
      if (static_cast<size_t>(c->ID) < kMaxCards)
        dealtIds.set(c->ID);
      else
        otherIds.insert(c->ID);
      return true;
    }
    return false;
  };
  if (static_cast<int32_t>(deck.ListPile.size()) != totalPile) return "the board needs " + std::to_string(totalPile) + " piles";
  for (const auto& c : deck.CardStock.ListCardInStock) {
    if (!seen(c, CardLocation::InStock)) return error;
    if (!c->IsOpen()) return CardName(*c) + " lies face down in the stock";
  }
  for (size_t p = 0; p < deck.ListPile.size(); ++p) {
    const auto& pile = deck.ListPile[p];
    if (pile.Id != static_cast<int32_t>(p)) return "pile " + std::to_string(p) + " has the id " + std::to_string(pile.Id);
    bool faceUpSeen = false;
    for (const auto& c : pile.ListCardInPile) {
      if (!seen(c, CardLocation::InPile)) return error;
      if (c->CurrentPileStay != pile.Id) return CardName(*c) + " names the wrong pile";
      if (faceUpSeen && !c->IsOpen()) return "face-down card above a face-up one on pile " + std::to_string(pile.Id);
      faceUpSeen |= c->IsOpen();
    }
  }
  if (deck.ListFoundation.size() > static_cast<size_t>(kFoundationSlots)) return "more than 8 foundation slots";
  bool freeSlotSeen = false;
  for (const auto& slot : deck.ListFoundation) {
    if (slot.ListCard.empty()) {
      freeSlotSeen = true;
      continue;
    }
    if (freeSlotSeen) return "foundation slot used after a free one";
    for (const auto& c : slot.ListCard)
      if (!seen(c, CardLocation::InFoundation)) return error;
    if (auto e = CheckFoundationSlot(slot); !e.empty()) return e;
  }
  if (dealtIds.count() + otherIds.size() > kMaxCards) return "more than 104 cards";
  return {};
}

std::string CheckSavedBoard(const DeckData& deck, int32_t totalPile) {
  bool anyFoundation = false;
  for (const auto& slot : deck.ListFoundation) anyFoundation |= !slot.ListCard.empty();
  if (deck.IsNoneCard() && !anyFoundation) return {};
  return CheckDeckData(deck, totalPile);
}

namespace {

// What a pile must keep through the rewind: its cards where they say they are, and no face-down
// card above a face-up one (a record's parent status or flip can break that).
std::string CheckPileOrder(const PileData& pile) {
  bool faceUpSeen = false;
  for (const auto& c : pile.ListCardInPile) {
    if (!c) return "an empty card entry";
    if (c->Location != CardLocation::InPile) return CardName(*c) + " has the wrong Location";
    if (c->CurrentPileStay != pile.Id) return CardName(*c) + " names the wrong pile";
    if (faceUpSeen && !c->IsOpen()) return "face-down card above a face-up one on pile " + std::to_string(pile.Id);
    faceUpSeen |= c->IsOpen();
  }
  return {};
}

// The board taken back one record at a time, with the undo's own moves. An undo only moves
// cards and sets faces, so ids, faces and the count stay as the whole-board check found them;
// the stock takes cards back face up, and the foundation only loses its last used slot. What a
// record can break lies in the piles it touched, which Touched() names until the next record.
class Rewind {
 public:
  explicit Rewind(const DeckData& deck) : deck_(deck) {
    for (auto& pile : deck_.ListPile)
      for (auto& c : pile.ListCardInPile) cards_[c->ID] = c;
  }

  std::string Undo(const StepUserMove& step) {
    touched_.clear();
    if (step.IsMagicStick) return UndoShuffle(step);
    if (step.IsPack) return UndoPack(step);
    if (step.IdCard == kDealMarker) return UndoDeal(step);
    return UndoMove(step);
  }
  const DeckData& Board() const { return deck_; }
  const std::vector<const PileData*>& Touched() const { return touched_; }

 private:
  // The pile a card lies in, and its place there; none when it is not in a pile.
  PileData* PileOf(int32_t id, int& index) {
    auto it = cards_.find(id);
    if (it == cards_.end() || it->second->Location != CardLocation::InPile) return nullptr;
    PileData* pile = GetPile(it->second->CurrentPileStay);
    index = pile ? pile->IndexOf(id) : -1;
    return index < 0 ? nullptr : pile;
  }
  void Touch(const PileData* pile) {
    if (std::find(touched_.begin(), touched_.end(), pile) == touched_.end()) touched_.push_back(pile);
  }
  PileData* GetPile(int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(deck_.ListPile.size()) ? &deck_.ListPile[id] : nullptr;
  }

  std::string UndoMove(const StepUserMove& step) {
    int index = -1;
    PileData* from = PileOf(step.IdCard, index);
    PileData* to = GetPile(step.OldPile);
    if (!from) return "card " + std::to_string(step.IdCard) + " is not in a pile";
    if (!to || to == from) return "no pile " + std::to_string(step.OldPile) + " to take card " + std::to_string(step.IdCard) + " back to";
    // The move put a run that could move onto a card one rank higher, or onto an empty pile.
    if (!from->IsCanMoveAtIndex(index)) return "card " + std::to_string(step.IdCard) + " is not at the foot of a run";
    if (index > 0) {
      const CardData& under = *from->ListCardInPile[index - 1];
      if (!under.IsOpen() || under.Rank() != from->ListCardInPile[index]->Rank() + 1)
        return "card " + std::to_string(step.IdCard) + " does not lie where a move could have put it";
    }
    Touch(from);
    Touch(to);
    if (CardRef top = to->GetLastCardRealTime()) top->Status = step.ParentStatus;
    std::vector<CardRef> moving(from->ListCardInPile.begin() + index, from->ListCardInPile.end());
    from->ListCardInPile.resize(index);
    for (const auto& c : moving) to->AddCard(c);
    return {};
  }

  std::string UndoDeal(const StepUserMove& step) {
    const int32_t pileCount = static_cast<int32_t>(deck_.ListPile.size());
    const int32_t dealt = step.DealtCount < 0 ? pileCount : step.DealtCount;
    if (dealt < 1 || dealt > pileCount) return "a deal of " + std::to_string(step.DealtCount) + " cards";
    // A short row is the stock's last; nothing can have been left behind it.
    if (dealt < pileCount && deck_.CardStock.Count() > 0) return "a short deal with cards left in the stock";
    for (int32_t p = dealt - 1; p >= 0; --p) {
      CardRef top = deck_.ListPile[p].GetLastCardRealTime();
      if (!top || !top->IsOpen()) return "a deal whose card on pile " + std::to_string(p) + " is not there";
      Touch(&deck_.ListPile[p]);
      deck_.ListPile[p].ListCardInPile.pop_back();
      deck_.CardStock.InsertCardToStock(top);
    }
    return {};
  }

  std::string UndoPack(const StepUserMove& step) {
    PileData* pile = GetPile(step.OldPile);
    Foundation* slot = nullptr;
    for (auto it = deck_.ListFoundation.rbegin(); it != deck_.ListFoundation.rend() && !slot; ++it)
      if (!it->ListCard.empty()) slot = &*it;
    if (!pile || !slot) return "a completed run that is not in the foundation";
    if (slot->ListCard.back()->ID != step.IdCard) return "a completed run whose King is not card " + std::to_string(step.IdCard);
    Touch(pile);
    if (CardRef beneath = pile->GetLastCardRealTime()) beneath->Status = step.ParentStatus;
    for (auto it = slot->ListCard.rbegin(); it != slot->ListCard.rend(); ++it) {
      pile->AddCard(*it);
      cards_[(*it)->ID] = *it;
    }
    slot->ListCard.clear();
    return {};
  }

  std::string UndoShuffle(const StepUserMove& step) {
    for (const auto& moved : step.magicStickData) {
      int index = -1, childIndex = -1;
      PileData* from = PileOf(moved.CardId, index);
      PileData* to = PileOf(moved.ChildCardId, childIndex);
      if (!from || !to) return "a shuffle of card " + std::to_string(moved.CardId) + " that is not in a pile";
      if (moved.CardId == moved.ChildCardId) return "a shuffle of card " + std::to_string(moved.CardId) + " under itself";
      Touch(from);
      Touch(to);
      CardRef card = from->ListCardInPile[index];
      from->ListCardInPile.erase(from->ListCardInPile.begin() + index);
      if (moved.Flip) card->Status = CardStatus::Close;
      to->AddCardAtIndex(card, to->IndexOf(moved.ChildCardId));
    }
    return {};
  }

  DeckData deck_;
  std::map<int32_t, CardRef> cards_;
  std::vector<const PileData*> touched_;
};

}  // namespace

std::string CheckMoveHistory(const DeckData& deck, const std::vector<StepUserMove>& history, int32_t totalPile,
                             DeckData* start) {
  if (auto e = CheckDeckData(deck, totalPile); !e.empty()) return e;
  Rewind rewind(deck);
  for (size_t i = history.size(); i-- > 0;) {
    const auto where = [&] { return "undo record " + std::to_string(i + 1) + " of " + std::to_string(history.size()) + ": "; };
    if (auto e = rewind.Undo(history[i]); !e.empty()) return where() + e;
    for (const PileData* pile : rewind.Touched())
      if (auto e = CheckPileOrder(*pile); !e.empty()) return where() + "it leaves " + e;
  }
  if (auto e = CheckDeckData(rewind.Board(), totalPile); !e.empty()) return "the board before the first undo record: " + e;
  if (start) *start = rewind.Board();
  return {};
}

}  // namespace spider
