#include "presentation/x_button.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"

namespace spider::presentation {

XButton::XButton(engine::Node& parent, const std::string& name) {
  node_ = &parent.AddChild(name);
  // The button's node has no picture of its own, so the button tints the icon it is given
  // from the start rather than remembering the plate's colour.
  button_ = &node_->AddComponent<engine::Button>();
  button_->onClick.Connect([this] { Press(); });
  engine::Node& plate = node_->AddChild("Plate");
  plate.Stretch();
  plate_ = &plate.AddComponent<engine::Image>();
  plate_->color = engine::Color::Hex(0x000000, 0.28f);
  engine::Node& icon = node_->AddChild("Icon");
  icon_ = &icon.AddComponent<engine::Image>();
  icon_->raycastTarget = false;
  // The icon shows the pressed and disabled states; the plate keeps its colour.
  button_->SetTargetGraphic(icon_);
  engine::Node& label = node_->AddChild("Label");
  label_ = &label.AddComponent<engine::Text>();
  label_->color = engine::Color::Hex(0xFFFFFF, 0.9f);
}

void XButton::Press() {
  if (!interactable_ || !Active()) return;
  onPress_.Raise();
}

void XButton::SetInteractable(bool interactable) {
  interactable_ = interactable;
  soundEnable_ = interactable;
  button_->SetInteractable(interactable);
}

void XButton::SetText(const std::string& text) {
  text_ = text;
  label_->SetText(text);
}

void XButton::SetIcon(const engine::Sprite& icon) {
  icon_->SetSprite(icon);
  icon_->GetNode().SetActive(!icon.Empty());  // no picture: the label alone
}

void XButton::SetPlate(const engine::Sprite& plate) {
  plate_->SetSprite(plate);
  if (!plate.Empty()) plate_->color = engine::Color::White().WithAlpha(0.9f);
}

void XButton::SetActive(bool active) { node_->SetActive(active); }
bool XButton::Active() const { return node_->ActiveSelf(); }

void XButton::Place(const RectF& rect, float plate, float font, float screenHeight) {
  (void)screenHeight;
  const float total = plate + font * 1.25f;
  const float top = rect.y + (rect.h - total) * 0.5f;
  node_->SetAnchors({0, 1}, {0, 1});
  node_->SetPivot({0.5f, 0.5f});
  node_->SetSizeDelta({plate, plate});
  node_->SetAnchoredPosition({rect.x + rect.w * 0.5f, -(top + plate * 0.5f)});
  engine::Node& icon = icon_->GetNode();
  icon.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {plate * 0.5f, plate * 0.5f});
  engine::Node& label = label_->GetNode();
  label.SetRect({0.5f, 0.0f}, {0.5f, 1.0f}, {rect.w, font * 1.25f}, {0, -font * 0.15f});
  label_->SetFontSize(font);
}

}  // namespace spider::presentation
