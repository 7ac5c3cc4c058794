#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ports.h"
#include "services/event_store.h"
#include "services/tracking_helper.h"

namespace spider::engine {
class HttpClient;
class HttpTransfer;
}  // namespace spider::engine

namespace spider::services {

// The analytics object: every event the game raises is written to the local log, and with a
// collector configured it is also kept in the outbox and sent in batches (`POST /v1/events`),
// one batch at a time, oldest first, again with a growing delay while the collector cannot be
// reached. Nothing waits on the network; a collector that is down only lets the outbox grow
// (to its bound) until it is back, in this run or a later one.
class TrackingLog : public IEventSink {
 public:
  struct Options {
    std::filesystem::path folder;  // <data>/analytics
    std::string collectorUrl;      // empty: the local log only
    bool enabled = true;           // the player's choice; off records nothing
    double startSeconds = 1.0;     // start-up: events wait this long, then one frame
    double flushSeconds = 5.0;     // a partial batch goes after this long
    size_t batchEvents = 100;
    size_t batchBytes = 256u << 10;
    double requestTimeoutSeconds = 15.0;
    std::function<int64_t()> nowMs;  // unix ms; unset: the system clock
  };

  TrackingLog(engine::HttpClient* http, Options options, const LocalDateTime& start);
  ~TrackingLog() override;

  // The events named in the catalogue as timed carry the play-time figures.
  static bool IsTimed(const std::string& name);

  void LogEvent(const std::string& name, const EventParams& params) override;
  void SendEvent(const std::string& evt, const EventParams& param);
  void SendEventWithInfo(const std::string& evt, EventParams param);

  // Once a frame: the start-up wait, the play time, the uploads.
  void Update(double dt);
  // Off: nothing more is recorded and the unsent events are forgotten.
  void SetEnabled(bool enabled);
  bool Enabled() const { return options_.enabled; }

  bool analyticsReady = false;
  bool doneInit = false;
  bool attributionReady = false;
  TrackingHelper trackingHelper;

  EventStore* Store() { return store_.get(); }
  bool Sending() const { return inflight_ != nullptr; }
  // Started, nothing waiting, nothing unsent, nothing on the way.
  bool Settled() const { return doneInit && !startFrame_ && waiting_.empty() && store_->Pending() == 0 && !inflight_; }
  int Failures() const { return failures_; }
  double RetryIn() const { return failures_ ? waitLeft_ : 0; }

 private:
  void Record(const std::string& name, const EventParams& params);
  void StartUpload();

  engine::HttpClient* http_;
  Options options_;
  std::unique_ptr<EventStore> store_;
  double startLeft_;
  bool startFrame_ = false;
  std::vector<std::pair<std::string, EventParams>> waiting_;
  std::shared_ptr<engine::HttpTransfer> inflight_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int failures_ = 0;
  double waitLeft_ = 0;
  double sinceFlush_ = 0;
};

}  // namespace spider::services
