#pragma once

#include <SDL.h>

#include <vector>

#include "base/signal.h"
#include "engine/geometry.h"

namespace spider::engine {
class App;
class Node;
}  // namespace spider::engine

namespace spider::shell {

// The touch feedback: every press, of the mouse or a finger, anywhere in the window, plays a
// soft ring that grows and fades where it went down, over everything and taking no touches.
// Its scene is drawn after the ones made before it: make it last.
class TouchPanel {
 public:
  explicit TouchPanel(engine::App& app);
  ~TouchPanel();
  TouchPanel(const TouchPanel&) = delete;
  TouchPanel& operator=(const TouchPanel&) = delete;

  // Plays the ring at a point in world coordinates.
  void PlayAt(engine::Vec2 world);
  // Rings playing now (for tests).
  int Playing() const;

 private:
  void OnEvent(const SDL_Event& e);

  engine::App& app_;
  engine::Node* canvas_ = nullptr;
  std::vector<engine::Node*> rings_;  // a few, reused
  size_t next_ = 0;
  ScopedConnection event_;
};

}  // namespace spider::shell
