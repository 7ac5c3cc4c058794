/*
 * Derives one uniform scale from the screen and reference sizes and centres the node with it.
 */
#include "engine/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace spider::engine {

float CanvasScaler::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  // A screen twice the reference width at equal height has logs 1 and 0; match 0.5 gives 2^0.5,
  // about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

void CanvasScaler::Apply(Vec2 screenPixels) {
  factor_ = ScaleFactorFor(screenPixels, reference_, match_);
  Node& node = GetNode();
  node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  node.SetPivot({0.5f, 0.5f});
  node.SetAnchoredPosition({});
  node.SetRotation(0.0f);
  node.SetScale(factor_);
  // Divided so that the scaled node covers the screen exactly.
  node.SetSizeDelta(screenPixels / factor_);
}

}  // namespace spider::engine
