#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace spider {

// A list of handlers that a raise calls in the order they were connected. The rule for changes
// made while a raise is running (by a handler, or by anything it calls):
//   - a handler disconnected during a raise is not called afterwards, not even later in the
//     same raise;
//   - a handler connected during a raise first runs on the next raise (after the outermost
//     raise in progress has ended);
//   - a subscriber destroyed inside a raise is safe: its ScopedConnection disconnects it;
//   - the signal itself may be destroyed by one of its handlers: the raise stops there.
// Raising allocates nothing and copies no handler, so a hundred card views can listen to one
// signal every frame. Not thread-safe: the main loop owns every signal.
template <class... Args>
class Signal;

namespace signal_detail {
// What a connection needs of its signal, without knowing the signal's arguments.
class Core {
 public:
  virtual ~Core() = default;
  virtual void Disconnect(uint64_t id) = 0;
  virtual bool Connected(uint64_t id) const = 0;
};
}  // namespace signal_detail

// A handle to one connected handler. It does not own the handler (it stays connected until
// Disconnect or the end of the signal) and may outlive the signal safely.
class Connection {
 public:
  Connection() = default;
  void Disconnect() {
    if (auto core = core_.lock()) core->Disconnect(id_);
    core_.reset();
  }
  bool Connected() const {
    auto core = core_.lock();
    return core && core->Connected(id_);
  }

 private:
  template <class...>
  friend class Signal;
  Connection(std::weak_ptr<signal_detail::Core> core, uint64_t id) : core_(std::move(core)), id_(id) {}
  std::weak_ptr<signal_detail::Core> core_;
  uint64_t id_ = 0;
};

// Owns a connection: the handler goes when this goes, so a node or view that keeps one as a
// member is never called after its end.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection connection) : connection_(std::move(connection)) {}  // NOLINT: implicit on purpose
  ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      connection_.Disconnect();
      connection_ = std::exchange(other.connection_, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { connection_.Disconnect(); }

  void Disconnect() { connection_.Disconnect(); }
  bool Connected() const { return connection_.Connected(); }
  // Gives the handler up to the signal's lifetime.
  Connection Release() { return std::exchange(connection_, {}); }

 private:
  Connection connection_;
};

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  Signal(Signal&&) noexcept = default;
  Signal& operator=(Signal&& other) noexcept {
    if (this != &other) {
      Close();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  ~Signal() { Close(); }

  Connection Connect(Handler handler) {
    if (!handler) return {};
    if (!core_) core_ = std::make_shared<Core>();
    const uint64_t id = core_->nextId++;
    auto& list = core_->depth > 0 ? core_->added : core_->slots;
    list.push_back({id, std::move(handler), true});
    return Connection(core_, id);
  }
  void Disconnect(Connection& connection) { connection.Disconnect(); }
  void DisconnectAll() {
    if (core_) core_->DisconnectAll();
  }

  void Raise(Args... args) const {
    if (!core_ || core_->slots.empty()) return;
    // Held for the raise: a handler may destroy the signal.
    const std::shared_ptr<Core> keep = core_;
    Core& core = *keep;
    struct Depth {
      Core& core;
      explicit Depth(Core& c) : core(c) { ++core.depth; }
      ~Depth() {
        if (--core.depth == 0) core.Settle();
      }
    } depth(core);
    // Slots connected during the raise wait in `added`, so the vector never moves under a
    // running handler; disconnected ones stay in place, marked, until the raise ends.
    const size_t count = core.slots.size();
    for (size_t i = 0; i < count && !core.closed; ++i) {
      if (core.slots[i].live) core.slots[i].handler(args...);
    }
  }

  int Count() const { return core_ ? core_->Count() : 0; }
  bool Empty() const { return Count() == 0; }

 private:
  struct Slot {
    uint64_t id;
    Handler handler;
    bool live;
  };
  struct Core final : signal_detail::Core {
    std::vector<Slot> slots;  // ids ascending
    std::vector<Slot> added;  // connected during a raise
    uint64_t nextId = 1;
    int depth = 0;
    bool dirty = false;
    bool closed = false;

    Slot* Find(uint64_t id) {
      auto it = std::lower_bound(slots.begin(), slots.end(), id, [](const Slot& s, uint64_t v) { return s.id < v; });
      if (it != slots.end() && it->id == id) return &*it;
      for (auto& s : added)
        if (s.id == id) return &s;
      return nullptr;
    }
    void Disconnect(uint64_t id) override {
      Slot* slot = Find(id);
      if (!slot || !slot->live) return;
      slot->live = false;
      dirty = true;
      if (depth == 0) Settle();
    }
    bool Connected(uint64_t id) const override {
      const Slot* slot = const_cast<Core*>(this)->Find(id);
      return slot && slot->live && !closed;
    }
    void DisconnectAll() {
      for (auto& s : slots) s.live = false;
      added.clear();
      dirty = true;
      if (depth == 0) Settle();
    }
    int Count() const {
      int n = 0;
      for (const auto& s : slots) n += s.live ? 1 : 0;
      for (const auto& s : added) n += s.live ? 1 : 0;
      return n;
    }
    // Runs once no raise is in progress.
    void Settle() {
      if (dirty) {
        std::erase_if(slots, [](const Slot& s) { return !s.live; });
        std::erase_if(added, [](const Slot& s) { return !s.live; });
        dirty = false;
      }
      if (!added.empty()) {
        for (auto& s : added) slots.push_back(std::move(s));
        added.clear();
      }
    }
  };

  void Close() {
    if (!core_) return;
    core_->closed = true;
    core_.reset();
  }

  std::shared_ptr<Core> core_;
};

}  // namespace spider
