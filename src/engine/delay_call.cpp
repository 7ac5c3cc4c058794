#include "engine/delay_call.h"

#include <algorithm>

namespace spider::engine {

uint64_t DelayCalls::DelayCall(double seconds, std::function<void()> fn, std::weak_ptr<void> owner) {
  Entry e;
  e.id = nextId_++;
  e.askedFrame = frame_;
  e.remaining = seconds;
  e.hasOwner = owner.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(owner);
  e.owner = std::move(owner);
  e.fn = std::move(fn);
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

void DelayCalls::Cancel(uint64_t id) {
  for (auto& e : entries_)
    if (e.id == id) e.dead = true;
}

void DelayCalls::CancelAll() {
  for (auto& e : entries_) e.dead = true;
}

int DelayCalls::Pending() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void DelayCalls::Update(double dt) {
  if (inPass_) return;
  ++frame_;
  inPass_ = true;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.dead || e.askedFrame >= frame_) continue;
    if (e.hasOwner && e.owner.expired()) {
      e.dead = true;
      continue;
    }
    if (!e.timing) {
      // The first frame has passed; the seconds count from the next one.
      e.timing = true;
      if (e.remaining > 0.0) continue;
    } else {
      e.remaining -= dt;
      if (e.remaining > 1e-9) continue;
    }
    e.dead = true;
    auto fn = std::move(e.fn);  // fn may ask for more calls, which moves the entries
    if (fn) fn();
  }
  inPass_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace spider::engine
