/*
 * Lays out evenly spaced target points around a middle and lets callers read their positions. The
 * constructor creates the hidden root and its targets, so positions can be read before the shape
 * is shown. SetMarker only changes how the targets look, and Show switches the whole group.
 */
#include "cinematic/shape_cinematic.h"

#include <cmath>

#include "cinematic/cinematic_config.h"
#include "engine/image.h"
#include "engine/node.h"

namespace spider::cinematic {

ShapeCinematic::ShapeCinematic(engine::Node& parent, const char* name, int totalItem, engine::Vec2 posStart, engine::Vec2 midPos)
    : _totalItem(totalItem), _posStart(posStart), _midPos(midPos) {
  root_ = &parent.AddChild(name);
  root_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  root_->SetActive(false);
  InitItem();
}

ShapeCinematic::~ShapeCinematic() = default;

void ShapeCinematic::InitItem() {
  if (!_listTarget.empty()) return;
  for (int i = 0; i < _totalItem; ++i) {
    engine::Node& item = root_->AddChild("Target");
    // Negative angles go clockwise. For the square, the start (-370, 450) around (0, 80) puts the
    // second target at (370, 450).
    item.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, GetPosSpawnWithRot(-360.0f / static_cast<float>(_totalItem) * i));
    auto& image = item.AddComponent<engine::Image>();
    image.raycastTarget = false;
    image.color = engine::Color::Clear();
    _listTarget.push_back(&item);
  }
}

engine::Vec2 ShapeCinematic::GetPosSpawnWithRot(float rot) const {
  const engine::Vec2 v = _posStart - _midPos;
  const float distance = std::sqrt(v.x * v.x + v.y * v.y);
  const engine::Vec2 turned = PhysicsUtils::RotateVectorByAngle(v.x, v.y, rot);
  return PhysicsUtils::GetPointByVectorAndDistanceV2(_midPos, turned, distance);
}

engine::Vec2 ShapeCinematic::TargetPosition(int index) const {
  if (_listTarget.empty()) return _midPos;
  const int n = static_cast<int>(_listTarget.size());
  // Wraps in both directions: with 12 targets, index 12 gives the first and -1 the last.
  return _listTarget[static_cast<size_t>(((index % n) + n) % n)]->AnchoredPosition();
}

void ShapeCinematic::SetMarker(const std::shared_ptr<engine::Texture>& marker, float unitScale) {
  for (engine::Node* target : _listTarget) {
    auto* image = target->GetComponent<engine::Image>();
    // Without a marker the targets turn transparent but still serve as positions.
    if (!marker) {
      image->color = engine::Color::Clear();
      continue;
    }
    image->SetTexture(marker);
    image->SetNativeSize();
    image->color = engine::Color::White();
    target->SetScale(unitScale);
  }
}

void ShapeCinematic::Show(bool shown) { root_->SetActive(shown); }

}  // namespace spider::cinematic
