#include "engine/delay_call.h"

#include <algorithm>

namespace spider::engine {

uint64_t DelayCalls::DelayCall(double seconds, std::function<void()> fn, std::weak_ptr<void> owner,
                               const void* group) {
  Entry e;
  e.id = nextId_++;
  e.askedFrame = frame_;
  e.remaining = seconds;
  e.hasOwner = owner.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(owner);
  e.owner = std::move(owner);
  e.group = group;
  e.fn = std::move(fn);
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

DelayCalls::~DelayCalls() {
  // A dropped function may ask for calls (NeverLost): they land in a fresh list, dropped in turn.
  while (!entries_.empty()) {
    auto dying = std::move(entries_);
    entries_.clear();
  }
}

template <class Pred>
void DelayCalls::Drop(Pred pred) {
  std::vector<std::function<void()>> dropped;
  for (auto& e : entries_) {
    if (e.dead || !pred(e)) continue;
    e.dead = true;
    dropped.push_back(std::move(e.fn));
    e.fn = nullptr;
  }
}

void DelayCalls::Cancel(uint64_t id) {
  Drop([id](const Entry& e) { return e.id == id; });
}

void DelayCalls::CancelGroup(const void* group) {
  if (!group) return;
  Drop([group](const Entry& e) { return e.group == group; });
}

void DelayCalls::CancelAll() {
  Drop([](const Entry&) { return true; });
}

int DelayCalls::Pending() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

double DelayCalls::NextDueIn() const {
  double next = -1.0;
  for (const Entry& e : entries_) {
    if (e.dead) continue;
    const double due = e.timing ? std::max(e.remaining, 0.0) : 0.0;
    if (next < 0 || due < next) next = due;
  }
  return next;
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
      auto orphan = std::move(e.fn);  // destroyed here, not at some later erase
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
