#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine.h"

namespace spider::engine {

class Node;
class RoutineRunner;

// Names a started routine; stale handles are harmless. Awaitable from another routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(const RoutineRunner* runner, uint64_t id) : runner_(runner), id_(id) {}
  bool IsDone() const;
  uint64_t Id() const { return id_; }

 private:
  const RoutineRunner* runner_ = nullptr;
  uint64_t id_ = 0;
};

// Drives routines once a frame from the app loop.
//
// Waits: NextFrame resumes in the next Update; WaitSeconds resumes in the first Update whose
// accumulated frame times, counted from the Update after the wait began, reach the seconds
// (so 0 s means the next frame); WaitUntil and awaited handles are checked once an Update.
// Routines resume in the order they were started. A routine tied to a node stops when the node
// is destroyed or inactive in the hierarchy, as views on a returned template do.
//
// Stop is safe at any time, also from inside the routine being stopped: its frame is
// destroyed as soon as it is not running, and with it what the routine holds (never_lost.h).
// A routine whose owner went away or inactive is found and destroyed in the next Update.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineHandle Start(Routine routine);
  RoutineHandle Start(Routine routine, Node& owner);
  void Stop(RoutineHandle handle);
  void StopAll();
  // Stops the routines tied to this node.
  void StopAll(const Node& owner);
  bool IsRunning(RoutineHandle handle) const { return IsRunning(handle.Id()); }
  bool IsRunning(uint64_t id) const;
  int Count() const;
  // Seconds until a routine may resume: 0 when one waits for a frame, a condition or a
  // handle (checked each frame), the shortest WaitSeconds otherwise, -1 with none. A loop
  // with nothing else to do may sleep that long.
  double NextDueIn() const;

  void Update(double dt);
  uint64_t Frame() const { return frame_; }

 private:
  using Handle = std::coroutine_handle<Routine::promise_type>;
  struct Entry {
    uint64_t id = 0;
    Handle handle;
    std::weak_ptr<Node> owner;
    const Node* ownerKey = nullptr;
    bool hasOwner = false;
    bool running = false;
    bool dead = false;
  };
  RoutineHandle Launch(Routine routine, Node* owner);
  // Resumes entry `index` once; returns false when it finished.
  void Resume(size_t index);
  void Finish(Entry& entry);
  Entry* FindEntry(uint64_t id);
  const Entry* FindEntry(uint64_t id) const;
  bool Ready(Entry& entry, double dt);
  void Compact();

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  uint64_t frame_ = 0;
  int depth_ = 0;  // nesting of Update and Resume; compaction waits for 0
};

}  // namespace spider::engine
