#pragma once

#include <memory>
#include <vector>

#include "engine/geometry.h"

namespace spider::engine {
class Node;
class Texture;
}  // namespace spider::engine

namespace spider::cinematic {

// Target points on a figure for the cards to run along: `_totalItem` points around `_midPos`,
// the first at `_posStart`, the rest clockwise at equal angles. Each target carries a soft
// marker, shown while the shape is.
class ShapeCinematic {
 public:
  ShapeCinematic(engine::Node& parent, const char* name, int totalItem, engine::Vec2 posStart, engine::Vec2 midPos);
  virtual ~ShapeCinematic();
  ShapeCinematic(const ShapeCinematic&) = delete;
  ShapeCinematic& operator=(const ShapeCinematic&) = delete;

  // Creates the targets once (a second call keeps them).
  void InitItem();
  // _midPos + (_posStart - _midPos) turned by `rot` degrees (positive: counter-clockwise).
  engine::Vec2 GetPosSpawnWithRot(float rot) const;
  const std::vector<engine::Node*>& ListTarget() const { return _listTarget; }
  engine::Vec2 TargetPosition(int index) const;
  int TotalItem() const { return _totalItem; }
  // The markers' picture, drawn at `unitScale` so it keeps its pixel size.
  void SetMarker(const std::shared_ptr<engine::Texture>& marker, float unitScale);
  void Show(bool shown);
  engine::Node& Root() const { return *root_; }

 private:
  engine::Node* root_ = nullptr;
  int _totalItem;
  engine::Vec2 _posStart, _midPos;
  std::vector<engine::Node*> _listTarget;
};

// Twelve hours of a clock face, the first at twelve o'clock.
class ClockCinematic : public ShapeCinematic {
 public:
  explicit ClockCinematic(engine::Node& parent) : ShapeCinematic(parent, "Clock", 12, {0, 500}, {0, 80}) {}
};
// Four corners of a square, the first top left.
class SquareCinematic : public ShapeCinematic {
 public:
  explicit SquareCinematic(engine::Node& parent) : ShapeCinematic(parent, "Square", 4, {-370, 450}, {0, 80}) {}
};
// Three corners of a triangle, the first at the top.
class TriangleCinematic : public ShapeCinematic {
 public:
  explicit TriangleCinematic(engine::Node& parent) : ShapeCinematic(parent, "Triangle", 3, {0, 520}, {0, 20}) {}
};

}  // namespace spider::cinematic
