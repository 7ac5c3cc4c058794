// The move rule, turning up, completed runs, the end of a deal and pile spacing.
#include "core/game_controller.h"

#include <algorithm>

#include "base/log.h"

namespace spider {

namespace {
constexpr int32_t kAutoNormalPaddingCount = 6;
}  // namespace

// An empty pile counts as open, so a step recorded over a bared pile does not claim that a
// face-down card was left there.
CardStatus GameController::StatusOfTop(const PileData& pile) const {
  CardRef top = pile.GetLastCardRealTime();
  return top ? top->Status : CardStatus::Open;
}

// Checks everything before changing the model, so a refused move leaves the piles as they were and
// is reported through onFail and false. A move between piles takes the card and those lying on it.
// With isFromStock set, the stacking rule and the step record are skipped.
bool GameController::RequestMoveCardToNewPile(int32_t id, int32_t nextPile, bool isFromStock,
                                              const Action& onCompleted, const Action& onFail) {
  CardRef card = model_.FindCard(id);
  PileData* target = model_.GetPileDataOnDeck(nextPile);
  PileData* source = card ? model_.GetPileDataOnDeck(card->CurrentPileStay) : nullptr;
  const bool fromStockList = card && isFromStock && card->Location == CardLocation::InStock;
  // Stays -1 for a card that lies in no pile; such a card gets through only by way of
  // fromStockList.
  const int index = source && card->Location == CardLocation::InPile ? source->IndexOf(id) : -1;
  if (!card || !target || (index < 0 && !fromStockList) || source == target) {
    if (onFail) onFail();
    return false;
  }

  CardRef targetTop = target->GetLastCardRealTime();
  if (targetTop && !isFromStock && !CanStackOn(*card, *targetTop)) {
    if (onFail) onFail();
    return false;
  }
  // Read before the cards are added, while the target's old top is still its last card; null if
  // the target was empty.
  model_.lastCardInPileSelected = targetTop;

  if (fromStockList) {
    model_.GetStockData().RemoveCard(card.get());
    target->AddCard(card);
  } else {
    // The run is copied out before the cut, as resize drops the pile's own references. With six
    // cards and index 4, moving holds cards 4 and 5, and the source keeps 0 to 3.
    std::vector<CardRef> moving(source->ListCardInPile.begin() + index, source->ListCardInPile.end());
    source->ListCardInPile.resize(index);
    for (const auto& c : moving) target->AddCard(c);
  }

  if (!isFromStock) {
    // Recorded after the cards have left but before RecheckToOpenLastCardInPile turns up the new
    // top, so the step holds the face that card had under the run.
    model_.AddStepMove(id, source->Id, false, StatusOfTop(*source));
    if (source->Count() <= kAutoNormalPaddingCount) RequestAutoChangeNormalPadding(source->Id);
    RequestReloadPaddingPile(target->Id);
    RequestReloadPaddingPile(source->Id);
  }
  if (onCompleted) onCompleted();
  return true;
}

// The old state is read before the card is turned, so the score is added when a card really turns
// up; a second call on the same pile adds nothing.
void GameController::RecheckToOpenLastCardInPile(int32_t indexPile, bool isNotify) {
  PileData* pile = model_.GetPileDataOnDeck(indexPile);
  if (!pile || pile->Empty()) return;
  CardRef top = pile->GetLastCardRealTime();
  const bool wasClosed = top->Status == CardStatus::Close;
  top->Status = CardStatus::Open;
  if (wasClosed) {
    model_.AddPlayScore(Settings().AmountAddScorePlay);
    OnUpdateResultUser.Raise(model_.MyResult);
  }
  for (const auto& card : pile->ListCardInPile) OnReloadCardData.Raise(card->ID);
  if (isNotify) OnStatusCardChange.Raise(top->ID, CardStatus::Open, wasClosed);
}

// Here onFail means that the pile holds no complete run, not that something went wrong.
void GameController::RequestCheckPackCard(int32_t idPile, const Action& onFail) {
  PileData* pile = model_.GetPileDataOnDeck(idPile);
  if (pile && pile->IsPackList()) {
    RequestMoveCardKToFoundation(idPile);
    return;
  }
  if (onFail) onFail();
}

// The run stays in its pile in the model until the flight ends. Input is locked meanwhile, because
// RequestRemovePackCardOnBoard then takes the cards by count without testing the run again. If the
// board is replaced during the flight, ForThisBoard drops the callback.
void GameController::RequestMoveCardKToFoundation(int32_t idPile) {
  PileData* pile = model_.GetPileDataOnDeck(idPile);
  if (!pile || !pile->IsPackList()) return;
  auto hold = LockInput("completed run");

  const auto& slots = model_.deskData.ListFoundation;
  const auto freeSlot = std::find_if(slots.begin(), slots.end(), [](const Foundation& f) { return f.ListCard.empty(); });
  const int32_t slot = static_cast<int32_t>(freeSlot - slots.begin());
  ports_.board->FlyRunToFoundation(pile->GetCardKData()->ID, slot, ForThisBoard([this, idPile, hold] {
    model_.AddPlayScore(Settings().AmountScorePack);
    OnUpdateResultUser.Raise(model_.MyResult);
    // The removal comes before the checks: it bares the card to turn up, and the auto-complete,
    // stuck and win checks have to see the board without the run.
    RequestRemovePackCardOnBoard(idPile);
    RecheckToOpenLastCardInPile(idPile, true);
    RecheckActiveAutoComplete();
    RequestReloadPaddingPile(idPile);
    RecheckStuck(false);
    RequestCheckCompletedGame();
    // A won board stays locked by the win's own hold.
    if (model_.UsingAutoComplete) RequestAutoComplete();
    hold->Release();
  }));
}

void GameController::RequestRemovePackCardOnBoard(int32_t idPile) {
  PileData* pile = model_.GetPileDataOnDeck(idPile);
  if (!pile || pile->Count() < kRankCount) return;
  std::vector<CardRef> run;
  // The cards come off the end of the pile, Ace first, so run.back() is the King once the loop
  // ends.
  for (int i = 0; i < kRankCount; ++i) {
    CardRef card = pile->ListCardInPile.back();
    card->SetInFoundation();
    run.push_back(card);
    pile->ListCardInPile.pop_back();
  }
  model_.lastCardViewK = run.back()->ID;
  model_.AddStepMove(run.back()->ID, idPile, true, StatusOfTop(*pile));
  model_.AddCardsToFoundation(run);
}

// While auto-complete runs, its next card is requested and the offer and the stuck check are
// skipped.
void GameController::ContinueAfterMove() {
  if (model_.UsingAutoComplete) {
    RequestAutoComplete();
    return;
  }
  RecheckActiveAutoComplete();
  RecheckStuck(false);
}

void GameController::RaiseScaleForPile(const PileData& pile, bool isScaled) {
  const int32_t open = pile.GetTotalCardOpen();
  for (const auto& card : pile.ListCardInPile) OnScaleCardChange.Raise(card->ID, isScaled, open);
}

// Keeps one entry per pile: a known index is updated in place, a new one is appended.
void GameController::StorePileUsing(int32_t idPile, bool isScaled) {
  auto it = std::find_if(model_.ListPileUsing.begin(), model_.ListPileUsing.end(),
                         [idPile](const PileUsing& p) { return p.Index == idPile; });
  if (it == model_.ListPileUsing.end())
    model_.ListPileUsing.push_back({idPile, isScaled});
  else
    it->IsScaled = isScaled;
}

// The board holds the spacing flag; this flips it and copies the result to ListPileUsing. Piles
// shorter than TotalCardCanScale are left alone.
void GameController::RequestChangePaddingPile(int32_t idPile) {
  PileData* pile = model_.GetPileDataOnDeck(idPile);
  if (!pile || pile->Count() < Settings().TotalCardCanScale) return;
  const bool scaled = !ports_.board->IsPileCompressed(idPile);
  ports_.board->SetPileCompressed(idPile, scaled);
  StorePileUsing(idPile, scaled);
  RaiseScaleForPile(*pile, scaled);
}

// Sends the spacing again after the number of cards has changed. A pile below the limit is shown
// with normal spacing, without touching the board's flag or the ListPileUsing entry.
void GameController::RequestReloadPaddingPile(int32_t idPile) {
  PileData* pile = model_.GetPileDataOnDeck(idPile);
  if (!pile) return;
  if (pile->Count() < Settings().TotalCardCanScale) {
    RequestAutoChangeNormalPadding(idPile);
    return;
  }
  const bool scaled = ports_.board->IsPileCompressed(idPile);
  StorePileUsing(idPile, scaled);
  RaiseScaleForPile(*pile, scaled);
}

void GameController::RequestAutoChangeNormalPadding(int32_t idPile) {
  if (PileData* pile = model_.GetPileDataOnDeck(idPile)) RaiseScaleForPile(*pile, false);
}

}  // namespace spider
