/*
 * Gives each event a sequence number, appends it to a log on disk and, when an outbox is kept,
 * also queues it for the collector in memory and in a file. The queue in memory is the working
 * copy; the outbox and state.json serve to rebuild it when the store is constructed. Sending is a
 * cycle: NextBatch fixes a range of the oldest events under an id, repeated calls return the range
 * still in flight, and Accepted removes it and moves the accepted mark on. The queue is kept in
 * strictly ascending sequence order, and the accepted mark, the in-flight range and the trimming
 * all rely on that.
 */
#include "services/event_store.h"

#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "base/log.h"
#include "profile/atomic_file.h"

namespace spider::services {

namespace fs = std::filesystem;

namespace {
// The letter i and 24 characters from an alphabet of 32, 5 bits each, so 120 random bits. A change
// to the alphabet's length must also change the 32 below.
std::string RandomId() {
  static const char* alphabet = "abcdefghijklmnopqrstuvwxyz234567";
  std::random_device random;
  std::string id = "i";
  for (int i = 0; i < 24; ++i) id += alphabet[random() % 32];
  return id;
}

// The flush comes before the stream is tested, because a write that is still buffered would not
// have shown its failure yet.
bool AppendLine(const fs::path& file, const std::string& line) {
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line << '\n';
  out.flush();
  return static_cast<bool>(out);
}
}  // namespace

EventStore::EventStore(fs::path folder, bool keepOutbox) : folder_(std::move(folder)), keepOutbox_(keepOutbox) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) LogError("analytics: cannot make {}: {}", folder_.string(), ec.message());
  Load();
}

// Parameters are written as an array of [name, value] pairs, since a JSON object would not keep
// their order. Text that is not valid UTF-8 gets replacement characters; the default handler would
// throw on it.
std::string EventStore::ToJsonLine(const StoredEvent& e) {
  nlohmann::json params = nlohmann::json::array();
  for (const auto& [k, v] : e.params) params.push_back({k, v});
  return nlohmann::json{{"seq", e.seq}, {"time", e.time}, {"name", e.name}, {"params", params}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<StoredEvent> EventStore::FromJsonLine(const std::string& line) {
  auto j = ParseJsonInput(line);
  if (!j || !j->is_object()) return std::nullopt;
  try {
    StoredEvent e;
    e.seq = j->at("seq").get<int64_t>();
    e.time = j->at("time").get<int64_t>();
    e.name = j->at("name").get<std::string>();
    for (const auto& p : j->at("params")) e.params.emplace_back(p.at(0).get<std::string>(), p.at(1).get<std::string>());
    if (e.seq <= 0 || e.name.empty()) return std::nullopt;
    return e;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// Rebuilds the queue from the two files. The state is read first because its accepted mark decides
// which outbox lines still count.
void EventStore::Load() {
  if (auto text = ReadWholeFile(folder_ / "state.json")) {
    if (auto j = ParseJsonInput(*text); j && j->is_object()) {
      installId_ = j->value("installId", std::string());
      nextSeq_ = std::max<int64_t>(1, j->value("nextSeq", int64_t{1}));
      acceptedThrough_ = j->value("acceptedThrough", int64_t{0});
      if (j->contains("inflight") && (*j)["inflight"].is_object()) {
        inflightId_ = (*j)["inflight"].value("batchId", std::string());
        inflightLast_ = (*j)["inflight"].value("lastSeq", int64_t{0});
      }
    } else {
      LogWarning("analytics: state.json damaged; a new install id");
    }
  }
  if (installId_.empty()) {
    installId_ = RandomId();
    inflightId_.clear();
  }
  if (!keepOutbox_) return;
  if (auto text = ReadWholeFile(folder_ / "outbox.jsonl")) {
    std::istringstream lines(*text);
    std::string line;
    size_t bad = 0;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      auto e = FromJsonLine(line);
      // A line cut by a crash is the only damage an append can leave: skip it.
      if (!e) {
        ++bad;
        continue;
      }
      // Drops lines already accepted and any that do not rise, which keeps the queue ascending.
      // With acceptedThrough_ at 40, an outbox holding 38 to 45 yields 41 to 45.
      if (e->seq <= acceptedThrough_ || (!pending_.empty() && e->seq <= pending_.back().seq)) continue;
      pending_.push_back(std::move(*e));
    }
    if (bad) {
      LogWarning("analytics: {} unreadable line(s) in the outbox skipped", bad);
      // The next append must not continue a cut line.
      RewriteOutbox();
    }
  }
  // Append does not write state.json, so the stored nextSeq can lag behind the outbox. If the
  // state says 41 and the outbox ends at 57, numbering goes on at 58 and no queued number is given
  // twice.
  if (!pending_.empty()) nextSeq_ = std::max(nextSeq_, pending_.back().seq + 1);
  nextSeq_ = std::max(nextSeq_, acceptedThrough_ + 1);
  // A batch with none of its events left is forgotten. NextBatch takes the last event of an
  // in-flight batch without a test, so an id must not outlive its events.
  if (!inflightId_.empty() && (pending_.empty() || pending_.front().seq > inflightLast_)) inflightId_.clear();
  Bound();
  WriteState();
}

bool EventStore::WriteState() {
  nlohmann::json j{{"installId", installId_}, {"nextSeq", nextSeq_}, {"acceptedThrough", acceptedThrough_}};
  // With no batch in flight this is a JSON null, which Load passes over because it accepts an
  // object only.
  j["inflight"] = inflightId_.empty() ? nlohmann::json() : nlohmann::json{{"batchId", inflightId_}, {"lastSeq", inflightLast_}};
  std::string why;
  if (WriteFileAtomic(folder_ / "state.json", j.dump(), &why)) return true;
  LogError("analytics: cannot write state.json: {}", why);
  return false;
}

bool EventStore::RewriteOutbox() {
  std::string text;
  for (const auto& e : pending_) text += ToJsonLine(e) + '\n';
  std::string why;
  if (WriteFileAtomic(folder_ / "outbox.jsonl", text, &why)) return true;
  LogError("analytics: cannot write the outbox: {}", why);
  return false;
}

// With no batch in flight, event 5001 triggers a cut down to 4500, so 501 events go. In-flight
// events are at the front of the queue, so while a batch is out nothing is cut and the queue may
// grow past the limit until the batch is accepted.
void EventStore::Bound() {
  if (pending_.size() <= kMaxBacklog) return;
  // A tenth goes at once, so that a collector down for long costs one rewrite per few
  // hundred events, not one per event.
  size_t cut = 0;
  while (pending_.size() > kMaxBacklog - kMaxBacklog / 10) {
    // The batch being sent stays whole: the collector may have it already.
    if (!inflightId_.empty() && pending_.front().seq <= inflightLast_) break;
    pending_.pop_front();
    ++cut;
  }
  if (cut) {
    dropped_ += cut;
    LogWarning("analytics: backlog over {} events; the {} oldest unsent ones dropped", kMaxBacklog, cut);
    RewriteOutbox();
  }
}

// The number is used up and the event is queued even when a write fails, so it can still be sent
// during this run; the result tells only about the disk.
bool EventStore::Append(const std::string& name, const EventParams& params, int64_t timeMs) {
  StoredEvent e{nextSeq_++, timeMs, name, params};
  const std::string line = ToJsonLine(e);
  std::error_code ec;
  const fs::path log = folder_ / "events.jsonl";
  // The size is tested before the write, so the line that would pass the limit starts a new file.
  // The rename replaces an earlier events.1.jsonl.
  if (fs::exists(log, ec) && fs::file_size(log, ec) + line.size() > kLogBytes) fs::rename(log, folder_ / "events.1.jsonl", ec);
  bool ok = AppendLine(log, line);
  if (keepOutbox_) {
    // AppendLine stands left of the && so that the outbox is written even when the log failed.
    ok = AppendLine(folder_ / "outbox.jsonl", line) && ok;
    pending_.push_back(std::move(e));
    Bound();
  }
  if (!ok && !toldDiskError_) {
    toldDiskError_ = true;
    LogError("analytics: cannot write to {}", folder_.string());
  }
  return ok;
}

// The limits shape a new batch only; one in flight is returned with its old range whatever is
// passed. maxEvents must be at least 1, as the id is made from the first and last event.
std::optional<EventStore::Batch> EventStore::NextBatch(size_t maxEvents, size_t maxBytes) {
  if (pending_.empty()) return std::nullopt;
  Batch b;
  if (!inflightId_.empty()) {
    for (auto it = pending_.begin(); it != pending_.end() && it->seq <= inflightLast_; ++it) b.events.push_back(*it);
    b.id = inflightId_;
  } else {
    size_t bytes = 0;
    for (auto it = pending_.begin(); it != pending_.end() && b.events.size() < maxEvents; ++it) {
      const size_t size = ToJsonLine(*it).size() + 8;
      // The first event is taken whatever its size; otherwise one larger than maxBytes would block
      // the queue for good.
      if (!b.events.empty() && bytes + size > maxBytes) break;
      bytes += size;
      b.events.push_back(*it);
    }
    // Events 41 to 60 give the id "b41-60". The id and the range are saved before the batch is
    // returned, so a restart finds them again.
    b.id = "b" + std::to_string(b.events.front().seq) + "-" + std::to_string(b.events.back().seq);
    inflightId_ = b.id;
    inflightLast_ = b.events.back().seq;
    WriteState();
  }
  b.lastSeq = b.events.back().seq;
  return b;
}

void EventStore::Accepted(const Batch& batch) {
  while (!pending_.empty() && pending_.front().seq <= batch.lastSeq) pending_.pop_front();
  acceptedThrough_ = std::max(acceptedThrough_, batch.lastSeq);
  inflightId_.clear();
  inflightLast_ = 0;
  // The state is what counts: the outbox's accepted lines are skipped on load, so the file
  // is rewritten only now and then (or emptied), not after every batch.
  WriteState();
  // An empty queue rewrites the file at once, to nothing, and otherwise every tenth accepted batch
  // does.
  if (pending_.empty() || ++acceptedSinceRewrite_ >= kRewriteEvery) {
    acceptedSinceRewrite_ = 0;
    RewriteOutbox();
  }
}

void EventStore::ClearOutbox() {
  pending_.clear();
  inflightId_.clear();
  // Every number given so far counts as accepted, so if the file cannot be removed below, its
  // lines are still skipped at the next load.
  acceptedThrough_ = nextSeq_ - 1;
  WriteState();
  std::error_code ec;
  fs::remove(folder_ / "outbox.jsonl", ec);
}

}  // namespace spider::services
