#pragma once

#include "engine/component.h"

namespace spider::engine {

// Clips the drawing and the touches of this node's tree to its rectangle. Clipping uses the
// rectangle's screen bounds, so a rotated mask clips to its bounding box.
class Mask : public Component {
 public:
  uint32_t Traits() const override { return kTraitMask; }
};

}  // namespace spider::engine
