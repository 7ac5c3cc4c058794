/*
 * Turns calls on a tween handle into edits of the record its manager holds. Each call looks the
 * record up again by id, so a handle without a manager or with an ended tween falls through
 * harmlessly. Set-up calls also need a tween that has not stepped, and return the handle for
 * chaining.
 */
#include "engine/tween.h"

#include "base/log.h"
#include "engine/tween_data.h"

namespace spider::engine {
namespace {

// Set-up is only valid on a tween that has not stepped yet.
TweenManager::Data* Editable(TweenManager* manager, TweenId id) {
  if (!manager) return nullptr;
  TweenManager::Data* data = manager->Find(id);
  if (data && data->started) {
    LogWarning("tween: set-up call after the tween started is ignored");
    return nullptr;
  }
  return data;
}

}  // namespace

bool Tween::IsPlaying() const { return manager_ && manager_->Find(id_) != nullptr; }

float Tween::Duration() const {
  const auto* data = manager_ ? manager_->Find(id_) : nullptr;
  return data ? static_cast<float>(data->length) : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* data = Editable(manager_, id_)) {
    if (data->isSequence) {
      // A sequence's ease bends its whole timeline and leaves the eases of its items as they are.
      data->sequenceEase = ease;
    } else {
      for (auto& item : data->items) item.ease = ease;
    }
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* data = Editable(manager_, id_)) data->delay = seconds > 0.0f ? seconds : 0.0;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto* data = Editable(manager_, id_)) {
    // Any negative count means endless, and 0 becomes a single run.
    data->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    data->loopType = type;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* data = Editable(manager_, id_)) data->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::Append(Tween child) {
  if (auto* data = Editable(manager_, id_)) {
    // Read before Absorb, which lengthens the timeline; Join later uses this same start.
    const double at = data->length;
    manager_->Absorb(*data, child.id_, at);
    data->lastAppendAt = at;
  }
  return *this;
}

Tween& Tween::Join(Tween child) {
  if (auto* data = Editable(manager_, id_)) manager_->Absorb(*data, child.id_, data->lastAppendAt);
  return *this;
}

Tween& Tween::Insert(float at, Tween child) {
  if (auto* data = Editable(manager_, id_)) manager_->Absorb(*data, child.id_, at > 0.0f ? at : 0.0);
  return *this;
}

Tween& Tween::AppendInterval(float seconds) {
  if (auto* data = Editable(manager_, id_)) {
    // Only the length grows. After a 2 s Append and a 1 s interval the next Append starts at 3,
    // while Join still starts at 0.
    if (seconds > 0.0f) data->length += seconds;
  }
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) {
  // Placed at the current end with no duration, so it does not move the point that Join uses.
  if (auto* data = Editable(manager_, id_)) return InsertCallback(static_cast<float>(data->length), std::move(fn));
  return *this;
}

Tween& Tween::InsertCallback(float at, std::function<void()> fn) {
  if (auto* data = Editable(manager_, id_)) {
    TweenManager::Tweener item;
    item.kind = TweenKind::Callback;
    item.start = at > 0.0f ? at : 0.0;
    item.callback = std::move(fn);
    data->Insert(std::move(item));
  }
  return *this;
}

void Tween::Kill() {
  if (manager_) manager_->KillId(id_);
}

void Tween::Complete() {
  if (manager_) manager_->CompleteId(id_);
}

}  // namespace spider::engine
