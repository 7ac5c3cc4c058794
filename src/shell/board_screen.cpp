/*
 * Passes the screen stack's events on to the board, which is marked covered or uncovered as other
 * screens come and go.
 */
#include "shell/board_screen.h"

#include "presentation/game_play_ui.h"

namespace spider::shell {

BoardScreen::BoardScreen(presentation::GamePlayUI& board, std::function<void()> onBack)
    : board_(board), onBack_(std::move(onBack)) {}

void BoardScreen::OnEnter() { board_.SetCovered(false); }
void BoardScreen::OnCovered() { board_.SetCovered(true); }
void BoardScreen::OnUncovered() { board_.SetCovered(false); }

void BoardScreen::OnKey(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN) board_.HandleKey(e.key);
}

bool BoardScreen::OnBack() {
  // The board has first use of the key; onBack_ runs only if the board declines it.
  if (!board_.OnBackKey() && onBack_) onBack_();
  return true;
}

}  // namespace spider::shell
