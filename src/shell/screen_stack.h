#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "base/signal.h"

namespace spider::engine {
class App;
}

namespace spider::shell {

// One screen of the stack: the board at the bottom, popups and panels above it. Only the top
// screen hears the keys and the back key; the others know they are covered.
class IScreen {
 public:
  virtual ~IScreen() = default;
  // Pushed, and now on top.
  virtual void OnEnter() {}
  // Another screen came on top of this one, or the last one above it went.
  virtual void OnCovered() {}
  virtual void OnUncovered() {}
  // Popped: it is no longer on the stack.
  virtual void OnLeave() {}
  // A key or text event while this screen is on top.
  virtual void OnKey(const SDL_Event&) {}
  // Escape or the mouse's back button while on top: true when used. A screen that does not
  // use it is popped.
  virtual bool OnBack() { return false; }
};

// The stack of screens. Pushes and pops asked for during a frame are applied at its end, or
// before the next key of the frame is routed, never while a handler runs: a key's handler
// never sees the stack change under it, and the next key goes to the screen it opened.
class ScreenStack {
 public:
  explicit ScreenStack(engine::App& app);
  ~ScreenStack();
  ScreenStack(const ScreenStack&) = delete;
  ScreenStack& operator=(const ScreenStack&) = delete;

  void Push(std::shared_ptr<IScreen> screen);
  void Pop(const IScreen* screen);
  // Takes the screen off at once, with no hooks, and forgets changes asked for it: for an
  // owner that goes before the stack.
  void Drop(const IScreen* screen);
  // The bottom screen, pushed at once: the board, before the first frame.
  void SetBottom(std::shared_ptr<IScreen> screen);

  IScreen* Top() const { return screens_.empty() ? nullptr : screens_.back().get(); }
  int Count() const { return static_cast<int>(screens_.size()); }
  bool IsCovered(const IScreen& screen) const;
  // Applies the pushes and pops asked for so far (the loop does it at the end of a frame).
  void ApplyChanges();

 private:
  void OnEvent(const SDL_Event& e);
  void OnBack();
  void Add(std::shared_ptr<IScreen> screen);
  void Remove(const IScreen* screen);

  engine::App& app_;
  std::vector<std::shared_ptr<IScreen>> screens_;
  struct Change {
    std::shared_ptr<IScreen> push;
    const IScreen* pop = nullptr;
  };
  std::vector<Change> changes_;
  ScopedConnection event_, back_, frameEnd_;
};

}  // namespace spider::shell
