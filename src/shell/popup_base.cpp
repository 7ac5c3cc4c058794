/*
 * Gives a popup its fades, its keyboard focus with a ring, and its handling of keys and the back
 * key. Attach has to run first, since it sets the app, manager, root and group that the rest uses.
 * FadeIn activates the root and the end of FadeOut deactivates it, and that flag is what Shown
 * reports. Closing goes through the manager, which hides the top popup, so the closing paths first
 * check that this popup is the top one.
 */
#include "shell/popup_base.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

constexpr float kFadeOutSeconds = 0.2f;
constexpr float kRingMargin = 10.0f;

}  // namespace

// The app's tweens can outlast the popup, so those on its root and panel are ended here. A popup
// that was never attached has none.
PopupBase::~PopupBase() {
  if (app_ && root_) {
    app_->Tweens().KillTarget(*root_);
    if (engine::Node* panel = root_->FindChild("Panel")) app_->Tweens().KillTarget(*panel);
  }
}

void PopupBase::Attach(engine::App& app, PopupManager& manager, engine::Node& root) {
  app_ = &app;
  manager_ = &manager;
  root_ = &root;
  canvasGroup_ = &root.AddComponent<engine::Group>();
  root.SetActive(false);
}

bool PopupBase::Shown() const { return root_ && root_->ActiveSelf(); }

void PopupBase::FadeIn(float seconds, std::function<void()> onCompleted) {
  // An earlier fade is finished before the new state is set, so the end of a FadeOut, which
  // deactivates the root, cannot fall on a popup just shown.
  tweenFade_.Complete();
  canvasGroup_->alpha = 0;
  root_->SetActive(true);
  canvasGroup_->interactable = false;
  // The panel grows into place as the popup fades in.
  if (engine::Node* panel = root_->FindChild("Panel")) {
    panel->SetScale(0.92f);
    app_->Tweens().ScaleTo(*panel, 1.0f, seconds).SetEase(engine::Ease::OutCubic);
  }
  tweenFade_ = app_->Tweens().Fade(*canvasGroup_, 1.0f, seconds).OnComplete([this, onCompleted = std::move(onCompleted)] {
    canvasGroup_->interactable = true;
    manager_->KeepDrawing(4);
    if (onCompleted) onCompleted();
  });
}

void PopupBase::FadeOut(std::function<void()> onCompleted) {
  tweenFade_.Complete();
  canvasGroup_->alpha = 1;
  canvasGroup_->interactable = false;
  tweenFade_ = app_->Tweens()
                   .Fade(*canvasGroup_, 0.0f, kFadeOutSeconds)
                   .SetEase(engine::Ease::OutCirc)
                   .OnComplete([this, onCompleted = std::move(onCompleted)] {
                     canvasGroup_->interactable = true;
                     // The callback runs while the root is still active, so Shown() still answers
                     // true inside it.
                     if (onCompleted) onCompleted();
                     root_->SetActive(false);
                   });
}

void PopupBase::Close() {
  if (manager_ && manager_->GetPopupOnTopStack() == this) manager_->HidePopup(true);
}

std::function<void()> PopupBase::CloseThen(std::function<void()> action) {
  return [this, action = std::move(action)] {
    // Once only: a second press in the frame that closed it finds it no longer on top.
    if (!manager_ || manager_->GetPopupOnTopStack() != this || manager_->IsHiding(this)) return;
    manager_->PlayButtonSound();
    // Hidden before the action runs: the other way round, a popup opened by the action would be on
    // top and be the one hidden. The button sound has already played, so the close is asked for
    // without its own.
    manager_->HidePopup(false);
    if (action) action();
  };
}

void PopupBase::SetFocusOrder(std::vector<engine::Button*> buttons, int initial) {
  focusOrder_ = std::move(buttons);
  // An initial index out of range is clamped: with three buttons, 5 becomes 2. With no buttons the
  // focus is -1 and Focused() answers null.
  focus_ = focusOrder_.empty() ? -1 : std::clamp(initial, 0, static_cast<int>(focusOrder_.size()) - 1);
  focusShown_ = false;
  if (auto ring = focusRing_.lock()) ring->SetActive(false);
}

engine::Button* PopupBase::Focused() const {
  return focus_ >= 0 && focus_ < static_cast<int>(focusOrder_.size()) ? focusOrder_[focus_] : nullptr;
}

void PopupBase::MoveFocus(int step) {
  const int n = static_cast<int>(focusOrder_.size());
  if (n == 0) return;
  // The first key shows where the focus is; the next ones move it.
  if (focusShown_) {
    // Buttons that are inactive or take no press are stepped over, for one round at most; if none
    // qualifies, the focus ends where it began. Adding n keeps the index from going negative: with
    // four buttons, a step of -1 from 0 gives 3.
    for (int tries = 0; tries < n; ++tries) {
      focus_ = (focus_ + step + n) % n;
      if (focusOrder_[focus_]->GetNode().ActiveInHierarchy() && focusOrder_[focus_]->Interactable()) break;
    }
  }
  focusShown_ = true;
  PlaceFocusRing();
}

void PopupBase::PlaceFocusRing() {
  engine::Button* b = Focused();
  std::shared_ptr<engine::Node> ring = focusRing_.lock();
  if (!b || !focusShown_) {
    if (ring) ring->SetActive(false);
    return;
  }
  engine::Node& target = b->GetNode();
  const engine::Vec2 size = target.SizeDelta() + engine::Vec2{kRingMargin * 2, kRingMargin * 2};
  if (!ring) {
    // Reached when no ring was made yet or the last one went down with an old panel. The member is
    // weak, so the local pointer holds the ring while it moves to its button.
    ring = root_->AddChild("FocusRing").shared_from_this();
    focusRing_ = ring;
    auto& image = ring->AddComponent<engine::Image>();
    // The ring lies over the button and must not catch the press meant for it.
    image.raycastTarget = false;
    image.color = engine::Color::Hex(0xFFB300);
  }
  // A child of the focused button, drawn over it, so it follows the button's place and scale.
  ring->SetParent(&target);
  ring->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  auto* image = ring->GetComponent<engine::Image>();
  // A 600 by 108 button gets a 620 by 128 outline with a corner radius of 64, half its shorter
  // side.
  image->SetTexture(kit::RoundedOutline(app_->Textures(), static_cast<int>(size.x), static_cast<int>(size.y),
                                        static_cast<int>(std::min(size.x, size.y) / 2), 6));
  ring->SetActive(true);
}

void PopupBase::OnKey(const SDL_Event& e) {
  // Keys count from the first frame of the fade-in (only touches wait for it); a popup that
  // fades out takes none.
  if (e.type != SDL_KEYDOWN || e.key.repeat || (manager_ && manager_->IsHiding(this))) return;
  const SDL_Keycode key = e.key.keysym.sym;
  const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
  switch (key) {
    case SDLK_TAB: MoveFocus(shift ? -1 : 1); break;
    case SDLK_RIGHT:
    case SDLK_DOWN: MoveFocus(1); break;
    case SDLK_LEFT:
    case SDLK_UP: MoveFocus(-1); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      // Enter presses the focused button even when no Tab or arrow has shown the ring yet.
      if (engine::Button* b = Focused(); b && b->Interactable() && b->GetNode().ActiveInHierarchy()) b->onClick.Raise();
      break;
    default: break;
  }
}

bool PopupBase::OnBack() {
  // Closed and fading out: the key is for what the player sees next.
  if (manager_ && manager_->IsHiding(this)) {
    manager_->BackPastHidingPopup();
    return true;
  }
  // A popup that may not be closed keeps the back key to itself.
  if (isCanClose && manager_ && manager_->GetPopupOnTopStack() == this && !manager_->IsHiding(this))
    manager_->HidePopup(true);
  return true;
}

bool PopupBase::FindButton(const std::string& label, engine::Vec2& world) const {
  if (!root_) return false;
  // A depth-first search that skips an inactive node with everything under it. The label must be
  // the whole text of a direct child of the button. Children are popped last first, so of two
  // siblings with the same label the later one is found; without a match `world` is left as it
  // was.
  std::vector<engine::Node*> stack{root_};
  while (!stack.empty()) {
    engine::Node* n = stack.back();
    stack.pop_back();
    if (!n->ActiveSelf()) continue;
    if (n->GetComponent<engine::Button>()) {
      for (const auto& child : n->Children())
        if (auto* text = child->GetComponent<engine::Text>(); text && text->GetText() == label) {
          world = n->WorldRect().Center();
          return true;
        }
    }
    for (const auto& child : n->Children()) stack.push_back(child.get());
  }
  return false;
}

}  // namespace spider::shell
