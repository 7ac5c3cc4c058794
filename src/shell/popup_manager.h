#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "core/ports.h"
#include "engine/geometry.h"
#include "shell/popup_args.h"
#include "shell/popup_base.h"

namespace spider::engine {
class App;
class Node;
}  // namespace spider::engine

namespace spider::shell {

class ScreenStack;

// The name of a popup type, for the log.
const char* PopupTypeName(PopupType type);

// Every popup is opened by type through here. The manager keeps the open ones on a stack
// (each one also a screen of the screen stack, so it takes the keys and covers the board
// until its closing fade has ended), makes each type from its registration on first use and
// keeps it, plays the opening and closing sounds, raises the input blocker, and watches the
// canvas's shape. It is also the rules' popup port.
class PopupManager : public IPopups {
 public:
  using Factory = std::function<std::unique_ptr<PopupBase>()>;

  PopupManager(engine::App& app, ScreenStack& screens, ISoundPlayer* sound);
  ~PopupManager() override;
  PopupManager(const PopupManager&) = delete;
  PopupManager& operator=(const PopupManager&) = delete;

  // One line per popup type (see popup_registry.cpp).
  void Register(PopupType type, Factory make);
  bool IsRegistered(PopupType type) const { return factories_.count(type) > 0; }

  // Opens a popup of the type with its data; nothing when the type is unknown or is still
  // fading out from its last close.
  PopupBase* ShowPopup(PopupType type, const PopupArgs& data);
  // Closes the top popup.
  void HidePopup(bool isPlaySound) override;
  void HideAllPopup();
  int TotalPopupOnStack() const { return static_cast<int>(stack_.size()); }
  PopupBase* GetPopupOnTopStack() const { return stack_.empty() ? nullptr : stack_.back(); }
  // True while `popup` fades out after a close (or, with none, while any does).
  bool IsHiding(const PopupBase* popup = nullptr) const;
  // The full-screen input blocker over the board (the win, the result's coin count).
  void OnBlockPannel(bool isBlock);
  bool Blocking() const;
  void PlayButtonSound() const;
  // A popup came to rest: a few more frames are drawn, so that its texts settle at their
  // final size (they are not rendered again while they grow into place).
  void KeepDrawing(int frames) { drawFrames_ = std::max(drawFrames_, frames); }
  // The back key with no popup open (the board's own back).
  std::function<void()> onBackkey;
  // The back key reached a popup that is fading out: the next popup down, else the board.
  void BackPastHidingPopup();
  bool IsPortrait() const { return portrait_; }
  // Every popup made so far reads its texts again (the language changed).
  void RefreshTexts();

  // A message box with one OK button, or with choices (keys or texts; the last is primary).
  void ShowNotice(const std::string& title, const std::string& text);
  void ShowChoice(const std::string& title, const std::string& text, std::vector<MessageBoxArgs::Choice> choices);
  // The top popup's title, and the centre of its button with this label (for tests).
  std::string TopTitle() const;
  bool FindButton(const std::string& label, engine::Vec2& world) const;

  // ---- the rules' popup port ----
  void RequestShowPopupNotificaiton(const NotificationPopupData& data) override;
  void ShowPopup(PopupType type, const PopupData& data) override;
  void ShowPopupResult(const ResultData& current, const ResultData& best, bool isDailyChallenge) override;
  void ShowPopupResultStage() override;

  // Raised after the canvas changed shape (the next frame after a resize).
  Signal<> OnResolutionChange;

 private:
  struct Made {
    PopupType type;
    std::unique_ptr<PopupBase> popup;
    std::shared_ptr<IScreen> screen;  // the popup as the screen stack holds it
  };
  PopupBase* Make(PopupType type);
  void Finish(PopupBase* popup);
  void Update(double dt);
  void FitCanvas();

  engine::App& app_;
  ScreenStack& screens_;
  ISoundPlayer* sound_;
  engine::Node* canvas_ = nullptr;
  engine::Node* blocker_ = nullptr;
  std::map<PopupType, Factory> factories_;
  std::vector<Made> pool_;        // every popup made so far, in creation order
  std::vector<PopupBase*> stack_;  // open popups, top last
  std::vector<PopupBase*> hiding_;  // closed, still fading out
  engine::Vec2 resolution_{0, 0};
  bool portrait_ = true;
  int drawFrames_ = 0;
  ScopedConnection update_, motion_;
};

}  // namespace spider::shell
