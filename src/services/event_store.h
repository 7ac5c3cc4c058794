#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ports.h"

namespace spider::services {

struct StoredEvent {
  int64_t seq = 0;
  int64_t time = 0;  // unix ms
  std::string name;
  EventParams params;
};

// The events on disk, in the analytics folder of the data folder:
// - events.jsonl: every event recorded, one JSON object a line; at kLogBytes it becomes
//   events.1.jsonl (the one older file kept), so the log stays under twice that.
// - outbox.jsonl and state.json (with a collector only): the events not yet accepted, oldest
//   first, and the install id, the next sequence number, the last accepted one and the batch
//   being sent. A batch's id and range are written before it is sent and kept until it is
//   accepted, so a batch sent again after a time-out or a restart has the same id and the
//   collector stores it once.
class EventStore {
 public:
  static constexpr uint64_t kLogBytes = 512u << 10;
  static constexpr size_t kMaxBacklog = 5000;  // beyond it the oldest tenth of the unsent events goes
  static constexpr int kRewriteEvery = 10;      // accepted batches between rewrites of the outbox

  EventStore(std::filesystem::path folder, bool keepOutbox);

  // Records an event (its seq is given here); false when the disk refused it (logged once).
  bool Append(const std::string& name, const EventParams& params, int64_t timeMs);

  struct Batch {
    std::string id;
    std::vector<StoredEvent> events;  // a copy: appends go on while it is sent
    int64_t lastSeq = 0;
  };
  // The batch to send: the one already being sent, or a new one of the oldest events (at most
  // maxEvents and about maxBytes of JSON); none when nothing waits.
  std::optional<Batch> NextBatch(size_t maxEvents, size_t maxBytes);
  // The collector took the batch: its events leave the outbox.
  void Accepted(const Batch& batch);

  const std::string& InstallId() const { return installId_; }
  size_t Pending() const { return pending_.size(); }
  size_t Dropped() const { return dropped_; }
  const std::deque<StoredEvent>& PendingEvents() const { return pending_; }
  // Forgets the unsent events (the player turned analytics off).
  void ClearOutbox();

  static std::string ToJsonLine(const StoredEvent& e);
  static std::optional<StoredEvent> FromJsonLine(const std::string& line);

 private:
  void Load();
  bool WriteState();
  bool RewriteOutbox();
  void Bound();

  std::filesystem::path folder_;
  bool keepOutbox_;
  std::string installId_;
  int64_t nextSeq_ = 1;
  int64_t acceptedThrough_ = 0;
  std::string inflightId_;
  int64_t inflightLast_ = 0;
  std::deque<StoredEvent> pending_;
  size_t dropped_ = 0;
  int acceptedSinceRewrite_ = 0;
  bool toldDiskError_ = false;
};

}  // namespace spider::services
