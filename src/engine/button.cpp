/*
 * Turns pointer events into a pressed state, a tint and signals. Each state change ends in
 * Refresh, which computes the tint anew from the state and base_.
 */
#include "engine/button.h"

#include "engine/graphic.h"
#include "engine/node.h"

namespace spider::engine {

Graphic* Button::Target() const { return target_ ? target_ : GetNode().GetComponent<Graphic>(); }

void Button::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  if (!interactable) pressed_ = false;
  Refresh();
}

void Button::OnEnable() { Refresh(); }

void Button::OnDisable() {
  pressed_ = false;
  Refresh();
}

// The state colour multiplies the graphic's own colour as it was when the button first tinted it.
void Button::Refresh() {
  Graphic* g = Target();
  if (!g) return;
  if (!baseKnown_) {
    base_ = g->color;
    baseKnown_ = true;
  }
  // Disabled wins over pressed.
  const Color& state = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
  // Starting from base_ keeps repeated refreshes from darkening further: red 0.5 with a state of
  // 0.8 gives 0.4 each time.
  g->color = {base_.r * state.r, base_.g * state.g, base_.b * state.b, base_.a * state.a};
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable_) return;
  pressed_ = true;
  Refresh();
  onDown.Raise();
}

void Button::OnPointerUp(const PointerEvent&) {
  // A press cancelled by disabling raises no onUp.
  if (!pressed_) return;
  pressed_ = false;
  Refresh();
  onUp.Raise();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (interactable_) onClick.Raise();
}

}  // namespace spider::engine
