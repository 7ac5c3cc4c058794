/*
 * Builds a root node with one movable child that holds a fixed number of centred card pictures,
 * and separately spaces points evenly along a polygon. The figure starts inactive, so whoever uses
 * it has to activate the root. The node and image lists are filled together, so one index serves
 * both.
 */
#include "cinematic/card_figure.h"

#include <cmath>

#include "engine/image.h"
#include "engine/node.h"

namespace spider::cinematic {

CardFigure::CardFigure(engine::Node& parent, const char* name, int cards) {
  root_ = &parent.AddChild(name);
  root_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  moveObject_ = &root_->AddChild("MoveObject");
  moveObject_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  for (int i = 0; i < cards; ++i) {
    engine::Node& n = moveObject_->AddChild("Card");
    n.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 14});
    auto& image = n.AddComponent<engine::Image>();
    image.raycastTarget = false;
    nodes_.push_back(&n);
    images_.push_back(&image);
  }
  root_->SetActive(false);
}

void CardFigure::SetPicture(int i, const engine::Sprite& picture) {
  engine::Image& image = CardImage(i);
  image.SetSprite(picture);
  // An empty picture leaves the node at its previous size.
  if (!picture.Empty()) image.SetNativeSize();
}

void CardFigure::SetUnitScale(float unitScale) {
  for (engine::Node* n : nodes_) n->SetScale(unitScale);
}

std::vector<engine::Vec2> PointsAlongOutline(const std::vector<engine::Vec2>& polygon, int count) {
  std::vector<engine::Vec2> points;
  if (polygon.empty() || count <= 0) return points;
  const size_t n = polygon.size();
  float total = 0;
  for (size_t i = 0; i < n; ++i) {
    const engine::Vec2 d = polygon[(i + 1) % n] - polygon[i];
    total += std::sqrt(d.x * d.x + d.y * d.y);
  }
  // The outline is closed, so count points leave count equal gaps: a square of side 10 with 8
  // points gives a step of 5.
  const float step = total / static_cast<float>(count);
  size_t edge = 0;
  float edgeStart = 0;
  for (int k = 0; k < count; ++k) {
    const float at = step * static_cast<float>(k);
    for (;;) {
      const engine::Vec2 d = polygon[(edge + 1) % n] - polygon[edge];
      const float len = std::sqrt(d.x * d.x + d.y * d.y);
      // The last edge takes whatever is left, so rounding in the running sum cannot walk off the
      // polygon.
      if (at <= edgeStart + len || edge + 1 >= n) {
        const float t = len > 0 ? (at - edgeStart) / len : 0;
        points.push_back(polygon[edge] + d * std::fmin(std::fmax(t, 0.0f), 1.0f));
        break;
      }
      edgeStart += len;
      ++edge;
    }
  }
  return points;
}

}  // namespace spider::cinematic
