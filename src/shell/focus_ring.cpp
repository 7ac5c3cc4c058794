/*
 * Moves a keyboard focus through a list of buttons and marks it with one ring node. OnKey turns
 * keys into Move or a click, and Move and Place bring the ring to the focused button. The list
 * holds plain pointers, so a screen that replaces its buttons must call SetOrder before the next
 * key.
 */
#include "shell/focus_ring.h"

#include <algorithm>

#include "engine/button.h"
#include "engine/color.h"
#include "engine/image.h"
#include "engine/node.h"
#include "shell/ui_kit.h"

namespace spider::shell {
namespace {

constexpr float kRingMargin = 10.0f;

bool Takes(const engine::Button& b) { return b.GetNode().ActiveInHierarchy() && b.Interactable(); }

}  // namespace

void FocusRing::SetOrder(std::vector<engine::Button*> buttons, int initial) {
  order_ = std::move(buttons);
  // The empty list is tested first, because clamp needs an upper bound no lower than 0.
  focus_ = order_.empty() ? -1 : std::clamp(initial, 0, static_cast<int>(order_.size()) - 1);
  Hide();
}

engine::Button* FocusRing::Focused() const {
  return focus_ >= 0 && focus_ < static_cast<int>(order_.size()) ? order_[static_cast<size_t>(focus_)] : nullptr;
}

void FocusRing::Move(int step) {
  const int n = static_cast<int>(order_.size());
  if (n == 0) return;
  if (shown_) {
    for (int tries = 0; tries < n; ++tries) {
      // Adding n keeps a step back from going negative: with three buttons, 0 - 1 + 3 is 2. If no
      // button can be pressed, n single steps end where they began.
      focus_ = (focus_ + step + n) % n;
      if (Takes(*order_[static_cast<size_t>(focus_)])) break;
    }
  }
  shown_ = true;
  Place();
}

void FocusRing::Hide() {
  shown_ = false;
  if (auto ring = ring_.lock()) ring->SetActive(false);
}

void FocusRing::Place() {
  engine::Button* b = Focused();
  std::shared_ptr<engine::Node> ring = ring_.lock();
  if (!b || !shown_) {
    if (ring) ring->SetActive(false);
    return;
  }
  engine::Node& target = b->GetNode();
  const engine::Vec2 size = target.SizeDelta() + engine::Vec2{kRingMargin * 2, kRingMargin * 2};
  // The ring went with its old button, or was not needed yet.
  if (!ring) {
    ring = owner_.AddChild("FocusRing").shared_from_this();
    ring_ = ring;
    auto& image = ring->AddComponent<engine::Image>();
    image.raycastTarget = false;
    image.color = engine::Color::Hex(0xFFB300);
  }
  ring->SetParent(&target);
  ring->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  ring->GetComponent<engine::Image>()->SetTexture(kit::RoundedOutline(
      textures_, static_cast<int>(size.x), static_cast<int>(size.y), static_cast<int>(std::min(size.x, size.y) / 2), 6));
  ring->SetActive(true);
}

bool FocusRing::OnKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
  switch (e.key.keysym.sym) {
    case SDLK_TAB: Move(shift ? -1 : 1); return true;
    case SDLK_RIGHT:
    case SDLK_DOWN: Move(1); return true;
    case SDLK_LEFT:
    case SDLK_UP: Move(-1); return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      // This works before the ring is shown too, so Enter can press the initial button. The key
      // counts as handled even if nothing is pressed.
      if (engine::Button* b = Focused(); b && Takes(*b)) b->onClick.Raise();
      return true;
    default: return false;
  }
}

}  // namespace spider::shell
