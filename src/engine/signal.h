#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace spider::engine {

// A list of callbacks that later layers hook onto (pause, resume, quit, back, resize).
// Handlers may connect or disconnect handlers while the signal is being raised: a handler
// added during Emit first runs on the next Emit, one removed is skipped at once.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  uint64_t Connect(Handler handler) {
    const uint64_t id = nextId_++;
    slots_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }
  void Disconnect(uint64_t id) {
    for (auto& s : slots_)
      if (s.id == id) s.handler.reset();
    if (depth_ == 0) Compact();
  }
  void DisconnectAll() {
    for (auto& s : slots_) s.handler.reset();
    if (depth_ == 0) Compact();
  }
  int Count() const {
    int n = 0;
    for (const auto& s : slots_)
      if (s.handler) ++n;
    return n;
  }

  void Emit(Args... args) {
    ++depth_;
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
      if (!slots_[i].handler) continue;
      // Held while it runs: the handler may disconnect itself. Sharing, not copying, keeps a
      // steady frame free of allocations.
      std::shared_ptr<Handler> h = slots_[i].handler;
      (*h)(args...);
    }
    if (--depth_ == 0) Compact();
  }

 private:
  struct Slot {
    uint64_t id;
    std::shared_ptr<Handler> handler;
  };
  void Compact() {
    std::erase_if(slots_, [](const Slot& s) { return !s.handler; });
  }
  std::vector<Slot> slots_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace spider::engine
