#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "core/ports.h"
#include "engine/geometry.h"

namespace spider::engine {
class App;
class Node;
}  // namespace spider::engine

namespace spider::shell {
class ScreenStack;
}

namespace spider::app {

// The popups of the rules until the shell's popup manager exists: a notice or a yes/no
// question on a rounded panel over the dimmed board, and the result panel of a won deal with
// its score and a "New deal" button. They stack; HidePopup closes the top one.
class BasicPopups : public IPopups {
 public:
  // Draws into its own scene, above the scenes made before it.
  explicit BasicPopups(engine::App& app);
  ~BasicPopups() override;
  BasicPopups(const BasicPopups&) = delete;
  BasicPopups& operator=(const BasicPopups&) = delete;

  void RequestShowPopupNotificaiton(const NotificationPopupData& data) override;
  void HidePopup(bool isPlaySound) override;
  void ShowPopup(PopupType type, const PopupData& data) override;
  void ShowPopupResult(const ResultData& current, const ResultData& best, bool isDailyChallenge) override;
  void ShowPopupResultStage() override;

  // The result panel's button; the composition root points it at the next deal.
  std::function<void()> onNewDeal;
  // The click sound of the panels' buttons.
  std::function<void()> onButtonSound;
  // Each open popup is a screen of this stack: it takes the keys and the back key (which
  // closes it), and covers the board. None: the popups stand alone.
  void SetScreenStack(shell::ScreenStack* stack) { stack_ = stack; }

  // A notice with one OK button, for the composition root's own messages (keys or texts).
  void ShowNotice(const std::string& title, const std::string& text);
  // A panel of choices, the last one the primary; each closes the panel, then runs.
  struct Choice {
    std::string label;  // key or text
    std::function<void()> onClick;
  };
  void ShowChoice(const std::string& title, const std::string& text, std::vector<Choice> choices);

  int OpenCount() const { return static_cast<int>(open_.size()); }
  // The title of the top popup as shown; empty when none is open.
  std::string TopTitle() const;
  // The centre, in world coordinates, of the top popup's button with this text (for tests).
  bool FindButton(const std::string& label, engine::Vec2& world) const;

 private:
  struct Button {
    std::string label;
    bool primary = true;
    std::function<void()> onClick;
  };
  class Screen;
  struct Open {
    std::shared_ptr<engine::Node> node;
    std::string title;
    std::shared_ptr<Screen> screen;
  };
  void Show(const std::string& title, const std::string& text, std::vector<Button> buttons, bool closable,
            std::function<void()> onClose, std::vector<std::pair<std::string, std::string>> rows = {});
  void Close(engine::Node* which);
  bool IsOpen(const engine::Node* which) const;
  void FitCanvas();

  engine::App& app_;
  shell::ScreenStack* stack_ = nullptr;
  engine::Node* canvas_ = nullptr;
  std::vector<Open> open_;
  ScopedConnection resize_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace spider::app
