/*
 * Shows a short growing, fading ring wherever a mouse button or finger goes down. The rings live
 * in a scene of their own and are made once, then reused in turn; OnEvent finds the world point
 * and PlayAt runs the animation there.
 */
#include "shell/touch_panel.h"

#include "engine/app.h"
#include "engine/canvas_scaler.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/tween_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {
constexpr int kTouchRings = 4;
constexpr float kTouchSide = 110.0f;
constexpr float kTouchSeconds = 0.35f;
constexpr float kTouchStartAlpha = 0.45f;
}  // namespace

TouchPanel::TouchPanel(engine::App& app) : app_(app) {
  engine::Node& root = app_.CreateScene("Touches");
  canvas_ = &root.AddChild("TouchCanvas");
  canvas_->AddComponent<engine::CanvasScaler>(engine::Vec2{1080, 1920}, 0.5f);
  auto texture = kit::RoundedOutline(app_.Textures(), static_cast<int>(kTouchSide), static_cast<int>(kTouchSide),
                                     static_cast<int>(kTouchSide / 2), 5);
  for (int i = 0; i < kTouchRings; ++i) {
    engine::Node& ring = canvas_->AddChild("Ring");
    ring.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {kTouchSide, kTouchSide});
    auto& image = ring.AddComponent<engine::Image>();
    image.SetTexture(texture);
    // Rings must not catch the presses they mark.
    image.raycastTarget = false;
    ring.SetActive(false);
    rings_.push_back(&ring);
  }
  event_ = app_.onEvent.Connect([this](const SDL_Event& e) { OnEvent(e); });
}

TouchPanel::~TouchPanel() {
  // The tweens belong to the app and could otherwise outlive this panel.
  for (engine::Node* ring : rings_) app_.Tweens().KillTarget(*ring);
}

void TouchPanel::OnEvent(const SDL_Event& e) {
  // SDL can also report a touch as a mouse press; skipping that copy avoids two rings for one tap.
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
    PlayAt(app_.WindowToWorld({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
  } else if (e.type == SDL_FINGERDOWN) {
    // Fingers come in parts of the window.
    int w = 0, h = 0;
    if (SDL_Window* window = app_.Window()) SDL_GetWindowSize(window, &w, &h);
    // On a window 1080 wide, 0.5 becomes 540.
    PlayAt(app_.WindowToWorld({e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)}));
  }
}

void TouchPanel::PlayAt(engine::Vec2 world) {
  // After ring 3 comes ring 0 again, so a fifth quick press takes over the oldest ring. Its tweens
  // are killed first, or the old fade would hide the new ring early.
  engine::Node& ring = *rings_[next_];
  next_ = (next_ + 1) % rings_.size();
  app_.Tweens().KillTarget(ring);
  auto* image = ring.GetComponent<engine::Image>();
  ring.SetActive(true);
  ring.SetAsLastSibling();
  ring.SetWorldPosition(world);
  ring.SetScale(0.35f);
  image->color = engine::Color::White().WithAlpha(kTouchStartAlpha);
  app_.Tweens().ScaleTo(ring, 1.0f, kTouchSeconds).SetEase(engine::Ease::OutCubic);
  app_.Tweens().Fade(*image, 0.0f, kTouchSeconds).SetEase(engine::Ease::OutQuad).OnComplete([weak = ring.weak_from_this()] {
    if (auto r = weak.lock()) r->SetActive(false);
  });
}

// A ring is active only from PlayAt until its fade completes.
int TouchPanel::Playing() const {
  int n = 0;
  for (const engine::Node* ring : rings_) n += ring->ActiveSelf() ? 1 : 0;
  return n;
}

}  // namespace spider::shell
