#pragma once

#include <cstdint>

namespace spider::engine {

class Node;
struct DrawContext;
struct DrawItem;

// Bits a component advertises so that the tree passes can skip nodes cheaply.
enum ComponentTrait : uint32_t {
  kTraitNone = 0,
  kTraitGroup = 1u << 0,
  kTraitMask = 1u << 1,
  kTraitLayout = 1u << 2,
  kTraitScaler = 1u << 3,
  kTraitTick = 1u << 4,
  kTraitDraw = 1u << 5,
  kTraitRaycast = 1u << 6,
  kTraitPointer = 1u << 7,
  kTraitCollider = 1u << 8,
};

// Behaviour attached to one node. A component lives exactly as long as its node, so a node
// pointer that is alive makes its component pointers valid too.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node& GetNode() const { return *node_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its node active in the hierarchy.
  bool IsActiveAndEnabled() const;

  virtual uint32_t Traits() const { return kTraitNone; }
  // Called when the component starts or stops being active and enabled.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // A child was added, removed, reordered, activated or resized, or this node was resized.
  virtual void OnLayoutChanged() {}
  // Tree pass once a frame before drawing (layouts, scalers, emitters).
  virtual void Tick(float /*dt*/) {}
  // Drawing never changes game state; caches (text textures) are allowed.
  virtual void Draw(DrawContext& /*ctx*/, const DrawItem& /*item*/) {}
  // Whether a pointer over this node's rectangle stops at it.
  virtual bool IsRaycastTarget() const { return false; }

 protected:
  Component() = default;

 private:
  friend class Node;
  Node* node_ = nullptr;
  bool enabled_ = true;
};

}  // namespace spider::engine
