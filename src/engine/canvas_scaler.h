#pragma once

#include "engine/component.h"
#include "engine/geometry.h"

namespace spider::engine {

// Makes its node a canvas: a rectangle of canvas units laid over the whole screen. The scale
// factor blends the width ratio and the height ratio to the reference resolution in log space:
// match 0 follows the width, 1 the height. The node should be a child of a scene root.
class CanvasScaler : public Component {
 public:
  CanvasScaler() = default;
  CanvasScaler(Vec2 referenceResolution, float match) : reference_(referenceResolution), match_(match) {}

  Vec2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 reference) { reference_ = reference; }
  float Match() const { return match_; }
  void SetMatch(float match) { match_ = match; }

  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  float ScaleFactor() const { return factor_; }
  // Sizes and scales the node for a screen of this many pixels; called by the frame loop.
  void Apply(Vec2 screenPixels);

  uint32_t Traits() const override { return kTraitScaler; }

 private:
  Vec2 reference_{1080.0f, 1920.0f};
  float match_ = 0.5f;
  float factor_ = 1.0f;
};

}  // namespace spider::engine
