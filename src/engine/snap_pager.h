#pragma once

#include <vector>

#include "base/signal.h"
#include "engine/pointer_handler.h"
#include "engine/tween.h"

namespace spider::engine {

class Node;
class TweenManager;

// Pages side by side on a strip as wide as this component's node, one page in view at a time.
// A drag moves the strip with the pointer (a little stiffer past the first and last page);
// on release it snaps to the nearest page, or to the next one the drag went towards once it
// went past `turnShare` of a page. The wheel and GoToPage turn pages with the same snap.
// Put a Mask on the node to clip the neighbouring pages.
//
// Presses on the pages' own buttons still reach them; a press that became a drag reports
// IsDragging() until its release has been handled, so a page can ignore that click.
class SnapPager : public PointerHandler {
 public:
  explicit SnapPager(TweenManager& tweens) : tweens_(tweens) {}
  ~SnapPager() override;

  // A new page, the size of the pager, right of the others.
  Node& AddPage();
  int PageCount() const { return static_cast<int>(pages_.size()); }
  Node& Page(int index) const { return *pages_.at(static_cast<size_t>(index)); }

  // The page the pager rests on or snaps to.
  int CurrentPage() const { return page_; }
  // Where the strip is, in pages from the first (fractional while it moves).
  float Position() const { return position_; }
  bool IsDragging() const { return dragging_; }
  // Dragged or snapping.
  bool IsMoving() const { return dragging_ || snap_.IsPlaying(); }

  // Snaps (or jumps, without animate) to the page, kept within the pages.
  void GoToPage(int page, bool animate = true);
  // One page on per notch, the sign saying which way (positive: towards the last page);
  // fractions of a notch (touchpads) add up until they make one.
  void Wheel(float notches);
  // The snap in progress ends at once, on its page.
  void CompleteSnap();

  // The pager came to rest on another page than the one it last rested on (a snap
  // overtaken by another, or a drag caught mid-snap, is not a rest). Raised once the snap
  // ends, so that what the page change redraws does not share a frame with the moving strip.
  Signal<int> onPageChange;
  float snapSeconds = 0.25f;
  float turnShare = 0.2f;

  uint32_t Traits() const override { return kTraitPointer | kTraitLayout; }
  bool WantsDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  void OnLayoutChanged() override { Apply(); }

 private:
  float PageWidth() const;
  void Ensure();
  void SetPosition(float position);
  void Apply();
  void SnapTo(int page, bool animate);
  void Settle();

  TweenManager& tweens_;
  Node* strip_ = nullptr;
  std::vector<Node*> pages_;
  int page_ = 0;
  int rested_ = 0;  // the page onPageChange last told of
  float position_ = 0;
  float dragFrom_ = 0;    // the position when the drag began
  float dragPixels_ = 0;  // the pointer's travel along x since then, in the node's units
  float wheel_ = 0;
  bool dragging_ = false;
  Tween snap_;
};

}  // namespace spider::engine
