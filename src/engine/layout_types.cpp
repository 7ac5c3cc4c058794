/*
 * Converts alignments and top-left based positions into the values nodes use.
 */
#include "engine/layout_types.h"

#include "engine/node.h"

namespace spider::engine {

Vec2 AlignmentFraction(Alignment alignment) {
  const int index = static_cast<int>(alignment);
  // Relies on the enum listing rows of three: MiddleRight is 5, so x is 2 * 0.5 = 1 and y is 1 *
  // 0.5 = 0.5.
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

void PlaceChild(Node& child, float left, float top) {
  const Vec2 size = child.Size();
  const Vec2 pivot = child.Pivot();
  child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  // The anchored position refers to the pivot, and y is negated because node space is y-up.
  child.SetAnchoredPosition({left + pivot.x * size.x, -(top + (1.0f - pivot.y) * size.y)});
}

}  // namespace spider::engine
