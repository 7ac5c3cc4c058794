#pragma once

#include <vector>

#include "core/game_controller.h"

namespace spider {

// What the card views, the stock and the HUD buttons do with the player's input, in the
// controller's terms: the move protocol with its follow-up steps in their fixed order. The
// presentation calls these after its own hit tests; tools and tests call them directly.
// While an action's lock is held (GameController::IsInputLocked) every request is refused.
class PlayerActions {
 public:
  PlayerActions(GameController& controller, IBoardView& board, ISoundPlayer& sound);
  ~PlayerActions();
  PlayerActions(const PlayerActions&) = delete;
  PlayerActions& operator=(const PlayerActions&) = delete;

  // A card lifted and released over these piles, nearest first. A card that cannot be
  // lifted is not; answers whether a move was accepted.
  bool DropCard(int32_t cardId, const std::vector<int32_t>& pilesNearestFirst);
  // A tap on a card: it flies to the pile the rules choose. Answers that pile, or -1.
  int32_t TapCard(int32_t cardId);
  // A tap on the stock. Answers the ids of the dealt cards in pile order, empty when refused.
  std::vector<int32_t> TapStock();
  // The undo, hint and auto-complete buttons.
  void PressUndo();
  void PressHint();
  void PressAutoComplete();

 private:
  // On success the hold goes with the flight and is let go once its follow-ups have run.
  bool MoveToPile(int32_t cardId, int32_t pile, const InputLock::Token& hold);
  void DealtCardLanded(int32_t pile, bool last);
  // One step of auto-complete: the card, with its whole pile, goes where a tap would send it.
  void AutoMoveCard(int32_t cardId);

  GameController& controller_;
  GameModel& model_;
  IBoardView& board_;
  ISoundPlayer& sound_;
  ScopedConnection nextAutoComplete_;
  ScopedConnection autoComplete_;
};

}  // namespace spider
