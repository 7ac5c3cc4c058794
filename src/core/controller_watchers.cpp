// Watchers that run after every change of the board: auto-complete offer and stuck check.
#include <algorithm>

#include "base/log.h"
#include "core/game_controller.h"
#include "core/hint_search.h"

namespace spider {

namespace {
// Face up, one suit, one rank lower per card from the bottom up.
bool IsOneOrderedRun(const PileData& pile) {
  const auto& cards = pile.ListCardInPile;
  for (size_t i = 0; i < cards.size(); ++i) {
    if (!cards[i]->IsOpen()) return false;
    if (i > 0 && !ContinuesRun(*cards[i], *cards[i - 1])) return false;
  }
  return true;
}
}  // namespace

void GameController::RecheckActiveAutoComplete() {
  if (!model_.isAutoComplete || model_.ActiveAutoComplete) return;
  if (model_.deskData.CardStock.Count() > 0) return;
  for (const auto& pile : model_.deskData.ListPile)
    if (!IsOneOrderedRun(pile)) return;
  model_.ActiveAutoComplete = true;
  OnActiveAutoComplete.Raise();
}

void GameController::RecheckStuck(bool isRecheck) {
  const DeckData& deck = model_.deskData;
  if (std::all_of(deck.ListPile.begin(), deck.ListPile.end(), [](const PileData& p) { return p.Empty(); })) return;
  if (deck.CardStock.Count() >= 2 || !hints::FindCardWithPackOption(deck).empty() ||
      !hints::FindCardToMoveBest(deck).empty() || !hints::FindCardWithDifferentTypeCard(deck).empty() ||
      !hints::FindCardWithFillBoard(deck).empty()) {
    automaticReshuffles_ = 0;
    return;
  }
  // A board no shuffle can help would re-shuffle for ever: after a few tries, ask the player.
  if (isRecheck && automaticReshuffles_ < kMaxAutomaticReshuffles) {
    ++automaticReshuffles_;
    // Input stays off through the wait: a move or an undo in it would race the re-shuffle.
    auto hold = LockInput("automatic re-shuffle");
    RequestDelayAction(0.5f * Settings().TimeMoveCard, [this, hold] {
      RequestShuffling(true);
      hold->Release();
    });
    return;
  }
  automaticReshuffles_ = 0;
  AskToShuffling();
}

void GameController::RequestActiveAutoComplete() {
  if (!autoCompleteHold_) autoCompleteHold_ = LockInput("auto-complete");
  ports_.sound->PlaySoundFx(TypeSound::sfx_button_click);
  OnAutoComplete.Raise();
}

void GameController::RequestAutoComplete() {
  for (const auto& card : GetAllFirstCardInAllPile(false)) {
    if (!card->IsKing()) {
      OnNextAutoComplete.Raise(card->ID);
      return;
    }
  }
  // Every pile rests on a King; runs that are complete have left, so a win has been handled.
  if (!model_.IsWinGame()) StopAutoComplete();
}

void GameController::StopAutoComplete() {
  if (!model_.UsingAutoComplete && !model_.ActiveAutoComplete && !autoCompleteHold_) return;
  Log("Auto complete stops");
  model_.ResetAutoCompleteFeature();
  ReleaseHold(autoCompleteHold_);
}

std::vector<CardRef> GameController::GetAllFirstCardInAllPile(bool IncludeEmptyPile) const {
  std::vector<CardRef> cards;
  for (const auto& pile : model_.deskData.ListPile) {
    if (!pile.Empty())
      cards.push_back(pile.ListCardInPile.front());
    else if (IncludeEmptyPile)
      cards.push_back(nullptr);
  }
  return cards;
}


}  // namespace spider
