#pragma once

#include "engine/geometry.h"

namespace spider::engine {

class Node;

struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// 0, 0.5 or 1 along x (left to right) and along y (top to bottom).
Vec2 AlignmentFraction(Alignment alignment);

// Puts child's rectangle with its top-left corner at (left, top) measured down and right from
// the parent's top-left corner, anchoring it there as layouts do.
void PlaceChild(Node& child, float left, float top);

}  // namespace spider::engine
