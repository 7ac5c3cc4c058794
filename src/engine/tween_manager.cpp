/*
 * Keeps tweens in recycled slots and moves each one along its own timeline of items. Update steps
 * the live tweens; a step turns elapsed time into a cycle and a time within it, applies the items
 * there, and finishes the tween after its last cycle. User callbacks may add, kill or complete
 * tweens at any of these points, so ending a tween first only marks it, and Collect frees the slot
 * later. Serial numbers keep a pass away from tweens made during it, and generations keep old
 * handles away from a reused slot.
 */
#include "engine/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "engine/graphic.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/tween_data.h"

namespace spider::engine {
namespace {

constexpr float kPi = 3.14159265358979f;

bool IsVectorKind(TweenKind kind) {
  switch (kind) {
    case TweenKind::AnchorPos:
    case TweenKind::WorldPos:
    case TweenKind::Scale:
    case TweenKind::Size:
    case TweenKind::PunchAnchorPos:
    case TweenKind::PunchScale:
    case TweenKind::Jump:
      return true;
    default:
      return false;
  }
}

Vec2 ReadVector(const Node& node, TweenKind kind) {
  switch (kind) {
    case TweenKind::AnchorPos:
    case TweenKind::PunchAnchorPos:
      return node.AnchoredPosition();
    case TweenKind::WorldPos:
    case TweenKind::Jump:
      return node.WorldPosition();
    case TweenKind::Scale:
    case TweenKind::PunchScale:
      return node.Scale();
    case TweenKind::Size:
      return node.SizeDelta();
    default:
      return {};
  }
}

void WriteVector(Node& node, TweenKind kind, Vec2 v) {
  switch (kind) {
    case TweenKind::AnchorPos:
    case TweenKind::PunchAnchorPos:
      node.SetAnchoredPosition(v);
      break;
    case TweenKind::WorldPos:
    case TweenKind::Jump:
      node.SetWorldPosition(v);
      break;
    case TweenKind::Scale:
    case TweenKind::PunchScale:
      node.SetScale(v);
      break;
    case TweenKind::Size:
      node.SetSizeDelta(v);
      break;
    default:
      break;
  }
}

bool IsPunch(TweenKind kind) {
  return kind == TweenKind::PunchAnchorPos || kind == TweenKind::PunchScale || kind == TweenKind::PunchRotation;
}

// Offset factor of a punch at progress f: decays to 0 at both ends.
float PunchFactor(float f, int vibrato, float elasticity) {
  const float wave = std::sin(kPi * static_cast<float>(std::max(1, vibrato)) * f);
  return (1.0f - f) * (wave >= 0.0f ? wave : wave * elasticity);
}

}  // namespace

void TweenManager::Data::Insert(Tweener&& tweener) {
  length = std::max(length, tweener.start + tweener.duration);
  // upper_bound places an item after those with the same start, so callbacks set for one moment
  // run in the order they were added.
  auto pos = std::upper_bound(items.begin(), items.end(), tweener.start,
                              [](double s, const Tweener& w) { return s < w.start; });
  items.insert(pos, std::move(tweener));
}

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() {
  // Dropped completions may ask for tweens (NeverLost): they land in a fresh list, which is
  // dropped in turn.
  while (!slots_.empty()) {
    auto dying = std::move(slots_);
    slots_.clear();
    // The free indices refer to the slots just moved out; NewSlot would use them to index the now
    // empty list.
    free_.clear();
  }
}

// Returns null for a tween that has ended or whose slot was reused: a handle with generation 1 no
// longer matches once the slot holds generation 2. A default id fails the bounds check.
TweenManager::Data* TweenManager::Find(TweenId id) const {
  if (id.index >= slots_.size()) return nullptr;
  Data* data = slots_[id.index].get();
  return data->alive && data->generation == id.generation ? data : nullptr;
}

TweenId TweenManager::NewSlot() {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    // Each record is allocated on its own, so references to it stay valid when a callback adds
    // tweens and the slot list grows.
    slots_.push_back(std::make_unique<Data>());
  }
  Data& t = *slots_[index];
  const uint32_t generation = t.generation + 1;
  // Keep the item buffer so that recycled slots do not allocate again.
  std::vector<Tweener> keep = std::move(t.items);
  keep.clear();
  // The reset also clears inFreeList, without which Collect would never free this slot again.
  t = Data{};
  t.items = std::move(keep);
  t.generation = generation;
  t.serial = nextSerial_++;
  t.alive = true;
  return TweenId{index, generation};
}

Tween TweenManager::Add(Tweener&& tweener, float duration) {
  const TweenId id = NewSlot();
  Data& t = *slots_[id.index];
  tweener.duration = duration > 0.0f ? duration : 0.0;
  // For a callback the duration is the waiting time: 2 seconds become start 2 and duration 0,
  // which still gives the tween a length of 2.
  if (tweener.kind == TweenKind::Callback) tweener.start = tweener.duration, tweener.duration = 0.0;
  t.Insert(std::move(tweener));
  return Tween(this, id);
}

// The node must be owned by a shared_ptr, or shared_from_this throws. The start value is not read
// here but when the item is first applied.
Tween TweenManager::AddNodeTween(Node& node, TweenKind kind, float duration, uint8_t axes, std::array<float, 4> to) {
  Tweener w;
  w.kind = kind;
  w.axes = axes;
  w.target = &node;
  w.node = &node;
  w.owner = node.shared_from_this();
  w.hasOwner = true;
  w.to = to;
  return Add(std::move(w), duration);
}

Tween TweenManager::AnchorPos(Node& node, Vec2 to, float duration) {
  return AddNodeTween(node, TweenKind::AnchorPos, duration, 3, {to.x, to.y});
}
// Axis mask 1 writes x only. The y of 0 is a filler that is never applied, so another tween can
// drive y at the same time.
Tween TweenManager::AnchorPosX(Node& node, float to, float duration) {
  return AddNodeTween(node, TweenKind::AnchorPos, duration, 1, {to, 0});
}
Tween TweenManager::AnchorPosY(Node& node, float to, float duration) {
  return AddNodeTween(node, TweenKind::AnchorPos, duration, 2, {0, to});
}
Tween TweenManager::Move(Node& node, Vec2 worldTo, float duration) {
  return AddNodeTween(node, TweenKind::WorldPos, duration, 3, {worldTo.x, worldTo.y});
}
Tween TweenManager::MoveY(Node& node, float worldY, float duration) {
  return AddNodeTween(node, TweenKind::WorldPos, duration, 2, {0, worldY});
}
Tween TweenManager::ScaleTo(Node& node, Vec2 to, float duration) {
  return AddNodeTween(node, TweenKind::Scale, duration, 3, {to.x, to.y});
}
Tween TweenManager::ScaleX(Node& node, float to, float duration) {
  return AddNodeTween(node, TweenKind::Scale, duration, 1, {to, 0});
}
Tween TweenManager::Rotate(Node& node, float degrees, float duration) {
  return AddNodeTween(node, TweenKind::Rotation, duration, 1, {degrees});
}
Tween TweenManager::SizeTo(Node& node, Vec2 to, float duration) {
  return AddNodeTween(node, TweenKind::Size, duration, 3, {to.x, to.y});
}

// The vector is an offset from the start value, not a destination, and the node comes back to
// where it began. The new tween holds exactly one item, so front() is the one to adjust.
Tween TweenManager::PunchAnchorPos(Node& node, Vec2 punch, float duration, int vibrato, float elasticity) {
  Tween t = AddNodeTween(node, TweenKind::PunchAnchorPos, duration, 3, {punch.x, punch.y});
  slots_[t.Id().index]->items.front().count = vibrato;
  slots_[t.Id().index]->items.front().power = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}
Tween TweenManager::PunchScale(Node& node, Vec2 punch, float duration, int vibrato, float elasticity) {
  Tween t = AddNodeTween(node, TweenKind::PunchScale, duration, 3, {punch.x, punch.y});
  slots_[t.Id().index]->items.front().count = vibrato;
  slots_[t.Id().index]->items.front().power = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}
Tween TweenManager::PunchRotation(Node& node, float degrees, float duration, int vibrato, float elasticity) {
  Tween t = AddNodeTween(node, TweenKind::PunchRotation, duration, 1, {degrees});
  slots_[t.Id().index]->items.front().count = vibrato;
  slots_[t.Id().index]->items.front().power = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}

Tween TweenManager::Jump(Node& node, Vec2 worldTo, float power, int jumps, float duration) {
  Tween t = AddNodeTween(node, TweenKind::Jump, duration, 3, {worldTo.x, worldTo.y});
  // At least one hop. The linear ease set below governs the travel between the end points, while
  // the hops follow plain progress.
  slots_[t.Id().index]->items.front().count = std::max(1, jumps);
  slots_[t.Id().index]->items.front().power = power;
  slots_[t.Id().index]->items.front().ease = Ease::Linear;
  return t;
}

Tween TweenManager::Fade(Group& group, float to, float duration) {
  Tweener w;
  w.kind = TweenKind::GroupAlpha;
  // The target is the component to write to, while the owner is its node, whose lifetime decides
  // whether the tween may go on.
  w.target = &group;
  w.node = &group.GetNode();
  w.owner = group.GetNode().shared_from_this();
  w.hasOwner = true;
  w.to = {to};
  return Add(std::move(w), duration);
}

Tween TweenManager::Fade(Graphic& graphic, float to, float duration) {
  Tweener w;
  w.kind = TweenKind::GraphicAlpha;
  w.target = &graphic;
  w.node = &graphic.GetNode();
  w.owner = graphic.GetNode().shared_from_this();
  w.hasOwner = true;
  w.to = {to};
  return Add(std::move(w), duration);
}

Tween TweenManager::ColorTo(Graphic& graphic, const Color& to, float duration) {
  Tweener w;
  w.kind = TweenKind::GraphicColor;
  w.target = &graphic;
  w.node = &graphic.GetNode();
  w.owner = graphic.GetNode().shared_from_this();
  w.hasOwner = true;
  w.to = {to.r, to.g, to.b, to.a};
  return Add(std::move(w), duration);
}

Tween TweenManager::Fill(Image& image, float to, float duration) {
  Tweener w;
  w.kind = TweenKind::Fill;
  w.target = &image;
  w.node = &image.GetNode();
  w.owner = image.GetNode().shared_from_this();
  w.hasOwner = true;
  w.to = {to};
  return Add(std::move(w), duration);
}

Tween TweenManager::Number(float from, float to, float duration, std::function<void(float)> setter,
                           std::weak_ptr<void> owner) {
  Tweener w;
  w.kind = TweenKind::Number;
  w.from = {from};
  w.to = {to};
  w.setter = std::move(setter);
  // An owner that was given but is already gone still counts, so the tween ends at once.
  w.hasOwner = owner.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(owner);
  w.owner = std::move(owner);
  return Add(std::move(w), duration);
}

Tween TweenManager::Delay(float seconds, std::function<void()> fn) {
  Tweener w;
  w.kind = TweenKind::Callback;
  w.callback = std::move(fn);
  Tween t = Add(std::move(w), seconds);
  slots_[t.Id().index]->isSequence = true;
  return t;
}

// Starts with length 0. If nothing is added, it finishes on its first step after any delay.
Tween TweenManager::Sequence() {
  const TweenId id = NewSlot();
  slots_[id.index]->isSequence = true;
  return Tween(this, id);
}

// Moves the child's items onto the parent's timeline and ends the child. With at = 1, a child
// delay of 0.5 and a child length of 2, an item starting at 0 moves to 1.5, and the child's
// completion becomes a callback at 3.5.
void TweenManager::Absorb(Data& parent, TweenId childId, double at) {
  Data* child = Find(childId);
  if (!child || child == &parent) return;
  if (child->started) {
    LogWarning("tween: a started tween cannot join a sequence");
    return;
  }
  if (child->loops != 1) LogWarning("tween: loops of a tween inside a sequence are ignored");
  const double offset = at + child->delay;
  for (auto& item : child->items) {
    item.start += offset;
    if (child->isSequence && child->sequenceEase != Ease::Linear)
      LogWarning("tween: the ease of a nested sequence is ignored");
    parent.Insert(std::move(item));
  }
  // Inserting items covers only their own ends; this also keeps a trailing interval of the child
  // that holds no item.
  parent.length = std::max(parent.length, offset + child->length);
  if (child->onComplete) {
    Tweener done;
    done.kind = TweenKind::Callback;
    done.start = offset + child->length;
    done.callback = std::move(child->onComplete);
    parent.Insert(std::move(done));
  }
  child->items.clear();
  child->alive = false;
}

void TweenManager::Update(float dt) {
  // An Update called from inside a callback does nothing, so no tween is stepped twice in one
  // pass.
  if (inPass_) return;
  // Tweens made during this pass get this serial or a higher one and wait for the next Update,
  // whichever slot they land in.
  const uint64_t limit = nextSerial_;
  inPass_ = true;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Data* t = slots_[i].get();
    if (!t->alive || t->serial >= limit) continue;
    Step(*t, dt);
  }
  inPass_ = false;
  Collect();
}

void TweenManager::Step(Data& t, double dt) {
  for (const auto& item : t.items) {
    // One lost owner ends the whole tween, a sequence included, without running its completion.
    if (item.hasOwner && item.owner.expired()) {
      t.alive = false;
      return;
    }
  }
  // Set before the delay is checked, so set-up calls are refused even while the tween is still
  // waiting.
  t.started = true;
  t.elapsed += dt;
  const double time = t.elapsed - t.delay;
  if (time < 0.0) return;
  const double length = t.length;
  // Summed frame times can fall just short of the end, hence the small tolerance. Length 2 with 3
  // loops finishes at time 6; endless tweens skip this test unless their length is zero.
  if (length <= 0.0 || (t.loops > 0 && time >= length * t.loops - 1e-9)) {
    Finish(t);
    return;
  }
  const int cycle = static_cast<int>(std::floor(time / length));
  if (cycle != t.cycle) {
    const bool wasReversed = t.loopType == LoopType::Yoyo && (t.cycle % 2 == 1);
    // Brings the old cycle to its end, so its last values and callbacks are not lost when a frame
    // steps over the boundary. Only then are the callbacks armed again.
    ApplyTimeline(t, wasReversed ? 0.0 : length, !wasReversed);
    if (!t.alive) return;
    for (auto& item : t.items) item.fired = false;
    t.cycle = cycle;
  }
  // With length 2, time 3.5 is cycle 1 at local 1.5. A Yoyo tween runs odd cycles backwards and is
  // applied at 0.5.
  const double local = time - cycle * length;
  const bool reversed = t.loopType == LoopType::Yoyo && (cycle % 2 == 1);
  ApplyTimeline(t, reversed ? length - local : local, !reversed);
  if (t.alive && t.completeRequested) Finish(t);
}

void TweenManager::ApplyTimeline(Data& t, double time, bool fireCallbacks) {
  if (t.isSequence && t.sequenceEase != Ease::Linear && t.length > 0.0)
    time = t.length * Evaluate(t.sequenceEase, static_cast<float>(time / t.length));
  // While this is set, a Complete from a callback or setter is only noted, so the timeline is
  // never entered a second time from within.
  t.busy = true;
  for (size_t k = 0; k < t.items.size() && t.alive; ++k) {
    Tweener& w = t.items[k];
    if (w.kind == TweenKind::Callback) {
      if (fireCallbacks && !w.fired && time >= w.start - 1e-9) {
        w.fired = true;
        if (w.callback) w.callback();
      }
      continue;
    }
    // A callback earlier in this pass may have destroyed the target.
    if (w.hasOwner && w.owner.expired()) {
      t.alive = false;
      break;
    }
    float f;
    if (time < w.start) {
      // An item not yet reached is left alone, so it does not capture its start value too early.
      // One that has begun goes to 0 when the timeline runs back past its start.
      if (!w.began) continue;
      f = 0.0f;
    } else {
      f = w.duration > 0.0 ? static_cast<float>(std::min(1.0, (time - w.start) / w.duration)) : 1.0f;
    }
    // The initial -1 lies outside 0 to 1, so the first application always gets through.
    if (f == w.lastFraction) continue;
    auto* node = static_cast<Node*>(w.target);
    // The start value is read on first use, so a sequence item continues from where earlier items
    // left the target. Later cycles reuse it.
    if (!w.began) {
      w.began = true;
      if (IsVectorKind(w.kind)) {
        const Vec2 v = ReadVector(*node, w.kind);
        w.from = {v.x, v.y};
      } else if (w.kind == TweenKind::Rotation || w.kind == TweenKind::PunchRotation) {
        w.from = {node->Rotation()};
      } else if (w.kind == TweenKind::GroupAlpha) {
        w.from = {static_cast<Group*>(w.target)->alpha};
      } else if (w.kind == TweenKind::GraphicAlpha) {
        w.from = {static_cast<Graphic*>(w.target)->color.a};
      } else if (w.kind == TweenKind::GraphicColor) {
        const Color& c = static_cast<Graphic*>(w.target)->color;
        w.from = {c.r, c.g, c.b, c.a};
      } else if (w.kind == TweenKind::Fill) {
        w.from = {static_cast<Image*>(w.target)->fillAmount};
      }
    }
    w.lastFraction = f;
    // Punches take raw progress and ignore the ease. A jump applies its ease itself, to the travel
    // only.
    const float e = IsPunch(w.kind) || w.kind == TweenKind::Jump ? f : Evaluate(w.ease, f);
    auto lerp = [&](int i) { return w.from[i] + (w.to[i] - w.from[i]) * e; };
    switch (w.kind) {
      case TweenKind::AnchorPos:
      case TweenKind::WorldPos:
      case TweenKind::Scale:
      case TweenKind::Size: {
        // Read afresh so that an axis outside the mask keeps its current value.
        Vec2 v = ReadVector(*node, w.kind);
        if (w.axes & 1) v.x = lerp(0);
        if (w.axes & 2) v.y = lerp(1);
        WriteVector(*node, w.kind, v);
        break;
      }
      case TweenKind::PunchAnchorPos:
      case TweenKind::PunchScale: {
        const float k = PunchFactor(f, w.count, w.power);
        WriteVector(*node, w.kind, {w.from[0] + w.to[0] * k, w.from[1] + w.to[1] * k});
        break;
      }
      case TweenKind::PunchRotation:
        node->SetRotation(w.from[0] + w.to[0] * PunchFactor(f, w.count, w.power));
        break;
      case TweenKind::Jump: {
        const float eased = Evaluate(w.ease, f);
        // With 2 jumps, f = 0.25 gives hop 0.5 and q 0.5, so the lift is the full power; at f =
        // 0.5, q is 0 and the node touches down.
        const float hop = f * static_cast<float>(w.count);
        const float q = hop - std::floor(hop);
        const float lift = f >= 1.0f ? 0.0f : 4.0f * q * (1.0f - q) * w.power;
        node->SetWorldPosition({w.from[0] + (w.to[0] - w.from[0]) * eased,
                                w.from[1] + (w.to[1] - w.from[1]) * eased + lift});
        break;
      }
      case TweenKind::Rotation:
        node->SetRotation(lerp(0));
        break;
      case TweenKind::GroupAlpha:
        static_cast<Group*>(w.target)->alpha = lerp(0);
        break;
      case TweenKind::GraphicAlpha:
        static_cast<Graphic*>(w.target)->color.a = lerp(0);
        break;
      case TweenKind::GraphicColor:
        static_cast<Graphic*>(w.target)->color = {lerp(0), lerp(1), lerp(2), lerp(3)};
        break;
      case TweenKind::Fill:
        static_cast<Image*>(w.target)->fillAmount = lerp(0);
        break;
      case TweenKind::Number:
        if (w.setter) w.setter(lerp(0));
        break;
      case TweenKind::Callback:
        break;
    }
  }
  t.busy = false;
}

void TweenManager::Finish(Data& t) {
  if (!t.alive) return;
  t.started = true;
  // Two Yoyo loops end back at the start and three at the far end. An endless tween has a negative
  // count and so ends at the far end.
  const bool endsAtStart = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
  if (endsAtStart) {
    // Run what the forward pass still owes, then settle at the start values.
    ApplyTimeline(t, t.length, true);
    if (!t.alive) return;
    ApplyTimeline(t, 0.0, false);
  } else {
    ApplyTimeline(t, t.length, true);
  }
  if (!t.alive) return;
  // Marked as ended before the completion runs, so its handle already reads as done there and a
  // Complete from inside finds nothing.
  t.alive = false;
  if (t.onComplete) {
    // Moved out first, because the completion may cause this slot to be collected and reused while
    // it is still running.
    auto done = std::move(t.onComplete);
    done();
  }
}

void TweenManager::CompleteId(TweenId id) {
  Data* t = Find(id);
  if (!t) return;
  if (t->busy) {
    t->completeRequested = true;
    return;
  }
  Finish(*t);
}

void TweenManager::KillId(TweenId id) {
  if (Data* t = Find(id)) t->alive = false;
  // Inside a pass the slot is left for Update to collect, since the record may be the one being
  // stepped.
  if (!inPass_) Collect();
}

// Goes by index because the predicate may run completions that add tweens and grow the list. The
// serial limit leaves those new tweens out.
template <class Pred>
void TweenManager::ForEachLive(Pred pred) {
  const uint64_t limit = nextSerial_;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Data* t = slots_[i].get();
    if (t->alive && t->serial < limit) pred(*t);
  }
}

void TweenManager::KillAll() {
  ForEachLive([](Data& t) { t.alive = false; });
  if (!inPass_) Collect();
}

// Tweens started by the completions keep running, and finished slots stay occupied until the next
// Collect.
void TweenManager::CompleteAll() {
  ForEachLive([this](Data& t) {
    if (t.busy)
      t.completeRequested = true;
    else
      Finish(t);
  });
}

namespace {
// Nodes are compared by address, and a new node can get the address of a destroyed one, so an item
// with an expired owner does not count.
bool Targets(const TweenManager::Data& t, const Node& node) {
  for (const auto& item : t.items)
    if (item.node == &node && !(item.hasOwner && item.owner.expired())) return true;
  return false;
}
}  // namespace

void TweenManager::KillTarget(const Node& node) {
  ForEachLive([&](Data& t) {
    if (Targets(t, node)) t.alive = false;
  });
  if (!inPass_) Collect();
}

void TweenManager::CompleteTarget(const Node& node) {
  ForEachLive([&](Data& t) {
    if (!Targets(t, node)) return;
    if (t.busy)
      t.completeRequested = true;
    else
      Finish(t);
  });
}

// One matching item completes the whole tween it belongs to, including its items for other nodes
// or kinds.
void TweenManager::CompleteRunning(const Node& node, TweenKind kind) {
  ForEachLive([&](Data& t) {
    for (const auto& item : t.items) {
      if (item.node != &node || item.kind != kind) continue;
      if (t.busy)
        t.completeRequested = true;
      else
        Finish(t);
      // Stops after the first match, as the tween has been finished or marked and its items need
      // no further look.
      return;
    }
  });
}

// A tween still waiting out its delay counts as well.
bool TweenManager::IsTweening(const Node& node) const {
  for (const auto& slot : slots_)
    if (slot->alive && Targets(*slot, node)) return true;
  return false;
}

int TweenManager::ActiveCount() const {
  int n = 0;
  for (const auto& slot : slots_)
    if (slot->alive) ++n;
  return n;
}

void TweenManager::Collect() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Data& t = *slots_[i];
    // The flag keeps a slot from entering the free list twice, which would give two tweens the
    // same record.
    if (t.alive || t.inFreeList) continue;
    t.inFreeList = true;
    // Destroyed once the slot is free again: a dropped completion may ask for tweens. The
    // item buffer stays, so that a recycled slot does not allocate.
    std::vector<std::function<void()>> dropped;
    for (auto& item : t.items)
      if (item.callback) dropped.push_back(std::move(item.callback));
    if (t.onComplete) dropped.push_back(std::move(t.onComplete));
    t.items.clear();
    // A moved-from function is in an unspecified state, so it is emptied explicitly.
    t.onComplete = nullptr;
    free_.push_back(static_cast<uint32_t>(i));
  }
}

}  // namespace spider::engine
