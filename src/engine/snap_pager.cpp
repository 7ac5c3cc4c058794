/*
 * Reduces drags, wheel notches and page requests to one number, position_, counted in pages, from
 * which Apply places the strip and the pages and decides which are active. Wheel, GoToPage and the
 * end of a drag all go through SnapTo, which makes page_ the goal at once and brings position_
 * there by tween or by jump. Settle then raises onPageChange, once the strip has arrived.
 */
#include "engine/snap_pager.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/tween_manager.h"

namespace spider::engine {

namespace {
// Past the first or last page the strip follows a third of the pointer, at most this far.
constexpr float kEdgeGive = 1.0f / 3.0f;
constexpr float kEdgeMost = 0.3f;
}  // namespace

// The tween's callbacks capture this, so it must not outlive the pager.
SnapPager::~SnapPager() { snap_.Kill(); }

void SnapPager::Ensure() {
  if (strip_) return;
  strip_ = &GetNode().AddChild("Strip");
  strip_->Stretch();
}

Node& SnapPager::AddPage() {
  Ensure();
  Node& page = strip_->AddChild("Page");
  page.Stretch();
  pages_.push_back(&page);
  Apply();
  return page;
}

float SnapPager::PageWidth() const { return std::max(GetNode().Size().x, 1.0f); }

void SnapPager::SetPosition(float position) {
  position_ = position;
  Apply();
}

void SnapPager::Apply() {
  if (!strip_) return;
  const float width = PageWidth();
  strip_->SetAnchoredPosition({-position_ * width, 0});
  // At position 0.3 pages 0 and 1 are active; at exactly 1 only page 1 is.
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->SetAnchoredPosition({static_cast<float>(i) * width, 0});
    // Only the pages the window shows are drawn.
    pages_[i]->SetActive(std::abs(static_cast<float>(i) - position_) < 1.0f);
  }
}

void SnapPager::SnapTo(int page, bool animate) {
  page = std::clamp(page, 0, std::max(PageCount() - 1, 0));
  snap_.Kill();
  page_ = page;
  const float target = static_cast<float>(page);
  if (!animate || std::abs(position_ - target) < 1e-4f) {
    SetPosition(target);
    Settle();
    return;
  }
  snap_ = tweens_.Number(position_, target, snapSeconds, [this](float p) { SetPosition(p); }, GetNode().weak_from_this())
              .SetEase(Ease::OutCubic)
              .OnComplete([this] { Settle(); });
}

void SnapPager::Settle() {
  if (page_ == rested_) return;
  rested_ = page_;
  onPageChange.Raise(page_);
}

void SnapPager::GoToPage(int page, bool animate) {
  if (dragging_) return;  // the pointer holds the strip
  SnapTo(page, animate);
}

void SnapPager::CompleteSnap() { snap_.Complete(); }

void SnapPager::Wheel(float notches) {
  if (dragging_ || notches == 0.0f) return;
  // A turn the other way starts afresh.
  if ((wheel_ > 0) != (notches > 0)) wheel_ = 0;
  // Touchpad steps of 0.4 turn a page on the third, at 1.2, and the surplus 0.2 is dropped; a
  // single step of 3 also turns one page.
  wheel_ += notches;
  if (std::abs(wheel_) < 1.0f) return;
  const int step = wheel_ > 0 ? 1 : -1;
  wheel_ = 0;
  SnapTo(page_ + step, true);
}

void SnapPager::OnBeginDrag(const PointerEvent& e) {
  // Kill skips the completion, so Settle does not run, while page_ keeps the goal of the
  // interrupted snap.
  snap_.Kill();
  dragging_ = true;
  dragFrom_ = position_;
  // The drag starts where the press was: the threshold's travel counts too.
  const float scale = std::max(GetNode().WorldScale().x, 1e-4f);
  // This event's own delta is taken off again because OnDrag adds the delta of each movement it
  // handles.
  dragPixels_ = (e.position.x - e.pressPosition.x) / scale - e.delta.x / scale;
}

void SnapPager::OnDrag(const PointerEvent& e) {
  if (!dragging_) return;
  const float scale = std::max(GetNode().WorldScale().x, 1e-4f);
  dragPixels_ += e.delta.x / scale;
  float p = dragFrom_ - dragPixels_ / PageWidth();
  const float last = static_cast<float>(std::max(PageCount() - 1, 0));
  // Pulling 0.6 of a page past the edge shows as 0.2; from 0.9 on the strip stays at 0.3.
  if (p < 0) p = -std::min(-p * kEdgeGive, kEdgeMost);
  if (p > last) p = last + std::min((p - last) * kEdgeGive, kEdgeMost);
  SetPosition(p);
}

void SnapPager::OnEndDrag(const PointerEvent&) {
  if (!dragging_) return;
  dragging_ = false;
  // Measured from page_, the last goal. With turnShare 0.2, a move of 0.15 springs back, 0.3
  // rounds to 0 but still turns one page, and 1.6 turns two. SnapTo clamps a target beyond the
  // ends.
  const float moved = position_ - static_cast<float>(page_);
  int target = page_;
  if (moved > turnShare)
    target = page_ + std::max(1, static_cast<int>(std::lround(moved)));
  else if (moved < -turnShare)
    target = page_ - std::max(1, static_cast<int>(std::lround(-moved)));
  SnapTo(target, true);
}

}  // namespace spider::engine
