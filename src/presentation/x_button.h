#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "engine/color.h"
#include "engine/texture.h"
#include "presentation/board_layout.h"

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::presentation {

// The button of every screen: a round plate with an icon and a short label under it. A
// press calls the listeners in the order they were added, only while it is interactable; one
// removed during a press is not called afterwards, one added runs from the next press.
class XButton {
 public:
  XButton(engine::Node& parent, const std::string& name);

  engine::Node& GetNode() const { return *node_; }
  Connection AddListener(std::function<void()> fn) { return onPress_.Connect(std::move(fn)); }
  void RemoveAllListeners() { onPress_.DisconnectAll(); }
  // Calls the listeners as a press does (keyboard shortcuts).
  void Press();
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool SoundEnable() const { return soundEnable_; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  void SetIcon(const engine::Sprite& icon);
  void SetPlate(const engine::Sprite& plate);
  void SetActive(bool active);
  bool Active() const;
  // Plate of `plate` pixels centred at the top of rect, the label under it.
  void Place(const RectF& rect, float plate, float font, float screenHeight);

 private:
  engine::Node* node_ = nullptr;
  engine::Image* plate_ = nullptr;
  engine::Image* icon_ = nullptr;
  engine::Text* label_ = nullptr;
  engine::Button* button_ = nullptr;
  Signal<> onPress_;
  std::string text_;
  bool interactable_ = true;
  bool soundEnable_ = true;
};

}  // namespace spider::presentation
