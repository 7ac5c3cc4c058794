/*
 * Keeps the live screens in a vector, bottom first, and a separate queue of requested pushes and
 * pops. The queue is drained at the end of a frame and before a key or back event is routed, and
 * that is when the enter, cover, uncover and leave hooks run. SetBottom and Drop skip the queue
 * and act on the vector at once.
 */
#include "shell/screen_stack.h"

#include <algorithm>

#include "engine/app.h"

namespace spider::shell {

ScreenStack::ScreenStack(engine::App& app) : app_(app) {
  event_ = app_.onEvent.Connect([this](const SDL_Event& e) { OnEvent(e); });
  back_ = app_.onBack.Connect([this] { OnBack(); });
  frameEnd_ = app_.onFrameEnd.Connect([this] { ApplyChanges(); });
}

ScreenStack::~ScreenStack() {
  // Top first, as they would be popped.
  while (!screens_.empty()) {
    // This copy keeps the screen alive through OnLeave once the stack has let go of it.
    std::shared_ptr<IScreen> top = screens_.back();
    screens_.pop_back();
    top->OnLeave();
  }
}

void ScreenStack::Push(std::shared_ptr<IScreen> screen) {
  if (screen) changes_.push_back({std::move(screen), nullptr});
}

void ScreenStack::Pop(const IScreen* screen) {
  if (screen) changes_.push_back({nullptr, screen});
}

void ScreenStack::SetBottom(std::shared_ptr<IScreen> screen) {
  if (!screen) return;
  screens_.insert(screens_.begin(), screen);
  if (screens_.size() > 1)
    screen->OnCovered();
  else
    screen->OnEnter();
}

void ScreenStack::Drop(const IScreen* screen) {
  std::erase_if(screens_, [screen](const auto& s) { return s.get() == screen; });
  std::erase_if(changes_, [screen](const Change& c) { return c.pop == screen || c.push.get() == screen; });
}

bool ScreenStack::IsCovered(const IScreen& screen) const { return !screens_.empty() && screens_.back().get() != &screen; }

void ScreenStack::ApplyChanges() {
  // A screen's hooks may ask for more changes: those run in the same pass.
  for (size_t i = 0; i < changes_.size(); ++i) {
    // Moved out first: a hook may queue more and reallocate the vector, leaving a reference
    // dangling.
    Change change = std::move(changes_[i]);
    if (change.push)
      Add(std::move(change.push));
    else
      Remove(change.pop);
  }
  changes_.clear();
}

void ScreenStack::Add(std::shared_ptr<IScreen> screen) {
  // A screen already on the stack stays where it is, and no hook runs.
  if (std::find(screens_.begin(), screens_.end(), screen) != screens_.end()) return;
  if (!screens_.empty()) screens_.back()->OnCovered();
  screens_.push_back(screen);
  screen->OnEnter();
}

void ScreenStack::Remove(const IScreen* screen) {
  const auto it = std::find_if(screens_.begin(), screens_.end(), [screen](const auto& s) { return s.get() == screen; });
  if (it == screens_.end()) return;
  // Worked out before the erase, which invalidates the iterator.
  const bool wasTop = it + 1 == screens_.end();
  std::shared_ptr<IScreen> gone = *it;
  screens_.erase(it);
  gone->OnLeave();
  if (wasTop && !screens_.empty()) screens_.back()->OnUncovered();
}

void ScreenStack::OnEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP && e.type != SDL_TEXTINPUT) return;
  // A screen an earlier event of this frame opened or closed takes this one already.
  ApplyChanges();
  if (IScreen* top = Top()) top->OnKey(e);
}

void ScreenStack::OnBack() {
  ApplyChanges();
  IScreen* top = Top();
  if (!top || top->OnBack()) return;
  // This only queues the pop, and the last screen is never popped by the back key.
  if (screens_.size() > 1) Pop(top);
}

}  // namespace spider::shell
