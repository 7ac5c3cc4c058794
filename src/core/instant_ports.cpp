/*
 * Runs delayed calls on a clock moved by hand, and looks up stored settings and recorded popups.
 * ManualScheduler queues each call with a due time and a rising id; RunNext runs the earliest and
 * moves the time up to it. AdvanceBy and RunUntilIdle repeat that up to their limit, and no queued
 * call runs otherwise.
 */
#include "core/instant_ports.h"

#include <algorithm>
#include <limits>

namespace spider {

DelayId ManualScheduler::DelayCall(float seconds, Action action, const void* owner) {
  queue_.push_back({now_ + std::max(0.0f, seconds), ++lastId_, owner, std::move(action)});
  return lastId_;
}

void ManualScheduler::Cancel(DelayId id) {
  // Moved out first: destroying an action may cancel more calls.
  std::vector<Entry> dropped;
  std::erase_if(queue_, [&](Entry& e) {
    if (e.id != id) return false;
    dropped.push_back(std::move(e));
    return true;
  });
}

void ManualScheduler::CancelOwner(const void* owner) {
  std::vector<Entry> dropped;
  for (auto& e : queue_)
    if (e.owner == owner) dropped.push_back(std::move(e));
  // Moving an entry out leaves its raw owner pointer as it was, so this test still finds it.
  std::erase_if(queue_, [owner](const Entry& e) { return e.owner == owner; });
}

bool ManualScheduler::RunNext(double limit) {
  auto next = std::min_element(queue_.begin(), queue_.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
  if (next == queue_.end() || next->due > limit) return false;
  // Taken out of the queue before it runs, since the action may add or cancel calls and so shift
  // the entries.
  Entry entry = std::move(*next);
  queue_.erase(next);
  now_ = std::max(now_, entry.due);
  if (entry.action) entry.action();
  return true;
}

void ManualScheduler::AdvanceBy(double seconds) {
  const double limit = now_ + seconds;
  // Calls added on the way also run if due in time: in AdvanceBy(1) from 0, an action at 0.4 that
  // asks for 0.5 more gets its call at 0.9, while 0.7 more would wait.
  while (RunNext(limit)) {
  }
  now_ = limit;
}

bool ManualScheduler::RunUntilIdle(int maxCalls) {
  for (int i = 0; i < maxCalls; ++i)
    if (!RunNext(std::numeric_limits<double>::infinity())) return true;
  // Reached after exactly maxCalls calls, which still counts as idle if the last one emptied the
  // queue.
  return queue_.empty();
}

bool InstantBoardView::IsPileCompressed(int32_t pile) const {
  auto it = compressed_.find(pile);
  return it != compressed_.end() && it->second;
}

int32_t MemoryPreferences::GetInt(const std::string& key, int32_t fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

std::string MemoryPreferences::GetString(const std::string& key, const std::string& fallback) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? fallback : it->second;
}

}  // namespace spider

namespace spider {

// The pointer leads into shown, so a later ShowPopup may invalidate it.
const RecordingPopups::Shown* RecordingPopups::Last(PopupType type) const {
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (it->type == type) return &*it;
  return nullptr;
}

}  // namespace spider
