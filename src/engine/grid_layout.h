/*
 * Declares a grid layout that recomputes lazily. Setters and layout notifications only mark it
 * dirty, and the next Tick runs Apply once however many changes came before. Calling Apply
 * directly lays the children out at once.
 */
#pragma once

#include "engine/component.h"
#include "engine/layout_types.h"

namespace spider::engine {

// Grid layout: places the active children in cells of one size, which it also gives them.
class GridLayout : public Component {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  // Horizontal fills a row before starting the next one; Vertical fills a column first.
  enum class Axis { Horizontal, Vertical };
  // Flexible derives both counts from the node's size; the fixed kinds set one count and derive
  // the other from the number of active children.
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  void SetCellSize(Vec2 size) { cellSize_ = size; dirty_ = true; }
  Vec2 CellSize() const { return cellSize_; }
  void SetSpacing(Vec2 spacing) { spacing_ = spacing; dirty_ = true; }
  void SetPadding(const Padding& padding) { padding_ = padding; dirty_ = true; }
  void SetStartCorner(Corner corner) { corner_ = corner; dirty_ = true; }
  void SetStartAxis(Axis axis) { axis_ = axis; dirty_ = true; }
  void SetChildAlignment(Alignment alignment) { alignment_ = alignment; dirty_ = true; }
  // count is used by the fixed constraints; at least 1.
  void SetConstraint(Constraint constraint, int count = 1);

  void Apply();

  uint32_t Traits() const override { return kTraitLayout | kTraitTick; }
  void OnLayoutChanged() override { dirty_ = true; }
  void Tick(float) override {
    if (dirty_) Apply();
  }

 private:
  Vec2 cellSize_{100.0f, 100.0f};
  Vec2 spacing_{};
  Padding padding_;
  Corner corner_ = Corner::UpperLeft;
  Axis axis_ = Axis::Horizontal;
  Alignment alignment_ = Alignment::UpperLeft;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 1;
  // Starts true so that the first Tick lays the children out.
  bool dirty_ = true;
};

}  // namespace spider::engine
