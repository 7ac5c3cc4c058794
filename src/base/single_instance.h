#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

#include "base/log.h"

namespace spider {

// The one rule for the few static `Instance()` accessors that remain. Layers get their
// collaborators by reference from whoever owns them; the static is only for the edges, where a
// caller has no owner to ask (the composition root's wiring, a tool's main, a test). The owner
// registers an object it owns for as long as a Registration lives:
//
//   ConfigManager config(...);
//   SingleInstance<ConfigManager>::Registration reg(config);
//
// Instance() with nothing registered is a wiring fault: it is logged and the program aborts.
// A second registration while one is held is refused and logged; the first stays.
template <class T>
class SingleInstance {
 public:
  class Registration {
   public:
    explicit Registration(T& instance) {
      if (Slot()) {
        LogError(std::string("A second instance of ") + typeid(T).name() + " was refused; one is registered");
        return;
      }
      Slot() = &instance;
      held_ = &instance;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() {
      if (held_ && Slot() == held_) Slot() = nullptr;
    }
    // False when the registration was refused.
    bool Held() const { return held_ != nullptr; }

   private:
    T* held_ = nullptr;
  };

  static T& Instance() {
    if (!Slot()) {
      LogError(std::string("No instance of ") + typeid(T).name() + " is registered");
      std::abort();
    }
    return *Slot();
  }
  static T* TryInstance() { return Slot(); }

 private:
  static T*& Slot() {
    static T* instance = nullptr;
    return instance;
  }
};

}  // namespace spider
