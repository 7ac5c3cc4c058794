#pragma once

#include "engine/component.h"
#include "engine/layout_types.h"

namespace spider::engine {

// One-column layout: stacks the active children top to bottom. Children keep their sizes.
// The pile chains use the top padding as the spacing between a card and the next one.
class VerticalLayout : public Component {
 public:
  const Padding& GetPadding() const { return padding_; }
  void SetPadding(const Padding& padding);
  float PaddingTop() const { return padding_.top; }
  void SetPaddingTop(float top);
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing);
  Alignment ChildAlignment() const { return alignment_; }
  void SetChildAlignment(Alignment alignment);

  // Places the children now; otherwise they are placed in the tree pass before drawing.
  void Apply();
  bool Dirty() const { return dirty_; }

  uint32_t Traits() const override { return kTraitLayout | kTraitTick; }
  void OnLayoutChanged() override { dirty_ = true; }
  void Tick(float) override {
    if (dirty_) Apply();
  }

 private:
  Padding padding_;
  float spacing_ = 0.0f;
  Alignment alignment_ = Alignment::UpperLeft;
  bool dirty_ = true;
};

}  // namespace spider::engine
