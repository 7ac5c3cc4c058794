#pragma once

// A private model and controller with instant ports, for the tools: builds boards exactly as
// the game does and replays a line of moves through the controller's move protocol.

#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "core/player_actions.h"
#include "deals/solver_board.h"

namespace spider {

class GameSandbox {
 public:
  GameSandbox();

  // The board the game deals from a map's card list; none when the game would refuse it.
  std::optional<DeckData> BoardFromListCard(const std::vector<int32_t>& listCard);

  struct Replay {
    bool won = false;
    int playedMoves = 0;   // moves the controller accepted
    std::string error;     // why the line stopped, empty when it ran to the end
  };
  // Plays the moves from the board through the controller, under the rule given.
  Replay Play(const DeckData& start, const std::vector<solver::GameMove>& moves, solver::DealRule rule);

  GameModel& Model() { return model_; }
  GameController& Controller() { return controller_; }

 private:
  MemoryPreferences preferences_;
  InstantBoardView board_;
  ManualScheduler scheduler_;
  RecordingSound sound_;
  RecordingEvents events_;
  FixedClock clock_;
  GameModel model_;
  GameController controller_;
  PlayerActions actions_;
};

}  // namespace spider
