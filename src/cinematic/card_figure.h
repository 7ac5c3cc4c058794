#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/texture.h"

namespace spider::engine {
class Image;
class Node;
}  // namespace spider::engine

namespace spider::cinematic {

// A figure made of card pictures: a fixed set of card nodes under one root, each drawn at its
// picture's pixel size whatever the layer's scale.
class CardFigure {
 public:
  CardFigure(engine::Node& parent, const char* name, int cards);
  engine::Node& Root() const { return *root_; }
  engine::Node& MoveObject() const { return *moveObject_; }
  int Count() const { return static_cast<int>(nodes_.size()); }
  engine::Node& CardNode(int i) const { return *nodes_[static_cast<size_t>(i)]; }
  engine::Image& CardImage(int i) const { return *images_[static_cast<size_t>(i)]; }
  void SetPicture(int i, const engine::Sprite& picture);
  void SetUnitScale(float unitScale);

 private:
  engine::Node* root_ = nullptr;
  engine::Node* moveObject_ = nullptr;
  std::vector<engine::Node*> nodes_;
  std::vector<engine::Image*> images_;
};

// `count` points spread evenly along a closed polygon's outline, from its first corner on.
std::vector<engine::Vec2> PointsAlongOutline(const std::vector<engine::Vec2>& polygon, int count);

}  // namespace spider::cinematic
