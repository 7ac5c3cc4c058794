#pragma once

#include <functional>

#include "engine/component.h"

namespace spider::engine {

// Per-frame work tied to a node: runs in the tree pass while the node is active, and ends
// with the node (the follow of a held card, a clock label).
class TickCallback : public Component {
 public:
  TickCallback() = default;
  explicit TickCallback(std::function<void(float)> fn) : onTick(std::move(fn)) {}

  std::function<void(float)> onTick;

  uint32_t Traits() const override { return kTraitTick; }
  void Tick(float dt) override {
    if (onTick) onTick(dt);
  }
};

}  // namespace spider::engine
