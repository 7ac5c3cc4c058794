// Taking back moves, deals, completed runs and shuffles.
#include "core/game_controller.h"

#include "base/log.h"

namespace spider {

// The player's entry to undo, with the checks on whether input allows it. Chained undos call
// UndoNewest directly and so pass these checks by.
void GameController::RequestUndo() {
  ports_.board->SetGamePlayed();
  ResetTimeInteractGame();
  if (!IsCanRedo() || !IsCanHint()) return;
  UndoNewest();
}

// Takes the newest step off the history and passes it, with the input hold, to the method for its
// kind. That method must release the hold on every path, often only after a flight has landed.
void GameController::UndoNewest() {
  auto hold = LockInput("undo");
  ports_.board->StopHintAnimations();
  ports_.sound->PlaySoundFx(TypeSound::undo);

  auto& history = model_.gameState.moveHistory;
  if (history.empty()) {
    ShowBanner("TEXT_NO_MORE_MOVE");
    hold->Release();
    return;
  }
  // A copy, because pop_back destroys the entry while the undo methods still read from it.
  const StepUserMove step = history.back();
  // Completed runs and deals need unrestricted undo; shuffles do not. A refused step stays in the
  // history, so the next try meets it again.
  if ((step.IsPack || step.IdCard == kDealMarker) && !step.IsMagicStick && !model_.isUnrestrictedUndo) {
    ShowBanner("TEXT_UNDO_RESTRCITED");
    hold->Release();
    return;
  }
  history.pop_back();
  if (step.IsMagicStick)
    UndoShuffle(step, std::move(hold));
  else if (step.IsPack)
    UndoPack(step, std::move(hold));
  else if (step.IdCard == kDealMarker)
    UndoDeal(step, std::move(hold));
  else
    UndoMove(step, std::move(hold));
}

// Puts the moved cards back in the model first and then lets the board fly them there. The checks
// on both piles wait for the landing, and the hold is released after them.
void GameController::UndoMove(const StepUserMove& step, InputLock::Token hold) {
  OnUpdateResultUser.Raise(model_.MyResult);
  CardRef card = model_.FindCard(step.IdCard);
  if (!card || !model_.GetPileDataOnDeck(step.OldPile)) {
    LogError("Undo record names a missing card or pile: " + std::to_string(step.IdCard));
    hold->Release();
    return;
  }
  RequestMoveCardToNewPileNoCondition(step.IdCard, step.OldPile, false, step.ParentStatus, nullptr);
  const int32_t leftPile = card->LastPileStay;
  const int32_t oldPile = step.OldPile;
  ports_.board->FlyCardsToPile(step.IdCard, oldPile, Settings().TimeMoveCard,
                               ForThisBoard([this, leftPile, oldPile, hold] {
                                 RecheckToOpenLastCardInPile(leftPile, true);
                                 RequestCheckPackCard(oldPile, [this] { ContinueAfterMove(); });
                                 hold->Release();
                               }));
}

// Moves a card and everything above it without asking whether the rules allow it: index 3 in a
// pile of 6 takes three cards. The unnamed flag has no effect.
bool GameController::RequestMoveCardToNewPileNoCondition(int32_t id, int32_t nextPile, bool, CardStatus parentStatus,
                                                         const Action& onCompleted) {
  CardRef card = model_.FindCard(id);
  PileData* target = model_.GetPileDataOnDeck(nextPile);
  PileData* source = card ? model_.GetPileDataOnDeck(card->CurrentPileStay) : nullptr;
  const int index = source ? source->IndexOf(id) : -1;
  // An index of -1 also covers a missing card or source pile, so nothing has changed when this
  // returns false.
  if (!target || index < 0) return false;

  model_.lastCardInPileSelected = target->GetLastCardRealTime();
  // A closed parent means the move being undone led to that card being turned up, so the points
  // for it are taken back.
  if (parentStatus == CardStatus::Close) {
    model_.AddPlayScore(-Settings().AmountAddScorePlay);
    OnUpdateResultUser.Raise(model_.MyResult);
  }
  // Must come before the cards are added; afterwards the top of the target would be one of the
  // moved cards.
  if (CardRef top = target->GetLastCardRealTime()) top->Status = parentStatus;
  // Copied out before the resize, which drops these entries from the source.
  std::vector<CardRef> moving(source->ListCardInPile.begin() + index, source->ListCardInPile.end());
  source->ListCardInPile.resize(index);
  for (const auto& c : moving) target->AddCard(c);
  RequestReloadPaddingPile(source->Id);
  RequestReloadPaddingPile(target->Id);
  if (onCompleted) onCompleted();
  return true;
}

void GameController::UndoDeal(const StepUserMove& step, InputLock::Token hold) {
  Log("back to stock");
  model_.IncreaseTotalCardStock();
  auto& piles = model_.GetListPile();
  const int32_t pileCount = static_cast<int32_t>(piles.size());
  // Older records carry no count: a full row was meant.
  const int32_t dealt = step.DealtCount < 0 ? pileCount : std::min(step.DealtCount, pileCount);
  std::vector<int32_t> returned;
  // Backwards, because each card goes in at the front of the stock: if A, B, C were dealt to piles
  // 0, 1, 2, returning C, B, A leaves A in front again, ready to be dealt first.
  for (int32_t p = dealt - 1; p >= 0; --p) {
    CardRef top = piles[p].GetLastCardRealTime();
    if (!top) continue;
    piles[p].RemoveCard(top.get());
    model_.InsertCardToStock(top);
    returned.push_back(top->ID);
    RequestReloadPaddingPile(piles[p].Id);
  }
  ports_.board->FlyCardsToStock(returned, ForThisBoard([hold] { hold->Release(); }));
}

// Lays a completed run back on its pile, then undoes the step before it as well. The model changes
// at once; the points for the run are taken back when the cards have landed.
void GameController::UndoPack(const StepUserMove& step, InputLock::Token hold) {
  PileData* pile = model_.GetPileDataOnDeck(step.OldPile);
  Foundation* slot = model_.GetFoundationHavePack();
  if (!pile || !slot) {
    LogError("Undo of a completed run without its pile or run");
    hold->Release();
    return;
  }
  if (step.ParentStatus == CardStatus::Close) model_.AddPlayScore(-Settings().AmountAddScorePlay);
  // Read before the run is added, while the card it lay on is still the top one. It is null when
  // the run had the pile to itself.
  CardRef beneath = pile->GetLastCardRealTime();
  if (beneath) beneath->Status = step.ParentStatus;
  // The slot holds the Ace first and the pile needs the King lowest, so the run is added from its
  // end.
  for (auto it = slot->ListCard.rbegin(); it != slot->ListCard.rend(); ++it) pile->AddCard(*it);
  slot->ListCard.clear();

  const int32_t beneathId = beneath ? beneath->ID : -1;
  ports_.board->FlyRunToPile(step.IdCard, step.OldPile, ForThisBoard([this, beneathId, pileId = step.OldPile, hold] {
    model_.AddPlayScore(-Settings().AmountScorePack);
    OnUpdateResultUser.Raise(model_.MyResult);
    if (beneathId >= 0) OnReloadCardData.Raise(beneathId);
    RequestReloadPaddingPile(pileId);
    // The move or deal that completed the run goes back with it, under its own hold.
    UndoNewest();
    // UndoNewest has taken its own hold by now, so letting this one go does not open input while
    // the earlier step is still flying back.
    hold->Release();
  }));
}

void GameController::UndoShuffle(const StepUserMove& step, InputLock::Token hold) {
  // An automatic re-shuffle cost no stick, so it gives none back.
  if (!step.IsReshuffling) RequestAddItem(ItemName::MAGIC_STICK, 1);
  const float flight = 2 * Settings().TimeMoveCard;
  const bool automatic = step.IsReshuffling;
  // Done when the time is up and every card is back, whichever comes last.
  Action arrived = CountDown(step.magicStickData.size() + 1, [this, automatic, hold] {
    if (!automatic) {
      hold->Release();
      return;
    }
    // An automatic re-shuffle goes back together with the shuffle before it.
    RequestDelayAction(0.5f * Settings().TimeMoveCard, [this, hold] {
      UndoNewest();
      hold->Release();
    });
  });
  // The order does not matter: a shuffle takes at most one card from a pile, so the card that lay
  // on it is still where it was.
  for (const auto& moved : step.magicStickData) {
    // Set by the callback before the call returns. A card that could not be put back stays false
    // and is counted as arrived here, otherwise the hold would never be released.
    bool flying = false;
    RequestUndoCardToOldPileFromShuffling(moved.CardId, moved.ChildCardId, moved.Index, moved.Flip,
                                          [&, id = moved.CardId](int32_t from, int32_t to) {
                                            flying = true;
                                            ports_.board->FlyShuffledCard(id, to, flight, ForThisBoard([this, from, to, arrived] {
                                              RequestReloadPaddingPile(from);
                                              RequestReloadPaddingPile(to);
                                              arrived();
                                            }));
                                          });
    if (!flying) arrived();
  }
  RequestDelayAction(flight, arrived);
}

// Finds the old pile through the card that lay on the moved one, so the pile itself need not be
// recorded. onComplete is skipped when either card or its pile is missing.
void GameController::RequestUndoCardToOldPileFromShuffling(int32_t id, int32_t oldChild, int32_t index, bool flip,
                                                           const std::function<void(int32_t, int32_t)>& onComplete) {
  CardRef card = model_.FindCard(id);
  CardRef child = model_.FindCard(oldChild);
  PileData* from = card ? model_.GetPileDataOnDeck(card->CurrentPileStay) : nullptr;
  PileData* to = child ? model_.GetPileDataOnDeck(child->CurrentPileStay) : nullptr;
  if (!from || !to || from->IndexOf(id) < 0) {
    LogError("Shuffle undo names a missing card: " + std::to_string(id));
    return;
  }
  const int32_t fromId = from->Id;
  from->RemoveCard(card.get());
  if (flip) card->Status = CardStatus::Close;
  // Directly under the card that lay on it; its old index is where that is unless the pile changed.
  int at = to->IndexOf(oldChild);
  if (at < 0) at = index;
  // If X lay at index 2 with C on it at 3, C slid down to 2 when X left. Inserting X at 2 pushes C
  // back to 3.
  to->AddCardAtIndex(card, at);
  if (onComplete) onComplete(fromId, to->Id);
}

}  // namespace spider
