/*
 * Finds colliders by walking the tree depth first and comparing axis-aligned world rectangles,
 * then sorts the hits by distance. WorldBounds builds the box in node units and transforms it, so
 * moving or scaling the node moves or scales the tested area.
 */
#include "engine/box_collider.h"

#include <algorithm>

#include "engine/node.h"

namespace spider::engine {

Rect BoxCollider::WorldBounds() const {
  const Node& node = GetNode();
  Rect local;
  if (useNodeRect) {
    local = node.LocalRect();
    local.x += offset.x;
    local.y += offset.y;
  } else {
    // With offset (10, 0) and size 100 by 100 the corner is (-40, -50).
    local = {offset.x - size.x * 0.5f, offset.y - size.y * 0.5f, size.x, size.y};
  }
  return TransformBounds(node.WorldMatrix(), local);
}

namespace {

void Collect(Node& node, const Rect& box, Vec2 center, std::string_view layer, std::vector<OverlapHit>& out) {
  // An inactive node hides its whole subtree from the query.
  if (!node.ActiveSelf()) return;
  if (node.HasTrait(kTraitCollider)) {
    for (const auto& c : node.Components()) {
      auto* collider = dynamic_cast<BoxCollider*>(c.get());
      if (!collider || !collider->Enabled()) continue;
      if (!layer.empty() && collider->Layer() != layer) continue;
      if (!collider->WorldBounds().Overlaps(box)) continue;
      out.push_back({collider, &node, Distance(node.WorldPosition(), center)});
    }
  }
  for (const auto& child : node.Children()) Collect(*child, box, center, layer, out);
}

}  // namespace

std::vector<OverlapHit> OverlapBox(Node& root, Vec2 center, Vec2 size, std::string_view layer) {
  std::vector<OverlapHit> hits;
  const Rect box{center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
  Collect(root, box, center, layer, hits);
  // Stable, so nodes at equal distance keep tree order.
  std::stable_sort(hits.begin(), hits.end(), [](const OverlapHit& a, const OverlapHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace spider::engine
