/*
 * Passes delayed actions to the engine's DelayCalls, dropping empty ones before they are queued.
 */
#include "presentation/delay_call.h"

#include "engine/delay_call.h"

namespace spider::presentation {

void FrameScheduler::DelayAction(float seconds, Action action) {
  if (!action) return;
  calls_.DelayCall(seconds, std::move(action));
}

}  // namespace spider::presentation
