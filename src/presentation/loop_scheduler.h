#pragma once

#include "core/ports.h"

namespace spider::engine {
class DelayCalls;
}

namespace spider::presentation {

// The rules' delayed calls on the frame loop's delayed-call service, one cancel group per
// owner: the program, the screen tests and the screen benchmark all run the rules this way.
class LoopScheduler : public IScheduler {
 public:
  explicit LoopScheduler(engine::DelayCalls& delays) : delays_(delays) {}
  DelayId DelayCall(float seconds, Action action, const void* owner) override;
  void Cancel(DelayId id) override;
  void CancelOwner(const void* owner) override;

 private:
  engine::DelayCalls& delays_;
};

}  // namespace spider::presentation
