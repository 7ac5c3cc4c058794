#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace spider::engine {

// Awaitables of a routine.
struct NextFrame {};                      // resume in the next frame
struct WaitSeconds { double seconds; };   // resume once this much frame time has passed
struct WaitUntil { std::function<bool()> condition; };  // checked now, then once a frame

// Anything with IsDone() (a routine handle, a tween handle) can be awaited directly.
template <class T>
concept Awaitable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

// A resumable routine: a C++ coroutine returning Routine, started by a RoutineRunner.
//
//   Routine Flash(Node& n) {
//     n.SetActive(true);
//     co_await WaitSeconds{0.2};
//     n.SetActive(false);
//   }
//
// The body runs at Start until its first wait. Locals are destroyed when the routine ends
// or is stopped, whichever comes first. Take parameters by value (or refer only to what
// outlives the routine): a routine runs long after the call that made it returned.
class Routine {
 public:
  enum class Wait : uint8_t { None, Frame, Seconds, Until };

  struct promise_type {
    Wait wait = Wait::None;
    uint64_t sinceFrame = 0;   // the wait counts from passes after this frame
    double remaining = 0.0;
    std::function<bool()> until;
    uint64_t* frameCounter = nullptr;  // set by the runner
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Suspend {
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(NextFrame) { return Begin(Wait::Frame); }
    Suspend await_transform(WaitSeconds w) {
      remaining = w.seconds;
      return Begin(Wait::Seconds);
    }
    Suspend await_transform(WaitUntil w) {
      if (!w.condition || w.condition()) return {true};
      until = std::move(w.condition);
      return Begin(Wait::Until);
    }
    template <Awaitable T>
    Suspend await_transform(T handle) {
      if (handle.IsDone()) return {true};
      until = [handle] { return handle.IsDone(); };
      return Begin(Wait::Until);
    }

   private:
    Suspend Begin(Wait w) {
      wait = w;
      sinceFrame = frameCounter ? *frameCounter : 0;
      return {false};
    }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the runner.
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace spider::engine
