// Watchers that run after every change of the board: auto-complete offer and stuck check.
#include "core/game_controller.h"

namespace spider {

namespace {
// Face up, one suit, one rank lower per card from the bottom up.
bool IsOneOrderedRun(const PileData& pile) {
  const auto& cards = pile.ListCardInPile;
  for (size_t i = 0; i < cards.size(); ++i) {
    if (!cards[i]->IsOpen()) return false;
    if (i > 0 && (cards[i]->GetTypeCard() != cards[0]->GetTypeCard() || cards[i]->Rank() + 1 != cards[i - 1]->Rank()))
      return false;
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

void GameController::RecheckStuck(bool) {}

void GameController::RequestAutoComplete() {}

void GameController::ResetTimeInteractGame() { model_.TimeInteractGame = 0; }

}  // namespace spider
