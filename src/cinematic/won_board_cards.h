#pragma once

#include <vector>

#include "cinematic/cinematic_manager.h"

namespace spider {
class GameModel;
}
namespace spider::presentation {
class GamePlayUI;
}

namespace spider::cinematic {

// The won board's cards for the celebration: for each foundation slot in order its run from
// the top card (the King) down, at the slot's place and the board's card size. The board
// stops drawing them; its next build shows its cards again.
std::vector<CelebrationCard> TakeWonCards(presentation::GamePlayUI& screen, const GameModel& model);

}  // namespace spider::cinematic
