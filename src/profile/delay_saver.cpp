/*
 * Counts a pending save down by frame time; an empty remaining_ means that none is waiting.
 */
#include "profile/delay_saver.h"

namespace spider {

void DelaySaver::DelaySave() {
  if (!remaining_) remaining_ = DelayInSeconds;
}

void DelaySaver::Update(double seconds) {
  if (!remaining_) return;
  *remaining_ -= seconds;
  if (*remaining_ > 0) return;
  // Cleared before the call, so a DelaySave made inside ForceSave starts a new wait.
  remaining_.reset();
  if (ForceSave) ForceSave();
}

void DelaySaver::OnApplicationPause(bool isPaused) {
  if (isPaused) SaveNowIfWaiting();
}

void DelaySaver::SaveNowIfWaiting() {
  if (!remaining_) return;
  remaining_.reset();
  if (ForceSave) ForceSave();
}

}  // namespace spider
