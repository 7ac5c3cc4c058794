#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace spider {

// Board input and the item buttons are on only while no action of the rules is running. Each
// action (a move and its flight, a deal and its ten flights, a completed run, an undo, a
// shuffle, auto-complete, the win) takes a hold when it starts and lets it go exactly once
// when its last step has run. A follow-up action (a run completed by the move that landed)
// takes its own hold before the action that started it lets go, so input stays off between.
//
// A hold also lets go when its last copy is destroyed without Release: a continuation that
// was dropped (cancelled, its owner gone) cannot leave the board locked for good. That is
// logged, since it means an action was cut short.
//
// A new board (Reset) ends every hold at once; holds taken before it let go of nothing.
class InputLock {
 public:
  class Hold {
   public:
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // Lets go; later calls do nothing.
    void Release();
    bool Released() const { return released_; }

   private:
    friend class InputLock;
    struct State;
    Hold(std::weak_ptr<State> state, uint64_t generation, const char* what)
        : state_(std::move(state)), generation_(generation), what_(what) {}
    void LetGo(bool dropped);

    std::weak_ptr<State> state_;
    uint64_t generation_;
    const char* what_;
    bool released_ = false;
  };
  // Shared, so that continuations (std::function, copyable) can carry it.
  using Token = std::shared_ptr<Hold>;

  // onChange(locked) runs on every change between locked and free.
  explicit InputLock(std::function<void(bool locked)> onChange);
  ~InputLock();
  InputLock(const InputLock&) = delete;
  InputLock& operator=(const InputLock&) = delete;

  // `what` names the action in the log; a string literal.
  Token Take(const char* what);
  bool IsLocked() const;
  int Holds() const;
  // notify false: onChange is not called, as when the owner is being destroyed.
  void Reset(bool notify = true);

 private:
  std::shared_ptr<Hold::State> state_;
};

}  // namespace spider
