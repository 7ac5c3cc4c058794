/*
 * Follows each pointer from press to release and calls the handlers found under it. A press picks
 * its click handler and its drag handler once, on the way down, and later events go to those nodes
 * even when the pointer has left them. Handlers can change the tree or call back in, so they are
 * looked up again between calls and state is cleared before a release is reported.
 */
#include "engine/event_system.h"

#include <algorithm>

#include "engine/group.h"
#include "engine/node.h"
#include "engine/tree_passes.h"

namespace spider::engine {
namespace {

// Nearest handler from node up whose groups let it interact; `drag` asks for drag handlers.
PointerHandler* FindHandler(Node* node, bool drag) {
  for (Node* n = node; n; n = n->Parent()) {
    // The trait check spares other nodes the dynamic casts over their components.
    if (!n->HasTrait(kTraitPointer)) continue;
    for (const auto& c : n->Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (!h || !h->IsActiveAndEnabled()) continue;
      if (drag && !h->WantsDrag()) continue;
      // The nearest match decides: when its groups block it, the search ends and no ancestor is
      // tried.
      return Group::AllowsInteraction(*n) ? h : nullptr;
    }
  }
  return nullptr;
}

// The handler of a held node, if the node still lives, is active and still interacts.
PointerHandler* HandlerOf(const std::weak_ptr<Node>& weak, std::shared_ptr<Node>& hold, bool drag) {
  // The caller's hold keeps the node alive while its handler runs, even if that handler removes
  // its own view.
  hold = weak.lock();
  if (!hold) return nullptr;
  for (const auto& c : hold->Components()) {
    auto* h = dynamic_cast<PointerHandler*>(c.get());
    if (h && h->IsActiveAndEnabled() && (!drag || h->WantsDrag())) return h;
  }
  return nullptr;
}

}  // namespace

void EventSystem::AddRoot(const std::shared_ptr<Node>& root) {
  // Adding a root again moves it to the top instead of listing it twice.
  RemoveRoot(*root);
  roots_.push_back(root);
}

void EventSystem::RemoveRoot(const Node& root) {
  std::erase_if(roots_, [&](const std::weak_ptr<Node>& w) {
    auto r = w.lock();
    // Roots that have died are swept out here too.
    return !r || r.get() == &root;
  });
}

Node* EventSystem::RaycastAll(Vec2 world) const {
  for (size_t i = roots_.size(); i-- > 0;) {
    auto root = roots_[i].lock();
    if (!root) continue;
    if (Node* hit = Raycast(*root, world)) return hit;
  }
  return nullptr;
}

// Finds or creates the record of a pointer. Creating one can move the list, which invalidates
// references to other records.
EventSystem::Press& EventSystem::PressOf(int64_t id) {
  for (auto& p : presses_)
    if (p.id == id) return p;
  presses_.push_back(Press{});
  presses_.back().id = id;
  return presses_.back();
}

const EventSystem::Press* EventSystem::FindPress(int64_t id) const {
  for (const auto& p : presses_)
    if (p.id == id) return &p;
  return nullptr;
}

PointerEvent EventSystem::MakeEvent(const Press& p, Vec2 world, Vec2 delta) const {
  PointerEvent e;
  e.pointerId = p.id;
  e.position = world;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.dragging = p.dragging;
  e.hit = RaycastAll(world);
  return e;
}

void EventSystem::PointerDown(int64_t pointerId, Vec2 world) {
  // Set before the enabled check, so AnyDownThisFrame also reports presses that are blocked.
  anyDown_ = true;
  if (!enabled) return;
  Press& p = PressOf(pointerId);
  if (p.held) Release(p, p.position, false);  // a lost release: end the old press first
  p.held = true;
  p.dragging = false;
  p.pressPosition = world;
  p.position = world;
  Node* hit = RaycastAll(world);
  PointerHandler* handler = FindHandler(hit, false);
  // The two can differ, as with a button inside a scrolling list: the button takes the press and
  // the list the drag.
  PointerHandler* dragger = FindHandler(hit, true);
  p.pressNode = handler ? handler->GetNode().weak_from_this() : std::weak_ptr<Node>{};
  p.dragNode = dragger ? dragger->GetNode().weak_from_this() : std::weak_ptr<Node>{};
  if (handler) {
    PointerEvent e = MakeEvent(p, world, {});
    e.hit = hit;
    handler->OnPointerDown(e);
  }
}

void EventSystem::PointerMove(int64_t pointerId, Vec2 world) {
  Press& p = PressOf(pointerId);
  const Vec2 delta = world - p.position;
  p.position = world;
  if (!p.held) return;
  std::shared_ptr<Node> hold;
  PointerHandler* dragger = HandlerOf(p.dragNode, hold, true);
  if (!dragger) return;
  if (!p.dragging) {
    // The distance is taken from the press point, not from the last move. With a threshold of 10,
    // steps of 4 pixels along a line start the drag on the third, at 12, and both drag events then
    // carry a delta of 4.
    if (Distance(world, p.pressPosition) < dragThreshold) return;
    p.dragging = true;
    dragger->OnBeginDrag(MakeEvent(p, world, delta));
    dragger = HandlerOf(p.dragNode, hold, true);  // the handler may have gone inactive
    if (!dragger) return;
  }
  dragger->OnDrag(MakeEvent(p, world, delta));
}

void EventSystem::PointerUp(int64_t pointerId, Vec2 world) {
  Press& p = PressOf(pointerId);
  const Vec2 delta = world - p.position;
  p.position = world;
  if (!p.held) return;
  (void)delta;
  Release(p, world, true);
  // Touches get a new id each time: forget released ones so the list stays short.
  std::erase_if(presses_, [](const Press& q) { return !q.held && q.id != kMousePointer; });
}

void EventSystem::Release(Press& p, Vec2 world, bool allowClick) {
  // Everything is taken out of p before any handler runs, so a nested ReleaseAll cannot end this
  // press twice.
  p.held = false;
  const bool wasDragging = p.dragging;
  p.dragging = false;
  const std::weak_ptr<Node> pressNode = std::exchange(p.pressNode, {});
  const std::weak_ptr<Node> dragNode = std::exchange(p.dragNode, {});
  Press copy = p;  // handlers may press again, which can move the list
  copy.dragging = wasDragging;
  std::shared_ptr<Node> holdPress, holdDrag;
  PointerEvent e = MakeEvent(copy, world, {});
  if (PointerHandler* h = HandlerOf(pressNode, holdPress, false)) {
    h->OnPointerUp(e);
    // A click needs the handler to have survived OnPointerUp, its groups to allow it, and the
    // release to land on the same handler. An earlier drag does not prevent it; e.dragging tells
    // the handler.
    if (allowClick && (h = HandlerOf(pressNode, holdPress, false)) && Group::AllowsInteraction(*holdPress) &&
        FindHandler(e.hit, false) == h)
      h->OnPointerClick(e);
  }
  if (wasDragging) {
    if (PointerHandler* d = HandlerOf(dragNode, holdDrag, true)) d->OnEndDrag(e);
  }
}

void EventSystem::ReleaseAll() {
  // Goes by index because handlers may add presses and move the list.
  for (size_t i = 0; i < presses_.size(); ++i) {
    if (!presses_[i].held) continue;
    Release(presses_[i], presses_[i].position, false);
  }
}

bool EventSystem::IsPointerHeld(int64_t pointerId) const {
  const Press* p = FindPress(pointerId);
  return p && p->held;
}

Vec2 EventSystem::PointerPosition(int64_t pointerId) const {
  const Press* p = FindPress(pointerId);
  return p ? p->position : Vec2{};
}

bool EventSystem::AnyPointerHeld() const {
  return std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.held; });
}

}  // namespace spider::engine
