/*
 * Arranges a node's active children in equal cells. Apply counts them, derives columns and rows
 * from the constraint, narrows those to the cells in use, aligns the resulting block inside the
 * padding, then sizes and places the children in order. Distances run right and down from the
 * parent's top-left corner until PlaceChild converts them.
 */
#include "engine/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/node.h"

namespace spider::engine {

void GridLayout::SetConstraint(Constraint constraint, int count) {
  constraint_ = constraint;
  // Apply divides by this count, so it is kept at 1 or more.
  constraintCount_ = std::max(1, count);
  dirty_ = true;
}

void GridLayout::Apply() {
  dirty_ = false;
  Node& node = GetNode();
  int n = 0;
  for (const auto& child : node.Children())
    if (child->ActiveSelf()) ++n;
  // From here on n is at least 1, which the std::clamp ranges below need.
  if (n == 0) return;

  const Vec2 size = node.Size();
  const float stepX = cellSize_.x + spacing_.x;
  const float stepY = cellSize_.y + spacing_.y;
  // A line has one gap fewer than cells, so the callers add one spacing to the space: 320 wide
  // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 absorbs float rounding just
  // under a whole number.
  auto fit = [](float space, float step) {
    return step > 0.0f ? std::max(1, static_cast<int>(std::floor((space + 0.001f) / step))) : 1;
  };
  int cellsX = 1, cellsY = 1;
  switch (constraint_) {
    case Constraint::FixedColumnCount:
      cellsX = constraintCount_;
      // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
      cellsY = (n + cellsX - 1) / cellsX;
      break;
    case Constraint::FixedRowCount:
      cellsY = constraintCount_;
      cellsX = (n + cellsY - 1) / cellsY;
      break;
    case Constraint::Flexible:
      cellsX = fit(size.x - padding_.left - padding_.right + spacing_.x, stepX);
      cellsY = fit(size.y - padding_.top - padding_.bottom + spacing_.y, stepY);
      break;
  }
  const bool horizontal = axis_ == Axis::Horizontal;
  const int perMainAxis = horizontal ? cellsX : cellsY;
  int actualX, actualY;
  if (horizontal) {
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, (n + perMainAxis - 1) / perMainAxis);
  } else {
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, (n + perMainAxis - 1) / perMainAxis);
  }
  const float requiredX = static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x;
  const float requiredY = static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y;
  const Vec2 align = AlignmentFraction(alignment_);
  // The leftover space is shared out by the alignment: a block of 320 centred in 400 without
  // padding starts at 40.
  const float startX = padding_.left + (size.x - padding_.left - padding_.right - requiredX) * align.x;
  const float startY = padding_.top + (size.y - padding_.top - padding_.bottom - requiredY) * align.y;
  const bool fromRight = corner_ == Corner::UpperRight || corner_ == Corner::LowerRight;
  const bool fromBottom = corner_ == Corner::LowerLeft || corner_ == Corner::LowerRight;

  int i = 0;
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf()) continue;
    int x = horizontal ? i % perMainAxis : i / perMainAxis;
    int y = horizontal ? i / perMainAxis : i % perMainAxis;
    // Mirrors within the used cells: with 3 columns, column 0 becomes 2.
    if (fromRight) x = actualX - 1 - x;
    if (fromBottom) y = actualY - 1 - y;
    // PlaceChild reads the child's size, so the size has to be set first.
    child->SetSizeDelta(cellSize_);
    child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    PlaceChild(*child, startX + stepX * static_cast<float>(x), startY + stepY * static_cast<float>(y));
    ++i;
  }
  // Drops any mark set while the children were being changed, so a pass cannot schedule another
  // one itself.
  dirty_ = false;
}

}  // namespace spider::engine
