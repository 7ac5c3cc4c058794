#pragma once

#include "engine/color.h"
#include "engine/component.h"

namespace spider::engine {

// Something drawn in the node's rectangle with a colour (images, texts). A graphic stops
// touches over its rectangle while raycastTarget is set.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  uint32_t Traits() const override { return kTraitDraw | kTraitRaycast; }
  bool IsRaycastTarget() const override { return raycastTarget && Enabled(); }
};

}  // namespace spider::engine
