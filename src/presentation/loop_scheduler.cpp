/*
 * Each call passes straight to the delay service, with the owner pointer as the group key that
 * CancelOwner later cancels by.
 */
#include "presentation/loop_scheduler.h"

#include "engine/delay_call.h"

namespace spider::presentation {

DelayId LoopScheduler::DelayCall(float seconds, Action action, const void* owner) {
  return delays_.DelayCall(seconds, std::move(action), {}, owner);
}

void LoopScheduler::Cancel(DelayId id) { delays_.Cancel(id); }

void LoopScheduler::CancelOwner(const void* owner) { delays_.CancelGroup(owner); }

}  // namespace spider::presentation
