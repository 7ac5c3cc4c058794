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
class DelayCalls {
 public:
  DelayCalls() = default;
  DelayCalls(const DelayCalls&) = delete;
  DelayCalls& operator=(const DelayCalls&) = delete;

  // With an owner, the call is dropped when the owner is destroyed first.
  uint64_t DelayCall(double seconds, std::function<void()> fn, std::weak_ptr<void> owner = {});
  void Cancel(uint64_t id);
  void CancelAll();
  int Pending() const;

  void Update(double dt);

 private:
  struct Entry {
    uint64_t id = 0;
    uint64_t askedFrame = 0;
    double remaining = 0.0;
    bool timing = false;
    bool hasOwner = false;
    bool dead = false;
    std::weak_ptr<void> owner;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  uint64_t frame_ = 0;
  bool inPass_ = false;
};

}  // namespace spider::engine
