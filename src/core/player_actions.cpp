/*
 * Turns drops, taps and button presses into controller requests and runs what must follow a move
 * or a deal. A move changes the model first, then counts the step, and only then starts the
 * flight; the follow-ups wait for the landing. The input lock's token is copied into the delayed
 * actions and landing callbacks, which keeps input closed across frames until the last of them
 * releases it. Paths that start no flight release it themselves.
 */
#include "core/player_actions.h"

#include "base/log.h"
#include "core/hint_search.h"

namespace spider {

PlayerActions::PlayerActions(GameController& controller, IBoardView& board, ISoundPlayer& sound)
    : controller_(controller), model_(controller.Model()), board_(board), sound_(sound) {
  nextAutoComplete_ = controller_.OnNextAutoComplete.Connect([this](int32_t cardId) { AutoMoveCard(cardId); });
  autoComplete_ = controller_.OnAutoComplete.Connect([this] { controller_.RequestAutoComplete(); });
}

PlayerActions::~PlayerActions() = default;

bool PlayerActions::DropCard(int32_t cardId, const std::vector<int32_t>& pilesNearestFirst) {
  // Refused before the idle time is reset, so such a drop does not count as play.
  if (controller_.IsInputLocked() || !controller_.IsCanDragCard(cardId)) return false;
  controller_.ResetTimeInteractGame();
  auto hold = controller_.LockInput("move");
  // The first pile that accepts wins: given 4 then 5, pile 5 is tried only after 4 has refused.
  for (int32_t pile : pilesNearestFirst)
    if (MoveToPile(cardId, pile, hold)) return true;
  if (!pilesNearestFirst.empty()) Log("play wrong card");
  hold->Release();
  return false;
}

int32_t PlayerActions::TapCard(int32_t cardId) {
  if (controller_.IsInputLocked()) return -1;
  CardRef card = model_.FindCard(cardId);
  // Cards in the stock or on a foundation do not answer taps.
  if (!card || card->Location != CardLocation::InPile) return -1;
  controller_.ResetTimeInteractGame();
  if (!controller_.IsCanDragCard(cardId)) {
    // A face-up card that cannot be lifted toggles its pile's compression.
    if (card->IsOpen()) controller_.RequestChangePaddingPile(card->CurrentPileStay);
    return -1;
  }
  auto hold = controller_.LockInput("move");
  Log("User click, apply auto move");
  const int32_t target = hints::FindTapTarget(model_.deskData, cardId);
  // Having no target and being refused by the chosen one end alike: a sound, a shake and the lock
  // released.
  if (target < 0 || !MoveToPile(cardId, target, hold)) {
    sound_.PlaySoundFx(TypeSound::wrong_card);
    board_.ShakeCard(cardId);
    hold->Release();
    return -1;
  }
  sound_.PlaySoundFx(TypeSound::tap_card);
  return target;
}

bool PlayerActions::MoveToPile(int32_t cardId, int32_t pile, const InputLock::Token& hold) {
  // The callback writes to this local, so the test below relies on the request answering before it
  // returns.
  bool accepted = false;
  controller_.RequestMoveCardToNewPile(cardId, pile, false, [&] { accepted = true; }, nullptr);
  if (!accepted) return false;
  // Reached only by accepted moves, so piles refused during a drop add no steps.
  controller_.RequestUpdateStepMove();
  board_.SetGamePlayed();
  // The flight starts a frame later, as the card views do.
  controller_.RequestDelayAction(0, [this, cardId, pile, hold] {
    board_.FlyCardsToPile(cardId, pile, controller_.Settings().TimeMoveCard,
                          controller_.ForThisBoard([this, cardId, pile, hold] {
                            // Looked up again by id because time has passed since the move.
                            // LastPileStay names the pile the card left, whose new last card may
                            // need opening; the target pile is then checked for a completed run.
                            CardRef card = model_.FindCard(cardId);
                            if (card) controller_.RecheckToOpenLastCardInPile(card->LastPileStay, true);
                            controller_.RequestCheckPackCard(pile, [this] { controller_.ContinueAfterMove(); });
                            hold->Release();
                          }));
  });
  return true;
}

std::vector<int32_t> PlayerActions::TapStock() {
  if (controller_.IsInputLocked()) return {};
  // Filled by the callback below while the request runs, so the ids are ready to return although
  // no card need have landed yet.
  std::vector<int32_t> ids;
  controller_.ResetTimeInteractGame();
  auto hold = controller_.LockInput("deal");
  controller_.RequestClickOnStockCard(
      [&](const std::vector<CardRef>& dealt) {
        sound_.PlaySoundFx(TypeSound::card_to_Stockpile);
        const float between = controller_.Settings().TimeMovePerCardOnStock;
        // The cards may land in any order; the row is done when the last of them has.
        auto inFlight = std::make_shared<size_t>(dealt.size());
        for (size_t i = 0; i < dealt.size(); ++i) {
          ids.push_back(dealt[i]->ID);
          const int32_t cardId = dealt[i]->ID, pile = dealt[i]->CurrentPileStay;
          // Card i waits i intervals, so at 0.1 s apart the third sets off after 0.2 s. Id and
          // pile are copied because the dealt list belongs to the caller.
          controller_.RequestDelayAction(between * static_cast<float>(i), [this, cardId, pile, inFlight, hold] {
            board_.FlyDealtCard(cardId, pile, controller_.Settings().SpeedStockCardMove,
                                controller_.ForThisBoard([this, pile, inFlight, hold] {
                                  const bool last = --*inFlight == 0;
                                  DealtCardLanded(pile, last);
                                  if (last) hold->Release();
                                }));
          });
        }
      },
      nullptr, !model_.isUnrestrictedDeal);
  // Nothing was dealt, so no landing will release the lock.
  if (ids.empty()) hold->Release();
  return ids;
}

void PlayerActions::DealtCardLanded(int32_t pile, bool last) {
  controller_.RequestReloadPaddingPile(pile);
  // Auto-complete and stuck checks run from the run check's callback, not beside it, so they
  // follow its outcome.
  controller_.RequestCheckPackCard(pile, [this, last] {
    controller_.RecheckActiveAutoComplete();
    // Once per deal: the board is the same after each card, and one offer is enough.
    if (last) controller_.RecheckStuck(false);
  });
}

void PlayerActions::PressHint() {
  // Only a press the rules will answer counts.
  if (controller_.IsCanHint() && controller_.IsCanRedo()) ++model_.MyResult.Hint;
  // Sent whether or not the press was counted.
  controller_.RequestHint();
}

void PlayerActions::PressAutoComplete() {
  if (controller_.IsInputLocked() || !model_.ActiveAutoComplete || model_.UsingAutoComplete) return;
  // Set before the request, so a further press is refused by the test above.
  model_.UsingAutoComplete = true;
  controller_.RequestActiveAutoComplete();
}

void PlayerActions::AutoMoveCard(int32_t cardId) {
  Log("User auto complete, apply auto move");
  const int32_t target = hints::FindTapTarget(model_.deskData, cardId);
  // A whole pile onto an empty one changes nothing and would repeat for ever.
  const PileData* pile = target >= 0 ? model_.GetPileDataOnDeck(target) : nullptr;
  auto hold = controller_.LockInput("auto-complete move");
  if (pile && !pile->Empty() && MoveToPile(cardId, target, hold)) return;
  // A missing target, an empty pile and a refused move all end auto-complete; no other card is
  // tried.
  hold->Release();
  controller_.StopAutoComplete();
}

void PlayerActions::PressUndo() {
  // The same two conditions as for a counted hint; a refused press leaves the undo count alone.
  if (!controller_.IsCanHint() || !controller_.IsCanRedo()) return;
  ++model_.MyResult.Undo;
  controller_.RequestUndo();
}

}  // namespace spider
