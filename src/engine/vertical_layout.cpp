/*
 * Setters only record a value and mark the layout dirty; Apply, called directly or by Tick while
 * dirty, sums the active children's heights in one pass and positions them in a second.
 */
#include "engine/vertical_layout.h"

#include "engine/node.h"

namespace spider::engine {

void VerticalLayout::SetPadding(const Padding& padding) {
  padding_ = padding;
  dirty_ = true;
}

void VerticalLayout::SetPaddingTop(float top) {
  // An unchanged value leaves the flag alone, so repeated calls cause no new placement.
  if (top == padding_.top) return;
  padding_.top = top;
  dirty_ = true;
}

void VerticalLayout::SetSpacing(float spacing) {
  spacing_ = spacing;
  dirty_ = true;
}

void VerticalLayout::SetChildAlignment(Alignment alignment) {
  alignment_ = alignment;
  dirty_ = true;
}

void VerticalLayout::Apply() {
  dirty_ = false;
  Node& node = GetNode();
  const Vec2 size = node.Size();
  float total = 0.0f;
  int count = 0;
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf()) continue;
    total += child->Size().y;
    ++count;
  }
  if (count == 0) return;
  total += spacing_ * static_cast<float>(count - 1);
  const Vec2 align = AlignmentFraction(alignment_);
  const float innerWidth = size.x - padding_.left - padding_.right;
  const float innerHeight = size.y - padding_.top - padding_.bottom;
  // With inner height 500, total 300 and align.y 0.5, the stack starts 100 below the top padding.
  // A total larger than the inner height makes the offset negative or zero.
  float top = padding_.top + (innerHeight - total) * align.y;
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf()) continue;
    const Vec2 childSize = child->Size();
    const float left = padding_.left + (innerWidth - childSize.x) * align.x;
    PlaceChild(*child, left, top);
    top += childSize.y + spacing_;
  }
  // Placing children may have touched our own flag through their notifications.
  dirty_ = false;
}

}  // namespace spider::engine
