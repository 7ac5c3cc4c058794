/*
 * Takes events from the game, holds them until start-up is over, then appends them to the event
 * store and, with a collector URL, uploads them in batches. LogEvent picks the timed or the plain
 * route, both pass through SendEvent, and Record does the writing. Update drives the rest from the
 * elapsed seconds: it releases the waiting events, counts the retry and flush timers and starts an
 * upload when none is under way. The reply reaches a callback that settles the batch or sets the
 * next delay.
 */
#include "services/tracking_log.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "engine/http_client.h"
#include "services/event_catalogue.h"
#include "services/server_api.h"

namespace spider::services {

// startLeft_ reads options_, not the moved-from argument; that works because options_ is declared
// before it.
TrackingLog::TrackingLog(engine::HttpClient* http, Options options, const LocalDateTime& start)
    : trackingHelper(start), http_(http), options_(std::move(options)), startLeft_(options_.startSeconds) {
  if (!options_.nowMs)
    options_.nowMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  // Must come before the store is built, which is told whether a collector is in use. It also
  // keeps StartUpload, which dereferences http_, from running without a client.
  if (!http_) options_.collectorUrl.clear();
  // The local log is the analytics service of an offline game: usable at once.
  store_ = std::make_unique<EventStore>(options_.folder, !options_.collectorUrl.empty());
  analyticsReady = true;
  attributionReady = true;
  trackingHelper.tracking_uid = store_->InstallId();
}

TrackingLog::~TrackingLog() {
  *alive_ = false;
  // Whatever is unsent stays in the outbox for the next run.
  if (inflight_ && http_) http_->Cancel(inflight_);
}

bool TrackingLog::IsTimed(const std::string& name) {
  const CatalogueEvent* event = FindEvent(name);
  return event && event->timed;
}

void TrackingLog::LogEvent(const std::string& name, const EventParams& params) {
  if (IsTimed(name))
    SendEventWithInfo(name, params);
  else
    SendEvent(name, params);
}

void TrackingLog::SendEventWithInfo(const std::string& evt, EventParams param) {
  if (!options_.enabled) return;
  // Added when the event is raised, so one that waits for start-up keeps its own play time; its
  // timestamp is taken later, in Record.
  trackingHelper.AppendInfo(param);
  SendEvent(evt, param);
}

void TrackingLog::SendEvent(const std::string& evt, const EventParams& param) {
  if (!options_.enabled || evt.empty()) return;
  // Before the start-up ends the events wait, in order.
  if (!doneInit || startFrame_) {
    waiting_.emplace_back(evt, param);
    return;
  }
  Record(evt, param);
}

void TrackingLog::Record(const std::string& name, const EventParams& params) {
  if (!analyticsReady) return;
  // Recorded all the same: the log shows what a new event should be called.
  if (!MatchesCatalogue(name, params)) LogWarning("analytics: '{}' is not in the catalogue in this form", name);
  store_->Append(name, params, options_.nowMs());
}

void TrackingLog::SetEnabled(bool enabled) {
  if (options_.enabled == enabled) return;
  options_.enabled = enabled;
  if (!enabled) {
    waiting_.clear();
    if (inflight_ && http_) http_->Cancel(inflight_);
    store_->ClearOutbox();
  }
}

void TrackingLog::Update(double dt) {
  trackingHelper.Update(dt);
  if (!doneInit) {
    // With 1.0 s to wait and frames of 0.25 s, the fourth call ends the wait and the fifth records
    // the events.
    startLeft_ -= dt;
    if (startLeft_ > 0) return;
    doneInit = true;
    startFrame_ = true;  // the waiting events go one frame after the start-up ends
    return;
  }
  if (startFrame_) {
    startFrame_ = false;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& [name, params] : waiting) Record(name, params);
  }
  if (options_.collectorUrl.empty() || !options_.enabled || inflight_) return;
  if (failures_ > 0) {
    waitLeft_ -= dt;
    if (waitLeft_ > 0) return;
  }
  sinceFlush_ += dt;
  const size_t pending = store_->Pending();
  if (pending == 0) {
    sinceFlush_ = 0;
    return;
  }
  // With failures_ above 0 the delay has just run out, so the retry goes at once, however few
  // events are pending.
  if (failures_ > 0 || pending >= options_.batchEvents || sinceFlush_ >= options_.flushSeconds) StartUpload();
}

void TrackingLog::StartUpload() {
  auto batch = store_->NextBatch(options_.batchEvents, options_.batchBytes);
  if (!batch) return;
  nlohmann::json events = nlohmann::json::array();
  for (const StoredEvent& e : batch->events) {
    nlohmann::json params = nlohmann::json::array();
    for (const auto& [k, v] : e.params) params.push_back({k, v});
    events.push_back({{"seq", e.seq}, {"time", e.time}, {"name", e.name}, {"params", params}});
  }
  const nlohmann::json body{{"installId", store_->InstallId()}, {"batchId", batch->id}, {"events", events}};
  ServerApi api(*http_, options_.collectorUrl);
  inflight_ = api.Call(
      "POST", "/v1/events", body, "",
      [this, alive = alive_, batch = std::move(*batch)](const ApiResult& r) {
        // The flag is shared with the destructor, so it can still be read after this object is
        // gone; the members cannot.
        if (!*alive) return;
        inflight_.reset();
        sinceFlush_ = 0;
        if (r.Ok() || !r.Retryable()) {
          // A refused batch would be refused again: it is dropped, not retried for ever.
          if (!r.Ok()) LogError("analytics: the collector refused batch {} ({}); dropped", batch.id, r.error);
          if (options_.enabled) store_->Accepted(batch);
          failures_ = 0;
          return;
        }
        ++failures_;
        // 2 s after the first failure, then 4, 8 and so on, up to 64 s from the sixth.
        waitLeft_ = static_cast<double>(1 << std::min(6, failures_));
      },
      options_.requestTimeoutSeconds);
}

}  // namespace spider::services
