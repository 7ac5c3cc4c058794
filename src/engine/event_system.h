#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/pointer_handler.h"

namespace spider::engine {

class Node;

// Turns pointer input (world positions) into handler events, hit testing the roots from the
// last added (drawn on top) to the first. Handlers are held through their nodes weakly, so a
// view destroyed during a press simply gets no further events.
class EventSystem {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void AddRoot(const std::shared_ptr<Node>& root);
  void RemoveRoot(const Node& root);

  // Distance in world units (pixels) a press must travel before it becomes a drag.
  float dragThreshold = 10.0f;
  // False blocks all pointer input (the game's full-screen blocker uses a node instead).
  bool enabled = true;

  void PointerDown(int64_t pointerId, Vec2 world);
  void PointerMove(int64_t pointerId, Vec2 world);
  void PointerUp(int64_t pointerId, Vec2 world);
  // Ends every held press as a release where it is, without clicks (the app came back from a
  // pause with a touch still held).
  void ReleaseAll();

  Node* RaycastAll(Vec2 world) const;
  bool IsPointerHeld(int64_t pointerId) const;
  // Last known world position of the pointer (also while not pressed, for the mouse).
  Vec2 PointerPosition(int64_t pointerId = kMousePointer) const;
  bool AnyPointerHeld() const;

  // Whether a pointer or a key went down since the last BeginFrame.
  bool AnyDownThisFrame() const { return anyDown_; }
  void NoteKeyDown() { anyDown_ = true; }
  void BeginFrame() { anyDown_ = false; }

 private:
  struct Press {
    int64_t id = 0;
    bool held = false;
    bool dragging = false;
    Vec2 pressPosition;
    Vec2 position;
    std::weak_ptr<Node> pressNode;  // node of the handler that took the press
    std::weak_ptr<Node> dragNode;   // node of the handler that takes the drag
  };
  Press& PressOf(int64_t id);
  const Press* FindPress(int64_t id) const;
  PointerEvent MakeEvent(const Press& p, Vec2 world, Vec2 delta) const;
  void Release(Press& p, Vec2 world, bool allowClick);

  std::vector<std::weak_ptr<Node>> roots_;
  std::vector<Press> presses_;
  bool anyDown_ = false;
};

}  // namespace spider::engine
