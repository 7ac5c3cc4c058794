#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/ease.h"

namespace spider::engine {

class TweenManager;

enum class TweenKind : uint8_t {
  AnchorPos,      // anchored position
  WorldPos,       // world position (re-expressed in the parent every step)
  Scale,
  Rotation,
  Size,           // sizeDelta
  GroupAlpha,     // opacity of a Group
  GraphicAlpha,   // alpha of an image's or text's colour
  GraphicColor,
  Fill,           // fill amount of an Image
  Number,         // a plain value through a setter
  PunchAnchorPos,
  PunchScale,
  PunchRotation,
  Jump,           // world position with hops
  Callback,
};

enum class LoopType : uint8_t { Restart, Yoyo };

struct TweenId {
  uint32_t index = std::numeric_limits<uint32_t>::max();
  uint32_t generation = 0;
};

// Handle to a tween owned by a TweenManager. Copies are cheap; every call on a handle whose
// tween has ended (completed, killed, or its target destroyed) does nothing, so a view can
// keep handles to its last animations and complete them blindly. The manager must outlive
// its handles.
//
// Set-up calls (ease, delay, loops, completion, sequence building) are only honoured before
// the tween's first step.
class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}

  bool IsPlaying() const;
  bool IsDone() const { return !IsPlaying(); }
  float Duration() const;  // one cycle, without the delay

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // count -1 loops forever; Complete() on such a tween ends it at the end of a forward cycle.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> fn);

  // Sequences: child tweens are absorbed (their handles end) and placed on this timeline.
  Tween& Append(Tween child);
  Tween& Join(Tween child);  // at the start of the last appended child
  Tween& Insert(float at, Tween child);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> fn);
  Tween& InsertCallback(float at, std::function<void()> fn);

  // Kill stops where it is, without the completion. Complete jumps to the end state, runs the
  // callbacks not yet run in timeline order, then the completion.
  void Kill();
  void Complete();

  TweenId Id() const { return id_; }

 private:
  TweenManager* manager_ = nullptr;
  TweenId id_;
};

}  // namespace spider::engine
