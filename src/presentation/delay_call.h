#pragma once

#include "core/ports.h"

namespace spider::engine {
class DelayCalls;
}

namespace spider::presentation {

// The game's DelayCall on the frame loop: DelayAction(t, f) waits one frame, then t seconds
// more, then calls f. It is the rules' scheduler port, so the controller's
// RequestDelayAction goes through it.
class FrameScheduler : public IScheduler {
 public:
  explicit FrameScheduler(engine::DelayCalls& calls) : calls_(calls) {}

  void DelayCall(float seconds, Action action) override { DelayAction(seconds, std::move(action)); }
  void DelayAction(float seconds, Action action);

 private:
  engine::DelayCalls& calls_;
};

}  // namespace spider::presentation
