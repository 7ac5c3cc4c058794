#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace spider::engine {

// The one rule for animations ended from outside: a tween killed or whose target is destroyed,
// a routine stopped or whose owner goes away or inactive (a view back in its pool), a delayed
// call cancelled or whose owner died, never runs its callbacks afterwards; they are destroyed,
// and with them whatever they hold.
//
// A completion that must run all the same (a card flight the rules wait for) is wrapped with
// NeverLost: it then runs exactly once, when called, or else when its last copy is destroyed
// uncalled. Such a completion must not touch the view that is going away; the rules' flight
// completions do not, they only reach the rules and the board port.
inline std::function<void()> NeverLost(std::function<void()> fn) {
  struct Once {
    explicit Once(std::function<void()> f) : fn(std::move(f)) {}
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;
    ~Once() {
      if (fn) std::exchange(fn, nullptr)();
    }
    std::function<void()> fn;
  };
  auto once = std::make_shared<Once>(std::move(fn));
  return [once] {
    if (once->fn) std::exchange(once->fn, nullptr)();
  };
}

}  // namespace spider::engine
