#pragma once

#include "engine/component.h"

namespace spider::engine {

class Node;

// Opacity group: multiplies the opacity of everything below it and decides whether that part
// of the tree takes touches.
class Group : public Component {
 public:
  float alpha = 1.0f;
  // False: handlers below get no pointer events (touches are still stopped here).
  bool interactable = true;
  // False: touches pass through this part of the tree as if it were not there.
  bool blocksRaycasts = true;
  // Stops the walk up: groups above this one do not affect its tree.
  bool ignoreParentGroups = false;

  uint32_t Traits() const override { return kTraitGroup; }

  // Whether the groups above (and on) node let touches stop at it.
  static bool AllowsRaycast(const Node& node);
  // Whether the groups above (and on) node let its handlers receive events.
  static bool AllowsInteraction(const Node& node);
};

}  // namespace spider::engine
