#pragma once

#include <cstdint>
#include <functional>

#include "engine/component.h"
#include "engine/geometry.h"

namespace spider::engine {

class Node;

// Mouse is pointer -1 (left button); touches use their finger id.
inline constexpr int64_t kMousePointer = -1;

struct PointerEvent {
  int64_t pointerId = kMousePointer;
  Vec2 position;       // world
  Vec2 delta;          // since the previous event of this pointer
  Vec2 pressPosition;  // where the press began
  Node* hit = nullptr;  // the touch target under the pointer now, or nullptr
  bool dragging = false;
};

// Receives the pointer events of the touch targets at or below its node: the nearest handler
// up from the hit target takes the press, the nearest one that wants drags takes the drag.
// A click is a release over the handler that took the press.
class PointerHandler : public Component {
 public:
  uint32_t Traits() const override { return kTraitPointer; }
  virtual bool WantsDrag() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

// A handler made of callbacks, for views that only need a few of them.
class PointerListener : public PointerHandler {
 public:
  std::function<void(const PointerEvent&)> onDown, onUp, onClick, onBeginDrag, onDrag, onEndDrag;

  bool WantsDrag() const override { return onBeginDrag || onDrag || onEndDrag; }
  void OnPointerDown(const PointerEvent& e) override { Call(onDown, e); }
  void OnPointerUp(const PointerEvent& e) override { Call(onUp, e); }
  void OnPointerClick(const PointerEvent& e) override { Call(onClick, e); }
  void OnBeginDrag(const PointerEvent& e) override { Call(onBeginDrag, e); }
  void OnDrag(const PointerEvent& e) override { Call(onDrag, e); }
  void OnEndDrag(const PointerEvent& e) override { Call(onEndDrag, e); }

 private:
  static void Call(const std::function<void(const PointerEvent&)>& f, const PointerEvent& e) {
    if (f) f(e);
  }
};

}  // namespace spider::engine
