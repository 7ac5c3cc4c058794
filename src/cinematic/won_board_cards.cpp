/*
 * Turns the finished foundation runs into one flat list of cards for the celebration. The model
 * gives the cards and their order; the board's views give place, picture and visibility, and are
 * hidden as they are read.
 */
#include "cinematic/won_board_cards.h"

#include "core/game_model.h"
#include "engine/image.h"
#include "engine/node.h"
#include "presentation/game_play_ui.h"

namespace spider::cinematic {

std::vector<CelebrationCard> TakeWonCards(presentation::GamePlayUI& screen, const GameModel& model) {
  std::vector<CelebrationCard> cards;
  const float w = static_cast<float>(screen.Layout().cardW), h = static_cast<float>(screen.Layout().cardH);
  for (const auto& slot : model.deskData.ListFoundation) {
    if (slot.ListCard.empty()) continue;
    const presentation::CardView* top = screen.ViewOf(slot.ListCard.back()->ID);
    // The last card's view places the whole run; without one the run sits at the origin.
    const engine::Vec2 at = top ? top->GetNode().WorldPosition() : engine::Vec2{0, 0};
    for (auto it = slot.ListCard.rbegin(); it != slot.ListCard.rend(); ++it) {
      CelebrationCard card;
      card.numberId = (*it)->NumberID;
      card.world = at;
      card.size = {w, h};
      // A card without a view keeps the defaults of face and shown.
      presentation::CardView* view = screen.ViewOf((*it)->ID);
      if (view) {
        // Only a face the board showed is the right picture; the others come from the face set.
        if (view->visible && view->shownFace && view->image) card.face = view->image->GetSprite();
        card.shown = view->visible;
        view->motion = presentation::CardMotion::Hidden;
      }
      cards.push_back(std::move(card));
    }
  }
  return cards;
}

}  // namespace spider::cinematic
