#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "engine/geometry.h"
#include "engine/tween.h"
#include "shell/focus_ring.h"
#include "shell/screen_stack.h"

namespace spider {
class GameController;
class GameModel;
}  // namespace spider
namespace spider::engine {
class App;
class Button;
class Group;
class Node;
class Text;
}  // namespace spider::engine
namespace spider::presentation {
class GamePlayUI;
}

namespace spider::shell {

class PopupManager;

// The home screen: the title and the ways in (classic play, the stages, the daily calendar), over the board,
// which it covers as a screen of the stack (the board's clock stands still under it). Showing
// or hiding it never changes the running game. The back key walks back through it: on the
// board it brings the home screen, on the home screen it asks whether to quit.
class HomeUI : public IScreen, public std::enable_shared_from_this<HomeUI> {
 public:
  // What the start chose.
  enum class Start : uint8_t { Resumed, FirstDeal, Home };

  // root: a scene of its own, drawn over the board and under the popups.
  HomeUI(engine::App& app, engine::Node& root, ScreenStack& screens, PopupManager& popups,
         presentation::GamePlayUI& gamePlayUI, GameModel& model);
  ~HomeUI() override;
  HomeUI(const HomeUI&) = delete;
  HomeUI& operator=(const HomeUI&) = delete;

  void Attach(GameController& controller);

  // Once, at boot: a saved game resumes, a new player goes straight into a first deal, and
  // anyone else stays here.
  Start StartGame();

  void Show();
  void Hide();
  // The language changed: the texts read again.
  void RefreshTexts();
  bool Shown() const { return shown_; }
  // Shown, faded in, and on top: it takes the player's clicks and keys.
  bool TakesInput() const;
  // Whether the stages button is offered (the stage list is part of the game).
  bool OffersStages() const;
  // Whether the daily calendar is (its popup is registered).
  bool OffersDaily() const;

  void OnTapClassic();
  void OnTapStage();
  // The calendar; a day played from it hides the home screen.
  void OnTapDaily();
  // The back key with no popup open: home from the board, the quit question from home.
  void OnBackkey();
  void AskToQuit();

  // For tests: the centre of the button with this label, in world coordinates.
  bool FindButton(const std::string& label, engine::Vec2& world) const;
  engine::Button* Focused() const;

  // ---- the screen stack ----
  void OnKey(const SDL_Event& e) override;
  bool OnBack() override;

 private:
  void Build();
  void Layout();
  std::vector<engine::Button*> VisibleButtons() const;

  engine::App& app_;
  engine::Node& root_;
  ScreenStack& screens_;
  PopupManager& popups_;
  presentation::GamePlayUI& gamePlayUI_;
  GameModel& model_;
  GameController* controller_ = nullptr;

  engine::Node* canvas_ = nullptr;
  engine::Node* layer_ = nullptr;
  engine::Group* group_ = nullptr;
  engine::Node* logo_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Button* classicButton = nullptr;
  engine::Button* stageButton = nullptr;
  engine::Button* dailyButton = nullptr;
  std::unique_ptr<FocusRing> focus_;
  engine::Tween fade_;
  bool shown_ = false;
  bool portrait_ = true;
  ScopedConnection resize_;
};

}  // namespace spider::shell
