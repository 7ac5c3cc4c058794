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

}  // namespace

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
  focus_ = std::make_unique<FocusRing>(app.Textures(), root);
  root.SetActive(false);
}

bool PopupBase::Shown() const { return root_ && root_->ActiveSelf(); }

void PopupBase::FadeIn(float seconds, std::function<void()> onCompleted) {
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
    manager_->HidePopup(false);
    if (action) action();
  };
}

void PopupBase::SetFocusOrder(std::vector<engine::Button*> buttons, int initial) {
  if (focus_) focus_->SetOrder(std::move(buttons), initial);
}

engine::Button* PopupBase::Focused() const { return focus_ ? focus_->Focused() : nullptr; }

void PopupBase::OnKey(const SDL_Event& e) {
  // Keys count from the first frame of the fade-in (only touches wait for it); a popup that
  // fades out takes none.
  if (!focus_ || (manager_ && manager_->IsHiding(this))) return;
  focus_->OnKey(e);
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
