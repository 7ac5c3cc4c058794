/*
 * Keeps started coroutines in a list and resumes those whose wait is over, once per Update. Launch
 * runs a routine to its first wait; after that Update asks Ready about each entry and passes the
 * ready ones to Resume. Routine code may start or stop others at nearly every step, so entries are
 * only marked dead and their frames destroyed at first. The list shrinks at the end of the
 * outermost Update, which keeps indices valid until then, though references may not survive an
 * append.
 */
#include "engine/routine_runner.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "base/log.h"
#include "engine/node.h"

namespace spider::engine {

bool RoutineHandle::IsDone() const { return !runner_ || !runner_->IsRunning(id_); }

RoutineRunner::~RoutineRunner() {
  // Entries appended by destructors during this loop are reached too, because the size is read
  // again on each pass.
  depth_ = 1;  // no compaction while frames unwind
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].dead) continue;
    entries_[i].dead = true;
    Handle h = std::exchange(entries_[i].handle, {});
    if (h) h.destroy();
  }
}

RoutineHandle RoutineRunner::Start(Routine routine) { return Launch(std::move(routine), nullptr); }

RoutineHandle RoutineRunner::Start(Routine routine, Node& owner) { return Launch(std::move(routine), &owner); }

RoutineHandle RoutineRunner::Launch(Routine routine, Node* owner) {
  Handle h = routine.Release();
  if (!h) return {};
  // Must be set before the first resume: the first co_await reads the counter to note when its
  // wait began.
  h.promise().frameCounter = &frame_;
  Entry entry;
  entry.id = nextId_++;
  entry.handle = h;
  if (owner) {
    entry.owner = owner->shared_from_this();
    entry.ownerKey = owner;
    // A weak pointer that was never set and one whose node is gone both lock to null; this flag
    // tells them apart.
    entry.hasOwner = true;
  }
  // Copied out because the entry is moved away, and the routine may already be finished when
  // Resume returns.
  const uint64_t id = entry.id;
  entries_.push_back(std::move(entry));
  Resume(entries_.size() - 1);
  return RoutineHandle(this, id);
}

void RoutineRunner::Resume(size_t index) {
  if (entries_[index].dead) return;
  Handle h = entries_[index].handle;
  entries_[index].running = true;
  h.promise().wait = Routine::Wait::None;
  ++depth_;
  h.resume();  // may start routines, which appends; indices stay valid until compaction
  --depth_;
  // Looked up again by index, since a routine started inside resume() may have made the vector
  // reallocate.
  Entry& e = entries_[index];
  e.running = false;
  if (auto error = h.promise().error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& ex) {
      LogError("routine failed: {}", ex.what());
    } catch (...) {
      LogError("routine failed with an unknown exception");
    }
    Finish(e);
  } else if (h.done() || e.dead) {
    Finish(e);
  }
}

void RoutineRunner::Finish(Entry& entry) {
  entry.dead = true;
  // The entry is marked dead and emptied before the frame goes, so a destructor calling Stop on it
  // finds nothing left to do. The entry must not be used after destroy(), which may append to the
  // list.
  Handle h = std::exchange(entry.handle, {});
  // Destroying the frame runs the routine's destructors, which may touch this runner.
  if (h) h.destroy();
}

RoutineRunner::Entry* RoutineRunner::FindEntry(uint64_t id) {
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

const RoutineRunner::Entry* RoutineRunner::FindEntry(uint64_t id) const {
  for (const auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void RoutineRunner::Stop(RoutineHandle handle) {
  Entry* e = FindEntry(handle.Id());
  if (!e || e->dead) return;
  if (e->running) {
    e->dead = true;  // destroyed when it suspends
    return;
  }
  Finish(*e);
}

void RoutineRunner::StopAll() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.dead) continue;
    if (e.running)
      e.dead = true;
    else
      Finish(e);
  }
}

void RoutineRunner::StopAll(const Node& owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.dead || e.ownerKey != &owner) continue;
    if (e.running)
      e.dead = true;
    else
      Finish(e);
  }
}

bool RoutineRunner::IsRunning(uint64_t id) const {
  const Entry* e = FindEntry(id);
  return e && !e->dead;
}

int RoutineRunner::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

double RoutineRunner::NextDueIn() const {
  // Negative means no live routine seen yet. With 0.5 s and 0.2 s left the result is 0.2.
  double due = -1.0;
  for (const Entry& e : entries_) {
    if (e.dead) continue;
    const auto& p = e.handle.promise();
    if (p.wait != Routine::Wait::Seconds) return 0.0;
    const double left = std::max(0.0, p.remaining);
    if (due < 0.0 || left < due) due = left;
  }
  return due;
}

bool RoutineRunner::Ready(Entry& e, double dt) {
  if (e.hasOwner) {
    auto node = e.owner.lock();
    if (!node || !node->ActiveInHierarchy()) {
      Finish(e);
      return false;
    }
  }
  auto& p = e.handle.promise();
  // A wait begun in frame 7 is first considered in frame 8, so no time of frame 7 is taken off it.
  if (p.sinceFrame >= frame_) return false;
  switch (p.wait) {
    case Routine::Wait::None:
    case Routine::Wait::Frame:
      return true;
    case Routine::Wait::Seconds:
      p.remaining -= dt;
      // The tolerance absorbs rounding: 1.0 less ten steps of 0.1 leaves about 1.4e-16, which
      // would otherwise cost an eleventh frame.
      return p.remaining <= 1e-9;
    case Routine::Wait::Until: {
      // The condition may stop this very routine; keep its frame alive while it runs.
      e.running = true;
      const uint64_t id = e.id;
      const bool done = p.until();
      // The condition may have started routines and moved the entries, so e is not used again; the
      // id still finds the entry.
      Entry* again = FindEntry(id);
      again->running = false;
      if (again->dead) {
        Finish(*again);
        return false;
      }
      return done;
    }
  }
  return true;
}

void RoutineRunner::Update(double dt) {
  ++frame_;
  ++depth_;
  // Routines started during this pass lie beyond count and have already run to their first wait.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].dead || entries_[i].running) continue;
    if (!Ready(entries_[i], dt)) continue;
    Resume(i);
  }
  --depth_;
  if (depth_ == 0) Compact();
}

void RoutineRunner::Compact() {
  // A routine stopped while running is dead but still has its handle, so it stays until Finish has
  // destroyed the frame.
  std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.handle && !e.running; });
}

}  // namespace spider::engine
