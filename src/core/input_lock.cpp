/*
 * Counts holds in a shared state and calls onChange only when the count leaves zero or returns to
 * it. Holds point to that state weakly, so one may outlive the lock. Each also carries the
 * generation it was taken in, which Reset moves on to make it stale.
 */
#include "core/input_lock.h"

#include <string>

#include "base/log.h"

namespace spider {

struct InputLock::Hold::State {
  std::function<void(bool)> onChange;
  uint64_t generation = 0;
  int holds = 0;
};

InputLock::Hold::~Hold() { LetGo(true); }

void InputLock::Hold::Release() { LetGo(false); }

void InputLock::Hold::LetGo(bool dropped) {
  if (released_) return;
  released_ = true;
  auto state = state_.lock();
  // After a Reset the count belongs to newer holds, so a stale one must not lower it.
  if (!state || state->generation != generation_) return;
  if (dropped) LogWarning(std::string("Input lock of ") + what_ + " let go without its last step");
  if (--state->holds == 0 && state->onChange) state->onChange(false);
}

InputLock::InputLock(std::function<void(bool)> onChange) : state_(std::make_shared<Hold::State>()) {
  state_->onChange = std::move(onChange);
}

InputLock::~InputLock() = default;

InputLock::Token InputLock::Take(const char* what) {
  // Not make_shared: the hold's constructor is private.
  Token token(new Hold(state_, state_->generation, what));
  // The count rises before the call, so onChange already sees IsLocked() as true.
  if (state_->holds++ == 0 && state_->onChange) state_->onChange(true);
  return token;
}

bool InputLock::IsLocked() const { return state_->holds > 0; }

int InputLock::Holds() const { return state_->holds; }

void InputLock::Reset(bool notify) {
  ++state_->generation;
  if (state_->holds == 0) return;
  state_->holds = 0;
  if (notify && state_->onChange) state_->onChange(false);
}

}  // namespace spider
