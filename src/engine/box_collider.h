#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/geometry.h"

namespace spider::engine {

class Node;

// An axis-aligned box on a named layer for overlap queries (the drop test of a dragged card).
// Without a size it covers its node's rectangle; offset moves its centre in node units.
class BoxCollider : public Component {
 public:
  BoxCollider() = default;
  explicit BoxCollider(std::string layer) : layer_(std::move(layer)) {}

  const std::string& Layer() const { return layer_; }
  void SetLayer(std::string layer) { layer_ = std::move(layer); }
  bool useNodeRect = true;
  Vec2 size{100.0f, 100.0f};  // node units, used when useNodeRect is false
  Vec2 offset{};

  // The box in world space (bounds of the transformed box).
  Rect WorldBounds() const;

  uint32_t Traits() const override { return kTraitCollider; }

 private:
  std::string layer_ = "Default";
};

struct OverlapHit {
  BoxCollider* collider = nullptr;
  Node* node = nullptr;
  float distance = 0.0f;  // from the query centre to the collider node's world position
};

// Colliders of active nodes under root on `layer` whose box overlaps the world box of this
// centre and size, nearest node first. An empty layer matches every layer.
std::vector<OverlapHit> OverlapBox(Node& root, Vec2 center, Vec2 size, std::string_view layer);

}  // namespace spider::engine
