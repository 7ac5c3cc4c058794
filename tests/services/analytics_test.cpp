// The analytics pipeline against a stand-in collector on 127.0.0.1: up, down, slow and
// restarted; nothing lost, nothing stored twice, the order kept.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/tracking_log.h"
#include "services_fixture.h"

namespace spider::services::test {
namespace {

// Stores batches once per (install, batch id), as the real collector does.
class StubCollector {
 public:
  StubCollector() {
    server_.Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
      auto body = nlohmann::json::parse(req.body);
      bool duplicate = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++requests_;
        const std::string key = body["installId"].get<std::string>() + "/" + body["batchId"].get<std::string>();
        duplicate = !batches_.insert(key).second;
        if (!duplicate)
          for (const auto& e : body["events"]) stored_.push_back({e["seq"].get<int64_t>(), e["name"].get<std::string>()});
      }
      // A slow collector: it has the batch, but answers only once the test lets it, after
      // the game stopped waiting (bounded, so a broken test cannot hang).
      for (int i = 0; i < 3000 && hold_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content(nlohmann::json{{"accepted", duplicate ? 0 : body["events"].size()}, {"duplicate", duplicate}}.dump(),
                      "application/json");
    });
    server_.set_keep_alive_timeout(1);  // a quick stop at the end of the test
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StubCollector() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::pair<int64_t, std::string>> Stored() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stored_;
  }
  int Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  std::atomic<bool> hold_{false};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::set<std::string> batches_;
  std::vector<std::pair<int64_t, std::string>> stored_;
  int requests_ = 0;
};

// An address that refuses every connection: a port bound without listening, held for the
// test, so nothing else can take it.
class DeadPort {
 public:
  DeadPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  ~DeadPort() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class AnalyticsTest : public ServicesTest {
 protected:
  std::unique_ptr<TrackingLog> Make(const std::string& url) {
    TrackingLog::Options o;
    o.folder = folder / "analytics";
    o.collectorUrl = url;
    o.batchEvents = 7;  // several batches for a few dozen events
    o.requestTimeoutSeconds = 0.5;
    int64_t clock = 1'700'000'000'000;
    o.nowMs = [clock]() mutable { return clock += 1000; };
    return std::make_unique<TrackingLog>(&http, o, LocalDateTime{2027, 1, 1, 14, 30, 0});
  }
  void Raise(TrackingLog& log, int from, int count) {
    for (int i = from; i < from + count; ++i) log.LogEvent("ui_action_gameplay", {{"action_gameplay", "n" + std::to_string(i)}});
  }
  bool Drain(TrackingLog& log) {
    return Pump([&](double dt) { log.Update(dt); }, [&] { return log.Settled(); });
  }
  // Every event once, in the order raised.
  static void ExpectAllOnceInOrder(const std::vector<std::pair<int64_t, std::string>>& stored, int count) {
    ASSERT_EQ(stored.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(stored[static_cast<size_t>(i)].first, i + 1) << "position " << i;
  }
};

TEST_F(AnalyticsTest, CollectorUpReceivesEveryEventOnceInOrder) {
  StubCollector collector;
  auto log = Make(collector.Url());
  Raise(*log, 0, 30);
  ASSERT_TRUE(Drain(*log));
  ExpectAllOnceInOrder(collector.Stored(), 30);
  // The local log has them all too.
  std::ifstream in(folder / "analytics" / "events.jsonl");
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 30);
}

TEST_F(AnalyticsTest, CollectorDownKeepsEventsOnDiskAndSendsThemAfterARestartOfTheGame) {
  {
    DeadPort dead;
    auto log = Make(dead.Url());
    Raise(*log, 0, 20);
    // Frames go on; the collector cannot be reached and the delay grows.
    Pump([&](double dt) { log->Update(dt); }, [&] { return log->Failures() >= 3; });
    EXPECT_GE(log->Failures(), 3);
    EXPECT_EQ(log->Store()->Pending(), 20u);
  }
  StubCollector collector;
  auto log = Make(collector.Url());
  Raise(*log, 20, 5);
  ASSERT_TRUE(Drain(*log));
  ExpectAllOnceInOrder(collector.Stored(), 25);
}

TEST_F(AnalyticsTest, SlowCollectorGetsTheSameBatchAgainAndStoresItOnce) {
  StubCollector collector;
  collector.hold_ = true;  // the first answer comes after the game's time-out
  auto log = Make(collector.Url());
  Raise(*log, 0, 21);
  ASSERT_TRUE(Pump([&](double dt) { log->Update(dt); }, [&] { return log->Failures() >= 1; }));
  collector.hold_ = false;
  ASSERT_TRUE(Drain(*log));
  EXPECT_GT(collector.Requests(), 3);  // the late batch was sent again
  ExpectAllOnceInOrder(collector.Stored(), 21);
}

TEST_F(AnalyticsTest, BatchInFlightWhenTheGameStopsIsResentUnderItsIdAfterTheRestart) {
  StubCollector collector;
  collector.hold_ = true;
  {
    auto log = Make(collector.Url());
    Raise(*log, 0, 7);
    // The batch reaches the collector, and the game ends before the answer.
    ASSERT_TRUE(Pump([&](double dt) { log->Update(dt); }, [&] { return collector.Requests() >= 1; }));
  }
  collector.hold_ = false;
  auto log = Make(collector.Url());
  Raise(*log, 7, 3);
  ASSERT_TRUE(Drain(*log));
  ExpectAllOnceInOrder(collector.Stored(), 10);
}

TEST_F(AnalyticsTest, EventsRaisedBeforeTheStartUpWaitAndTimedOnesCarryThePlayTime) {
  TrackingLog::Options o;
  o.folder = folder / "analytics";
  TrackingLog log(nullptr, o, LocalDateTime{2027, 1, 1, 23, 45, 0});
  log.LogEvent("gameplay_start", {{"time", "23"}, {"theme", "0"}});
  log.LogEvent("loyal_user", {});
  EXPECT_EQ(log.Store()->PendingEvents().size(), 0u);
  for (int i = 0; i < 6; ++i) log.Update(0.25);  // 1.5 s: the start-up and one frame
  std::ifstream in(folder / "analytics" / "events.jsonl");
  std::vector<StoredEvent> events;
  for (std::string line; std::getline(in, line);) events.push_back(*EventStore::FromJsonLine(line));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "gameplay_start");
  const EventParams expected{{"time", "23"}, {"theme", "0"}, {"session_time", "0"}, {"session_start_time", "00"}};
  EXPECT_EQ(events[0].params, expected);
  EXPECT_EQ(events[1].name, "loyal_user");
  EXPECT_TRUE(events[1].params.empty());
}

TEST_F(AnalyticsTest, OptOutRecordsNothingAndForgetsTheUnsent) {
  DeadPort dead;
  auto log = Make(dead.Url());
  Raise(*log, 0, 4);
  Pump([&](double dt) { log->Update(dt); }, [&] { return log->Store()->Pending() == 4; });
  log->SetEnabled(false);
  Raise(*log, 4, 4);
  EXPECT_EQ(log->Store()->Pending(), 0u);
  std::ifstream in(folder / "analytics" / "events.jsonl");
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 4);
}

TEST_F(AnalyticsTest, AcceptedEventsStayAcceptedAcrossARestartAndAnUnansweredBatchKeepsItsId) {
  std::string inflight;
  {
    EventStore store(folder / "c", true);
    for (int i = 0; i < 30; ++i) store.Append("e", {}, 0);
    for (int b = 0; b < 2; ++b) store.Accepted(*store.NextBatch(5, 1 << 20));
    inflight = store.NextBatch(5, 1 << 20)->id;  // sent, never answered
  }
  EventStore store(folder / "c", true);
  ASSERT_EQ(store.Pending(), 20u);
  EXPECT_EQ(store.PendingEvents().front().seq, 11);
  auto again = store.NextBatch(7, 1 << 20);  // a larger batch size now: the same batch all the same
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, inflight);
  EXPECT_EQ(again->events.size(), 5u);
}

TEST_F(AnalyticsTest, BacklogIsBoundedAndADamagedOutboxLineIsSkipped) {
  {
    EventStore store(folder / "a", true);
    const size_t raised = EventStore::kMaxBacklog + 10;
    for (size_t i = 0; i < raised; ++i) store.Append("e", {}, 0);
    EXPECT_LE(store.Pending(), EventStore::kMaxBacklog);
    EXPECT_GE(store.Pending(), EventStore::kMaxBacklog * 9 / 10);
    // The oldest went; the newest are kept, in order.
    EXPECT_EQ(store.PendingEvents().back().seq, static_cast<int64_t>(raised));
    EXPECT_EQ(store.PendingEvents().front().seq, static_cast<int64_t>(raised - store.Pending() + 1));
    EXPECT_EQ(store.Dropped(), raised - store.Pending());
  }
  {
    EventStore store(folder / "b", true);
    for (int i = 0; i < 3; ++i) store.Append("e", {}, 0);
  }
  std::ofstream(folder / "b" / "outbox.jsonl", std::ios::app) << "{\"seq\": 99999, \"na";  // cut by a crash
  {
    EventStore store(folder / "b", true);
    EXPECT_EQ(store.Pending(), 3u);
    store.Append("next", {}, 0);
  }
  // The event after the cut line is still there on the next start.
  EventStore store(folder / "b", true);
  ASSERT_EQ(store.Pending(), 4u);
  EXPECT_EQ(store.PendingEvents().back().name, "next");
  EXPECT_EQ(store.PendingEvents().back().seq, 4);
}

}  // namespace
}  // namespace spider::services::test
