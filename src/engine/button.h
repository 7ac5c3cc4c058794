#pragma once

#include "base/signal.h"
#include "engine/color.h"
#include "engine/pointer_handler.h"

namespace spider::engine {

class Graphic;

// A clickable control: tints its target graphic while pressed or not interactable and raises
// onClick when a press is released over it.
class Button : public PointerHandler {
 public:
  Signal<> onClick;
  Signal<> onDown;
  Signal<> onUp;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // The graphic tinted by the button's state; the node's first graphic when not set.
  void SetTargetGraphic(Graphic* graphic) { target_ = graphic; }
  Color normalColor = Color::White();
  Color pressedColor = Color::Hex(0xC8C8C8);
  Color disabledColor = Color::Hex(0xC8C8C8, 0.5f);
  bool IsPressed() const { return pressed_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;

 private:
  Graphic* Target() const;
  void Refresh();

  bool interactable_ = true;
  bool pressed_ = false;
  Graphic* target_ = nullptr;
  Color base_ = Color::White();
  bool baseKnown_ = false;
};

}  // namespace spider::engine
