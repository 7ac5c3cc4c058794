#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

namespace spider::engine {
class Button;
class Node;
class TextureCache;
}  // namespace spider::engine

namespace spider::shell {

// The keyboard's focus over a screen's buttons, in their order: the first key shows where it
// is, the next ones move it (past hidden or disabled buttons), Enter or Space presses it. The
// ring is a child of the focused button, drawn over it, so it follows its place and scale.
class FocusRing {
 public:
  // owner: where the ring lives until a button takes it.
  FocusRing(engine::TextureCache& textures, engine::Node& owner) : textures_(textures), owner_(owner) {}

  // A new order, the ring hidden until the next key; initial is clamped into it.
  void SetOrder(std::vector<engine::Button*> buttons, int initial = 0);
  engine::Button* Focused() const;
  // Tab, Shift+Tab and the arrows move; Enter, the keypad's Enter and Space press. False for
  // any other key.
  bool OnKey(const SDL_Event& e);
  void Move(int step);
  // Puts the ring on the focused button again (after a layout), or hides it when not shown.
  void Place();
  void Hide();

 private:
  engine::TextureCache& textures_;
  engine::Node& owner_;
  // Weak: the ring lives under the focused button, and a screen that builds its buttons again
  // takes the ring down with the old ones.
  std::weak_ptr<engine::Node> ring_;
  std::vector<engine::Button*> order_;
  int focus_ = -1;
  bool shown_ = false;
};

}  // namespace spider::shell
