#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ports.h"
#include "engine/geometry.h"
#include "engine/tween.h"
#include "shell/screen_stack.h"

namespace spider::engine {
class App;
class Button;
class Group;
class Node;
}  // namespace spider::engine

namespace spider::shell {

class PopupManager;

// How a popup goes away: only FadeOut fades; every other value closes at once.
enum class TypeAnim : uint8_t { None = 0, FadeIn = 1, FadeOut = 2, ZoomIn = 3, ZoomOut = 4 };

// The data a popup is opened with; each popup type documents the type it expects.
using PopupArgs = std::any;

// The base of every popup: a layer the size of the popup canvas, made once from its
// registration on first use and kept, shown and hidden by the manager. As a screen of the
// stack it hears the keys while on top: Tab and the arrows move a visible focus over its
// buttons, Enter or Space presses the focused one, Escape closes it when it may be closed.
class PopupBase : public IScreen {
 public:
  PopupBase() = default;
  ~PopupBase() override;
  PopupBase(const PopupBase&) = delete;
  PopupBase& operator=(const PopupBase&) = delete;

  PopupType popupType = PopupType::MessageBox;
  // The back key may close this popup.
  bool isCanClose = true;
  TypeAnim AnimDissapear = TypeAnim::FadeOut;

  // Made once, under the manager's canvas: build the popup's nodes here.
  virtual void OnCustomAwake() {}
  // Every frame while shown.
  virtual void OnCustomUpdate(double) {}
  // Each time it is opened; ends with FadeIn(0.2) (the base does it when Show returns false).
  virtual void OnCustomShow(const PopupArgs&) {}
  // Each time it is closed.
  virtual void OnCustomHide() {}
  // The canvas changed shape (portrait, landscape): place the nodes again.
  virtual void OnCustomLayout(bool) {}
  // The language changed: read the texts again (a hidden popup may wait for its next show).
  virtual void OnLanguageChange() {}

  void FadeIn(float seconds, std::function<void()> onCompleted = {});
  void FadeOut(std::function<void()> onCompleted = {});

  engine::Node& Root() const { return *root_; }
  // The title as shown (for tests and the log); empty for a popup without one.
  virtual std::string Title() const { return {}; }
  bool Shown() const;
  // The buttons in focus order, for the keyboard; the last added primary one takes the focus
  // when the popup opens (else the first).
  void SetFocusOrder(std::vector<engine::Button*> buttons, int initial = 0);
  engine::Button* Focused() const;
  // The centre, in world coordinates, of the popup's button labelled `label` (for tests).
  bool FindButton(const std::string& label, engine::Vec2& world) const;

  // ---- the screen stack ----
  void OnKey(const SDL_Event& e) override;
  bool OnBack() override;

 protected:
  engine::App& App() const { return *app_; }
  PopupManager& Manager() const { return *manager_; }
  // Closes this popup if it is the top one, with the closing sound.
  void Close();
  // A popup that closes and then acts: the action runs after the close, so it may open the
  // next popup or start the next deal.
  std::function<void()> CloseThen(std::function<void()> action);

 private:
  friend class PopupManager;
  void Attach(engine::App& app, PopupManager& manager, engine::Node& root);
  void MoveFocus(int step);
  void PlaceFocusRing();

  engine::App* app_ = nullptr;
  PopupManager* manager_ = nullptr;
  engine::Node* root_ = nullptr;
  engine::Group* canvasGroup_ = nullptr;
  // Weak: the ring lives under the focused button, and a popup that builds its panel again
  // takes the ring down with the old buttons.
  std::weak_ptr<engine::Node> focusRing_;
  engine::Tween tweenFade_;
  std::vector<engine::Button*> focusOrder_;
  int focus_ = -1;
  bool focusShown_ = false;
};

}  // namespace spider::shell
