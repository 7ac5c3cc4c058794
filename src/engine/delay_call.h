#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace spider::engine {

// The delayed-call service: DelayCall(t, f) waits one frame, then t more seconds when t is
// above 0, then calls f. So DelayCall(0, f) calls f in the next frame. Calls due in the same
// frame run in the order they were asked for; calls asked for while the pass runs wait for
// the next frame.
//
// A call that is cancelled, or whose owner is destroyed first, never runs: its function is
// dropped, and destroyed at once on Cancel/CancelGroup (when the owner's death is noticed, in
// the next Update), so that what it holds is let go (see never_lost.h).
class DelayCalls {
 public:
  DelayCalls() = default;
  ~DelayCalls();
  DelayCalls(const DelayCalls&) = delete;
  DelayCalls& operator=(const DelayCalls&) = delete;

  // With an owner, the call is dropped when the owner is destroyed first. A group (any
  // address, nothing is read from it) lets CancelGroup drop the calls of one asker at once.
  uint64_t DelayCall(double seconds, std::function<void()> fn, std::weak_ptr<void> owner = {},
                     const void* group = nullptr);
  void Cancel(uint64_t id);
  void CancelGroup(const void* group);
  void CancelAll();
  int Pending() const;
  // Seconds until the next call is due (0 when one waits only for the next frame); a negative
  // value when none is pending.
  double NextDueIn() const;

  void Update(double dt);

 private:
  struct Entry {
    uint64_t id = 0;
    uint64_t askedFrame = 0;
    double remaining = 0.0;
    bool timing = false;
    bool hasOwner = false;
    bool dead = false;
    const void* group = nullptr;
    std::weak_ptr<void> owner;
    std::function<void()> fn;
  };
  // Marks the entries dead and destroys their functions after the marking, since a
  // function's destructor may ask for or cancel calls.
  template <class Pred>
  void Drop(Pred pred);

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  uint64_t frame_ = 0;
  bool inPass_ = false;
};

}  // namespace spider::engine
