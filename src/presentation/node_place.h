#pragma once

#include "engine/node.h"
#include "presentation/board_layout.h"

namespace spider::presentation {

// Puts a node of w x h pixels centred on c, in the board's window pixels (y down).
inline void PlaceCentered(engine::Node& n, PointF c, float w, float h) {
  n.SetAnchors({0, 1}, {0, 1});
  n.SetPivot({0.5f, 0.5f});
  n.SetSizeDelta({w, h});
  n.SetAnchoredPosition({c.x, -c.y});
}

}  // namespace spider::presentation
