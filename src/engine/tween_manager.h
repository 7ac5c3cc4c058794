#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/tween.h"

namespace spider::engine {

class Node;
class Group;
class Graphic;
class Image;

// Runs the tweens of the game. A tween is data: a timeline of tweeners (typed setters on a
// target, each with its own start, duration and ease) and callbacks. Targets are held weakly
// through their node: when the node is destroyed the tween ends silently. A tween that ends
// without completing (killed, its target gone) destroys its callbacks and completion without
// calling them: at once for Kill calls made outside Update, else by the end of that Update
// (see never_lost.h for a completion that must run anyway).
//
// Timing: a tween advances by the frame time in each Update it takes part in; tweens created
// during an Update (from callbacks) first advance in the next one. Start values are read when
// each tweener starts, not when the tween is created.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Update(float dt);

  // ---- node tweens ----
  Tween AnchorPos(Node& node, Vec2 to, float duration);
  Tween AnchorPosX(Node& node, float to, float duration);
  Tween AnchorPosY(Node& node, float to, float duration);
  Tween Move(Node& node, Vec2 worldTo, float duration);
  Tween MoveY(Node& node, float worldY, float duration);
  Tween ScaleTo(Node& node, Vec2 to, float duration);
  Tween ScaleTo(Node& node, float uniform, float duration) { return ScaleTo(node, Vec2{uniform, uniform}, duration); }
  Tween ScaleX(Node& node, float to, float duration);
  Tween Rotate(Node& node, float degrees, float duration);
  Tween SizeTo(Node& node, Vec2 to, float duration);
  // Damped back-and-forth around the start value that ends where it began. elasticity 0
  // never swings to the other side of the start, 1 swings fully.
  Tween PunchAnchorPos(Node& node, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  Tween PunchScale(Node& node, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  Tween PunchRotation(Node& node, float degrees, float duration, int vibrato = 10, float elasticity = 1.0f);
  // Moves to a world position while hopping `jumps` times `power` world units high.
  Tween Jump(Node& node, Vec2 worldTo, float power, int jumps, float duration);

  // ---- component tweens ----
  Tween Fade(Group& group, float to, float duration);
  Tween Fade(Graphic& graphic, float to, float duration);
  Tween ColorTo(Graphic& graphic, const Color& to, float duration);
  Tween Fill(Image& image, float to, float duration);

  // A plain value. With an owner the tween ends when the owner is destroyed.
  Tween Number(float from, float to, float duration, std::function<void(float)> setter,
               std::weak_ptr<void> owner = {});
  // Calls fn after `seconds`, as a tween (so Kill and Complete apply to it).
  Tween Delay(float seconds, std::function<void()> fn);
  Tween Sequence();

  // ---- bulk control ----
  void KillAll();
  void CompleteAll();
  // Tweens on the node or on its components.
  void KillTarget(const Node& node);
  void CompleteTarget(const Node& node);
  // "Complete the running tween of the same kind on the same object".
  void CompleteRunning(const Node& node, TweenKind kind);
  bool IsTweening(const Node& node) const;
  int ActiveCount() const;

  // ---- used by Tween handles ----
  struct Data;
  struct Tweener;
  Data* Find(TweenId id) const;
  void CompleteId(TweenId id);
  void KillId(TweenId id);
  void Absorb(Data& parent, TweenId childId, double at);

 private:
  TweenId NewSlot();
  Tween Add(Tweener&& tweener, float duration);
  Tween AddNodeTween(Node& node, TweenKind kind, float duration, uint8_t axes, std::array<float, 4> to);
  void Step(Data& t, double dt);
  void Finish(Data& t);
  void ApplyTimeline(Data& t, double time, bool fireCallbacks);
  void Collect();
  template <class Pred>
  void ForEachLive(Pred pred);

  std::vector<std::unique_ptr<Data>> slots_;
  std::vector<uint32_t> free_;
  uint64_t nextSerial_ = 0;
  bool inPass_ = false;
};

}  // namespace spider::engine
