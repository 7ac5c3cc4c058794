#pragma once

#include <functional>

#include "shell/screen_stack.h"

namespace spider::presentation {
class GamePlayUI;
}

namespace spider::shell {

// The board as the bottom screen: it hears the keys only while nothing covers it, and its
// clock stands still while something does.
class BoardScreen : public IScreen {
 public:
  // onBack: the back key on the bare board, when the board has no use for it (a lifted run
  // is put back first).
  BoardScreen(presentation::GamePlayUI& board, std::function<void()> onBack);

  void OnEnter() override;
  void OnCovered() override;
  void OnUncovered() override;
  void OnKey(const SDL_Event& e) override;
  bool OnBack() override;

 private:
  presentation::GamePlayUI& board_;
  std::function<void()> onBack_;
};

}  // namespace spider::shell
