// Load on one spider-server process: simulated players sign up, then for a bounded time sign
// in, send analytics batches (some twice), post scores and read and write their cloud copy.
// Reports requests per second and latency, and checks that no event was lost or doubled and
// that no answer was a 5xx. Then the server is killed with SIGKILL under load and restarted:
// everything it had answered must still be there. Exit status 1 when a check fails.
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage.h"
#include "support/postgres_cluster.h"
#include "support/spider_server_process.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using spider::testing::PostgresCluster;
using spider::testing::SpiderServerProcess;

// One analytics batch as sent: its events carry the numbers firstSeq to firstSeq + events - 1.
// Until acked is set, the sender can't know whether the server stored it.
struct Batch {
  std::string id;
  int events = 0;
  int64_t firstSeq = 0;
  bool acked = false;
};

// What one player sent and what the server confirmed. Only the client thread that owns the player
// touches it during a run, so there are no locks. The checks later compare these fields with the
// database, so a field ending in Acked may change only on a correct answer.
struct SimPlayer {
  std::string id, token, installId;
  int64_t nextSeq = 0;
  std::vector<Batch> batches;
  int64_t treeAcked = 0, treeTried = 0;  // versions of the cloud copy
  int64_t bestAcked = 0, nextScore = 0;
};

// Each client thread fills its own tally, and they are merged after the join. A request without an
// answer counts in noAnswer alone, not in requests or the latencies.
struct Tally {
  std::vector<double> latenciesMs;
  int64_t requests = 0, serverErrors = 0, noAnswer = 0, wrongAnswers = 0;
  // The samples themselves are joined, since percentiles of single clients can't be combined into
  // one for all.
  void Merge(const Tally& o) {
    latenciesMs.insert(latenciesMs.end(), o.latenciesMs.begin(), o.latenciesMs.end());
    requests += o.requests;
    serverErrors += o.serverErrors;
    noAnswer += o.noAnswer;
    wrongAnswers += o.wrongAnswers;
  }
};

// Keeps a reference to the players, so their progress carries over from the steady run to the
// crash run. The vector must not be resized while a run is going.
class Load {
 public:
  // Needs at least as many players as clients, because client c starts at player c.
  Load(std::vector<SimPlayer>& players, int clients) : players_(players), clients_(clients) {}

  // Runs the clients until the time is up or stop is set; each client owns every clients-th
  // player, so one player's requests never overlap.
  Tally Run(const std::string& host, int port, double seconds, std::atomic<bool>& stop) {
    // Sized before the first thread starts, so the reference each client holds to its tally stays
    // valid.
    std::vector<Tally> tallies(clients_);
    std::vector<std::thread> threads;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < clients_; ++c)
      threads.emplace_back([&, c] { Client(c, host, port, end, stop, tallies[c]); });
    for (auto& t : threads) t.join();
    Tally all;
    for (auto& t : tallies) all.Merge(t);
    return all;
  }

 private:
  // Sends one request at a time for its players in turn, and judges each answer by what that
  // player has already been told.
  void Client(int c, const std::string& host, int port, Clock::time_point end, std::atomic<bool>& stop, Tally& tally) {
    httplib::Client http(host, port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);  // as the game's libcurl does; else Nagle holds each body back
    http.set_connection_timeout(5);
    http.set_read_timeout(30);
    // A fixed seed per client gives it the same series of random numbers in every run, though how
    // far it gets depends on the server's speed.
    std::mt19937 random(1234 + c);
    size_t next = static_cast<size_t>(c);
    while (Clock::now() < end && !stop) {
      auto& p = players_[next];
      // Moves on before the request, so an early continue can't keep the client on one player.
      // With 32 clients and 500 players, client 3 takes players 3, 35 and so on to 483; 515 is
      // past the end, so it returns to 3.
      next += static_cast<size_t>(clients_);
      if (next >= players_.size()) next = static_cast<size_t>(c);
      // The ranges below set the mix: 35 percent event batches, 20 scores, 20 cloud writes, 15
      // cloud reads, 5 leaderboard reads and 5 reads of the player's own record.
      const int op = static_cast<int>(random() % 100);
      const httplib::Headers auth = {{"Authorization", "Bearer " + p.token}};
      const auto start = Clock::now();
      std::optional<httplib::Result> r;
      std::function<bool(const json&)> check;  // is the answer right? (and record what it acknowledged)
      if (op < 35) {
        // A batch of 1 to 10 events; one in ten sends the player's previous batch again.
        const bool resend = op < 4 && !p.batches.empty() && p.batches.back().acked;
        // Only a confirmed batch is sent again here, because only then must the answer say
        // duplicate. An unconfirmed one might or might not be stored, so neither answer could be
        // called wrong.
        Batch b;
        if (resend) {
          b = p.batches.back();
        } else {
          // Ids count up per player (b0, b1, ...) and the sequence numbers continue without a gap:
          // after a first batch of 4 events, numbered 0 to 3, the next starts at 4. The batch is
          // recorded before it is sent, so one whose answer never comes can still be checked and
          // sent again.
          b.id = "b" + std::to_string(p.batches.size());
          b.events = 1 + static_cast<int>(random() % 10);
          b.firstSeq = p.nextSeq;
          p.nextSeq += b.events;
          p.batches.push_back(b);
        }
        // The events follow from the batch's fields alone, so sending it again gives the same
        // body.
        json events = json::array();
        for (int i = 0; i < b.events; ++i)
          events.push_back({{"seq", b.firstSeq + i},
                            {"time", 1767225600000 + b.firstSeq + i},
                            {"name", "ui_action_gameplay"},
                            {"params", json::array({json::array({"action_gameplay", "hint"}), json::array({"session_time", std::to_string(i)})})}});
        const json body = {{"installId", p.installId}, {"batchId", b.id}, {"events", events}};
        r.emplace(http.Post("/v1/events", auth, body.dump(), "application/json"));
        // The batch is captured by value and the player by reference, so that a right answer can
        // mark the player's record. The new batch is still the last one, since nobody else adds to
        // this player.
        check = [&p, resend, b](const json& a) {
          if (resend) return a["duplicate"] == true;
          if (a["duplicate"] != false || a["accepted"] != b.events) return false;
          p.batches.back().acked = true;
          return true;
        };
      } else if (op < 55) {
        // Scores grow by 1 to 5 each time, so every post beats all before it and the answer's best
        // must equal the score just sent.
        p.nextScore += 1 + static_cast<int64_t>(random() % 5);
        const int64_t score = p.nextScore;
        r.emplace(http.Post("/v1/leaderboard/level/scores", auth, json{{"score", score}}.dump(), "application/json"));
        check = [&p, score](const json& a) {
          if (a["best"] != score || a["rank"].get<int64_t>() < 1) return false;
          p.bestAcked = score;
          return true;
        };
      } else if (op < 75) {
        // Counted as tried before the request goes out: if the server dies before answering, the
        // stored copy may rightly hold either this version or the last confirmed one.
        const int64_t version = ++p.treeTried;
        // The version travels in exp, where reads find it again; trophy and lv are derived from
        // it. Version 57 gives trophy 7, lv 6 and exp 57. The inner object is dumped to a string,
        // so readers must parse twice.
        const json copy = {{"data", json{{"trophy", version % 50}, {"lv", 1 + version / 10}, {"exp", version}}.dump()}};
        r.emplace(http.Patch("/v1/tree", auth, json{{"/up1/" + p.id, copy}}.dump(), "application/json"));
        check = [&p, version](const json& a) {
          if (a != json::object()) return false;
          p.treeAcked = version;
          return true;
        };
      } else if (op < 90) {
        r.emplace(http.Get(("/v1/tree/up1/" + p.id).c_str(), auth));
        // A read must return exactly the last confirmed write, or null before the first. That
        // holds because a player's requests follow one another and never run side by side.
        const int64_t acked = p.treeAcked;
        check = [acked](const json& a) {
          if (acked == 0) return a.is_null();
          return a.is_object() && json::parse(a["data"].get<std::string>())["exp"] == acked;
        };
      } else if (op < 95) {
        r.emplace(http.Get("/v1/leaderboard/level?limit=20", auth));
        check = [](const json& a) { return a["entries"].is_array() && a["entries"].size() <= 20; };
      } else {
        r.emplace(http.Get("/v1/me", auth));
        const std::string id = p.id;
        check = [id](const json& a) { return a["playerId"] == id; };
      }
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      // Expected in the crash run once the server is killed; in the steady run a single one fails
      // the checks.
      if (!*r) {
        ++tally.noAnswer;
        continue;
      }
      ++tally.requests;
      tally.latenciesMs.push_back(ms);
      // An answer of this kind counts as a request and has a latency, but it skips the check, so
      // nothing is recorded as confirmed.
      if ((*r)->status >= 500) {
        ++tally.serverErrors;
        continue;
      }
      // Parsing reports a bad body through its result instead of throwing. The check runs only for
      // status 200, because it also records what was acknowledged.
      const auto answer = json::parse((*r)->body, nullptr, false);
      if ((*r)->status != 200 || !check(answer)) ++tally.wrongAnswers;
    }
  }

  std::vector<SimPlayer>& players_;
  int clients_;
};

double Percentile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
  return v[at];
}

// Compares what the database holds with what the players were told. Batches whose answer
// never came may be there whole or not at all, never in part.
struct EventCheck {
  // Stored, acked, lost, doubled and outOfOrder count events, while partial counts batches.
  int64_t stored = 0, acked = 0, lost = 0, doubled = 0, partial = 0, outOfOrder = 0;
};
EventCheck CheckEvents(spider::server::Storage& storage, const std::vector<SimPlayer>& players) {
  EventCheck c;
  for (const auto& p : players) {
    const auto events = storage.EventsOf(p.installId);
    c.stored += static_cast<int64_t>(events.size());
    std::map<std::string, int> perBatch;
    std::set<int64_t> seqs;
    // Starts below the first sequence number, 0, so a player's first event is in order.
    int64_t last = -1;
    for (const auto& e : events) {
      ++perBatch[e.batchId];
      // A number seen before counts as doubled. If the repeat comes directly after the first, as
      // in 5, 5, it is out of order too, because the next line asks for strictly rising numbers.
      if (!seqs.insert(e.seq).second) ++c.doubled;
      if (e.seq <= last) ++c.outOfOrder;
      last = e.seq;
    }
    for (const auto& b : p.batches) {
      const int n = perBatch.count(b.id) ? perBatch[b.id] : 0;
      // Only confirmed batches can lose events: of 8 confirmed with 5 stored, 3 are lost, and the
      // batch also counts as partial below. An unconfirmed batch with nothing stored is no loss.
      if (b.acked) {
        c.acked += b.events;
        if (n < b.events) c.lost += b.events - n;
      }
      if (n != 0 && n != b.events) ++c.partial;
    }
  }
  return c;
}

// Runs one server through sign-up, steady load, kill, restart and resending, with the same players
// throughout. An empty db leaves the choice of database to the server process, whose Db() then
// names it. Failed checks are gathered in ok so the later stages still report; a failed start or
// sign-up ends the run at once.
bool RunBackend(const std::string& name, const std::string& db, int players, int clients, int threads, double seconds,
                double crashAfter) {
  std::printf("\n== %s: %d players over %d connections, %d server threads, %.0f s ==\n", name.c_str(), players,
              clients, threads, seconds);
  SpiderServerProcess::Options options;
  options.db = db;
  options.args = {"--threads", std::to_string(threads)};
  SpiderServerProcess server(options);
  if (!server.Start()) {
    std::printf("the server did not start: %s\n", server.Error().c_str());
    return false;
  }

  // Sign-ups, spread over the clients.
  std::vector<SimPlayer> sims(static_cast<size_t>(players));
  {
    std::vector<std::thread> threadsUp;
    std::atomic<int> failed{0};
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c)
      threadsUp.emplace_back([&, c] {
        httplib::Client http(server.Host(), server.Port());
        // Each thread writes only its own stride of the vector, which already has its full size;
        // the failure count is the one thing they share, hence atomic.
        for (size_t i = static_cast<size_t>(c); i < sims.size(); i += static_cast<size_t>(clients)) {
          const auto t0 = Clock::now();
          auto r = http.Post("/v1/players", json{{"name", "Player " + std::to_string(i)}}.dump(), "application/json");
          if (!r || r->status != 201) {
            ++failed;
            std::printf("sign-up refused after %.3f s: %s %s\n", std::chrono::duration<double>(Clock::now() - t0).count(),
                        r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str(), r ? r->body.c_str() : "");
            continue;
          }
          const auto a = json::parse(r->body);
          sims[i].id = a["playerId"];
          sims[i].token = a["token"];
          sims[i].installId = "install-" + std::to_string(i);
        }
      });
    for (auto& t : threadsUp) t.join();
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sign-ups: %d in %.2f s (%.0f/s), %d failed\n", players, s, players / s, failed.load());
    // Every later request needs the id and token from sign-up, so one failure ends the run, with
    // the server's log printed.
    if (failed) {
      std::printf("%s\n", server.Log().c_str());
      return false;
    }
  }

  bool ok = true;
  Load load(sims, clients);
  std::atomic<bool> stop{false};
  auto steady = load.Run(server.Host(), server.Port(), seconds, stop);
  const double rps = static_cast<double>(steady.requests) / seconds;
  const double p50 = Percentile(steady.latenciesMs, 0.50), p99 = Percentile(steady.latenciesMs, 0.99);
  // Reads the same database directly, beside the server, so the check rests on what is stored and
  // not on what the server says. It is used again after the restart.
  auto storage = spider::server::OpenStorage({db.empty() ? server.Db() : db, 2, -1});
  const auto events = CheckEvents(*storage, sims);
  std::printf("steady: %lld requests, %.0f requests/s, p50 %.2f ms, p99 %.2f ms, 5xx %lld, no answer %lld, wrong %lld\n",
              static_cast<long long>(steady.requests), rps, p50, p99, static_cast<long long>(steady.serverErrors),
              static_cast<long long>(steady.noAnswer), static_cast<long long>(steady.wrongAnswers));
  std::printf("events: %lld acknowledged, %lld stored, %lld lost, %lld doubled, %lld out of order\n",
              static_cast<long long>(events.acked), static_cast<long long>(events.stored),
              static_cast<long long>(events.lost), static_cast<long long>(events.doubled),
              static_cast<long long>(events.outOfOrder));
  // With no answer missing, nothing can be in doubt, so the stored events must equal the
  // acknowledged ones exactly.
  ok = ok && steady.serverErrors == 0 && steady.noAnswer == 0 && steady.wrongAnswers == 0 && events.lost == 0 &&
       events.doubled == 0 && events.outOfOrder == 0 && events.acked == events.stored;

  // SIGKILL under load, then a restart on the same database.
  std::thread killer([&] {
    // The kill comes before stop is set, so the clients are still sending when the server dies.
    std::this_thread::sleep_for(std::chrono::duration<double>(crashAfter));
    server.Kill();
    stop = true;
  });
  // The extra 30 seconds are only an upper limit; the killer's stop flag normally ends this run.
  auto crash = load.Run(server.Host(), server.Port(), crashAfter + 30, stop);
  // Joined before the restart, so that the kill can't hit the new process.
  killer.join();
  if (!server.Start()) {
    std::printf("the server did not start again: %s\n", server.Error().c_str());
    return false;
  }
  // Taken before anything is sent again, so it shows what the crash itself left behind.
  const auto after = CheckEvents(*storage, sims);
  int64_t treeLost = 0, scoreLost = 0;
  httplib::Client http(server.Host(), server.Port());
  for (const auto& p : sims) {
    const httplib::Headers auth = {{"Authorization", "Bearer " + p.token}};
    auto tree = http.Get(("/v1/tree/up1/" + p.id).c_str(), auth);
    const auto t = tree ? json::parse(tree->body, nullptr, false) : json();
    // No copy reads as version 0, which is right only for a player without a confirmed write.
    const int64_t version = t.is_object() ? json::parse(t["data"].get<std::string>())["exp"].get<int64_t>() : 0;
    // Anything from the last confirmed to the last tried version is right. With 12 confirmed and
    // 13 tried, 12 and 13 pass, while 11 would be a lost write and 14 one never sent.
    if (version < p.treeAcked || version > p.treeTried) ++treeLost;
    auto board = http.Get("/v1/leaderboard/level?limit=1", auth);
    const auto b = board ? json::parse(board->body, nullptr, false) : json();
    const int64_t best = b.is_object() && b["me"].is_object() ? b["me"]["score"].get<int64_t>() : 0;
    // A higher score is fine: a post may have been stored without its answer arriving.
    if (best < p.bestAcked) ++scoreLost;
  }
  // The game sends unanswered batches again: afterwards every batch is there exactly once.
  int64_t resent = 0;
  for (auto& p : sims)
    for (auto& b : p.batches) {
      if (b.acked) continue;
      json events = json::array();
      for (int i = 0; i < b.events; ++i)
        events.push_back({{"seq", b.firstSeq + i}, {"time", 1767225600000 + b.firstSeq + i}, {"name", "ui_action_gameplay"},
                          {"params", json::array({json::array({"action_gameplay", "hint"}), json::array({"session_time", std::to_string(i)})})}});
      auto r = http.Post("/v1/events", {{"Authorization", "Bearer " + p.token}},
                         json{{"installId", p.installId}, {"batchId", b.id}, {"events", events}}.dump(), "application/json");
      // Status 200 is enough here. Whether the answer says duplicate is left open, since the batch
      // may have been stored just before the kill.
      if (r && r->status == 200) {
        b.acked = true;
        ++resent;
      }
    }
  const auto final = CheckEvents(*storage, sims);
  std::printf("crash: SIGKILL after %.1f s of load (%lld requests answered, %lld without an answer); after the restart: "
              "%lld acknowledged events lost, %lld batches in part, cloud copies behind what was answered %lld, "
              "best scores behind %lld; %lld unanswered batches sent again, then %lld lost, %lld doubled\n",
              crashAfter, static_cast<long long>(crash.requests), static_cast<long long>(crash.noAnswer),
              static_cast<long long>(after.lost), static_cast<long long>(after.partial),
              static_cast<long long>(treeLost), static_cast<long long>(scoreLost), static_cast<long long>(resent),
              static_cast<long long>(final.lost), static_cast<long long>(final.doubled));
  // Right after the crash, stored may exceed acknowledged by whole unanswered batches, so equality
  // is asked only of the final count, after the resending.
  ok = ok && after.lost == 0 && after.partial == 0 && after.doubled == 0 && treeLost == 0 && scoreLost == 0 &&
       final.lost == 0 && final.doubled == 0 && final.stored == final.acked;
  server.Stop();
  std::printf("%s: %s\n", name.c_str(), ok ? "all checks passed" : "CHECKS FAILED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  int players = 500, clients = 32, threads = 64;
  double crashAfter = 2;
  std::string backend = "both";
  CLI::App app{"Load on one spider-server process, on SQLite and on PostgreSQL, then a crash under load.", "server-load"};
  app.add_option("--seconds", seconds, "Length of the steady load (60 for the reported figures)")->capture_default_str();
  app.add_option("--players", players, "Simulated players")->capture_default_str();
  app.add_option("--clients", clients, "Connections the players' requests share")->capture_default_str();
  app.add_option("--server-threads", threads, "The server's --threads (at least --clients)")->capture_default_str();
  app.add_option("--crash-after", crashAfter, "Seconds of load before the SIGKILL")->capture_default_str();
  app.add_option("--backend", backend, "sqlite, postgresql or both")
      ->check(CLI::IsMember({"sqlite", "postgresql", "both"}))
      ->capture_default_str();
  // Returns from main by itself on a bad option or --help.
  CLI11_PARSE(app, argc, argv);

  bool ok = true;
  // The call stands before ok in the condition, so a backend always runs, even if an earlier one
  // failed.
  if (backend != "postgresql") ok = RunBackend("SQLite", "", players, clients, threads, seconds, crashAfter) && ok;
  if (backend != "sqlite") {
    // Lives to the end of this block, so the database outlasts the whole run on it.
    PostgresCluster cluster;
    PostgresCluster::Options options;
    options.fsync = true;  // answered writes are on disk, as in deployment
    // A non-empty variable selects a PostgreSQL that is already running; otherwise a cluster is
    // started here with the options above.
    if (const char* url = std::getenv("SPIDER_TEST_PG_URL"); url && *url)
      cluster.UseExisting(url);
    else if (!cluster.Start(options)) {
      std::printf("PostgreSQL did not start: %s\n", cluster.Error().c_str());
      return 1;
    }
    const auto db = cluster.CreateDatabase();
    // An empty name means no database was created. It must not reach RunBackend, which would take
    // it as the SQLite case and report that under PostgreSQL's name.
    ok = !db.empty() && RunBackend("PostgreSQL", db, players, clients, threads, seconds, crashAfter) && ok;
  }
  return ok ? 0 : 1;
}
