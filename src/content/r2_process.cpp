/*
 * Carries the status and progress of a process to its listeners and up a graph of dependencies.
 * Children are owned and parents are held weakly, so a link does not keep a parent alive. The
 * triggers store their result first, then call the listeners and tell the parents through
 * OnChildrenStatus. AddDependency builds the graph and takes back a link that would close a
 * circle.
 */
#include "content/r2_process.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/log.h"

namespace spider::content {

void R2_Process::SetStatus(R2_ProcessStatus s) {
  status_ = s;
  // Loops over a copy, because a parent's handler may add or remove links and so change parents_.
  // Parents already destroyed are skipped.
  for (const auto& weak : std::vector(parents_)) {
    if (auto p = weak.lock()) p->OnChildrenStatus(*this);
  }
}

void R2_Process::BubbleDependencyStatus() {
  for (const auto& weak : std::vector(parents_)) {
    if (auto p = weak.lock()) p->OnChildrenStatus(*this);
  }
}

void R2_Process::TriggerOnStart() {
  if (status_ != R2_ProcessStatus::Idle && status_ != R2_ProcessStatus::Validate) {
    LogWarning("TriggerOnStart() - Something wrong ! Invalid status <{}>", content::ToString(status_));
    return;
  }
  SetStatus(R2_ProcessStatus::Start);
  onStart.Invoke();
  // Parents were told once by SetStatus; this second call follows the listeners, so it shows any
  // change they made.
  BubbleDependencyStatus();
}

void R2_Process::TriggerOnComplete(const R2_Object& loaded) {
  if (!isProgress()) {
    LogWarning("TriggerOnComplete() - Something wrong ! Invalid status <{}>", content::ToString(status_));
    return;
  }
  // Stored before the status changes, so a parent told of Complete can already read the data.
  loadedData = loaded;
  SetStatus(R2_ProcessStatus::Complete);
  onComplete.Invoke(loaded);
  BubbleDependencyStatus();
}

void R2_Process::TriggerOnError(const std::string& message) {
  if (!isProgress()) {
    LogWarning("TriggerOnError() - Something wrong ! Invalid status <{}> : {}", content::ToString(status_), message);
    return;
  }
  error = message;
  SetStatus(R2_ProcessStatus::Error);
  onError.Invoke(message);
  BubbleDependencyStatus();
}

void R2_Process::TriggerOnProgress(bool calculate, float minDelay) {
  const double now = R2_Clock::Now();
  // A minDelay of 0 turns the limit off, as for the loaders, which apply their own.
  if (minDelay > 0 && lastProgressTime >= 0 && now - lastProgressTime < minDelay) return;
  if (calculate) {
    int64_t loaded = wSelfLoaded, total = wSelfTotal;
    // Important and other children count alike: 100 of 200 here plus a child at 50 of 300 gives
    // 150 of 500. The sum is 64-bit and clamped afterwards, so large downloads cannot overflow it.
    for (const auto& [child, important] : children_) {
      loaded += child->wLoaded();
      total += child->wTotal();
    }
    wLoaded_ = static_cast<int32_t>(std::clamp<int64_t>(loaded, INT32_MIN, INT32_MAX));
    wTotal_ = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  }
  lastProgressTime = now;
  onProgress.Invoke(progress());
  BubbleDependencyStatus();
}

bool R2_Process::HasChild(const R2_Process* p) const {
  return std::any_of(children_.begin(), children_.end(), [p](const auto& c) { return c.first.get() == p; });
}

void R2_Process::AddDependency(const std::shared_ptr<R2_Process>& d, bool important) {
  if (!d) return;
  if (d.get() == this) {
    LogWarning("Something wrong ! Can not add self as dependency");
    return;
  }
  // Catches a repeated link and a direct two-way one; longer circles need the walk below.
  if (HasChild(d.get()) || d->HasChild(this)) {
    LogWarning("Already added \n{}\n as a dependency of \n{}", d->ToString(), ToString());
    return;
  }
  children_.emplace_back(d, important);
  // Needs this process to be owned by a shared_ptr, otherwise the child gets an empty parent and
  // cannot report to it.
  d->parents_.push_back(weak_from_this());
  // A cycle exists when walking up from here reaches d again.
  d->locked = true;
  const bool cycle = FindCycle(*this);
  d->locked = false;
  if (cycle) {
    LogWarning("Circular dependency found between R3_Processes \n{}\n{}", ToString(), d->ToString());
    RemoveLink(d);
  }
}

bool R2_Process::FindCycle(R2_Process& p) {
  if (p.locked) return true;
  // Marks the path being walked, not all visited nodes. It is cleared on the way back, so two
  // routes to one ancestor are not taken for a circle. With C under B under A, adding A to C locks
  // A, and the walk C, B, A finds it.
  p.locked = true;
  bool found = false;
  for (const auto& weak : p.parents_) {
    auto parent = weak.lock();
    if (parent && FindCycle(*parent)) {
      found = true;
      break;
    }
  }
  p.locked = false;
  return found;
}

void R2_Process::RemoveLink(const std::shared_ptr<R2_Process>& d) {
  std::erase_if(children_, [&](const auto& c) { return c.first == d; });
  std::erase_if(d->parents_, [this](const auto& w) {
    auto p = w.lock();
    // Drops parents that no longer exist along with this one.
    return !p || p.get() == this;
  });
}

std::string R2_Process::ToString() const {
  return fmt::format("[{0} id={1} status={2} wLoaded={3} wTotal={4} listeners=[{5}] dependencies=[{6}] errorMessage={7} loadedData={8}",
                     TypeName(), "UnknownID", content::ToString(status_), wLoaded_, wTotal_, parents_.size(), children_.size(), error,
                     loadedData.has_value() ? R2_TypeName(loadedData.type()) : "null");
}

}  // namespace spider::content
