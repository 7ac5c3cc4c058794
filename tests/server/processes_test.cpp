// The server as a process: stops, crashes and restarts, two processes on one database,
// the schema's steps.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <thread>

#include "migrations.h"
#include "server_fixture.h"

namespace spider::server::testing {
namespace {

// Runs the server as a separate process and checks what clients and a directly opened storage see
// across crashes, restarts, refused starts and simultaneous use. The parameterised cases begin
// with the fixture's running server and client, once per backend, while the plain ones start
// processes with options of their own. Requests go through Client, which reports status 0 when no
// answer comes; stored state is checked by opening the database beside the server. A Client takes
// host and port when it is built, so a case that restarts its server builds a new one before
// asking again.
class ServerProcessTest : public ServerTest {};

TEST_P(ServerProcessTest, WhatWasAnsweredSurvivesACrashAndARestart) {
  const auto p = client->SignUp("Ann");
  ASSERT_EQ(client->Patch({{"/up1/" + p.id, {{"data", R"({"trophy":1,"lv":2,"exp":3})"}}}}, p.token).status, 200);
  ASSERT_EQ(client->Post("/v1/leaderboard/level/scores", {{"score", 12}}, p.token).status, 200);
  // Kept in a variable because the identical batch is sent again after the restart, where it has
  // to be recognised as a duplicate.
  const json batch = {{"installId", "i"}, {"batchId", "b"}, {"events", {{{"seq", 1}, {"time", 2}, {"name", "e"}}}}};
  ASSERT_EQ(client->Post("/v1/events", batch).body["accepted"], 1);

  // All four writes have been answered by now, so whatever is missing after the restart was
  // acknowledged without being durable.
  server->Kill();
  ASSERT_TRUE(server->Start()) << server->Error();
  Client again(*server);
  EXPECT_EQ(again.Get("/v1/me", p.token).status, 200);
  // The value was written as a JSON string that happens to hold JSON text, so it must come back as
  // that same string, not as a parsed object.
  EXPECT_EQ(again.Get("/v1/tree/up1/" + p.id + "/data", p.token).body, R"({"trophy":1,"lv":2,"exp":3})");
  EXPECT_EQ(again.Get("/v1/leaderboard/level", p.token).body["me"], (json{{"rank", 1}, {"score", 12}}));
  EXPECT_EQ(again.Post("/v1/events", batch).body["duplicate"], true);
}

TEST_P(ServerProcessTest, SigtermStopsCleanlyAndARestartMigratesNothing) {
  const auto p = client->SignUp("Ann");
  EXPECT_TRUE(server->Stop());
  EXPECT_EQ(server->ExitStatus(), 0);
  // Client leaves the status at 0 when the connection fails, which is what makes it false here.
  EXPECT_FALSE(Client(*server).Get("/health").status);  // nobody listens any more
  ASSERT_TRUE(server->Start()) << server->Error();
  EXPECT_EQ(Client(*server).Get("/v1/me", p.token).status, 200);
  EXPECT_EQ(OpenSameDatabase()->SchemaVersion(), LatestSchemaVersion());
}

TEST_P(ServerProcessTest, AnOlderSchemaIsBroughtUpToDateKeepingItsRows) {
  // A database as the first release left it, with a player and a score in it.
  const auto url = GetParam() == Db::Sqlite ? server->TempDir() + "/old.db" : NewDatabase(Db::Postgres);
  {
    // The third value is the schema step to stop at: 1 leaves the database at version 1, while the
    // -1 used below goes on to the latest. The block closes this storage before the next one opens
    // the same database.
    auto old = OpenStorage({url, 1, 1});
    EXPECT_EQ(old->SchemaVersion(), 1);
    ASSERT_TRUE(old->CreatePlayer({"p" + std::string(24, 'a'), "Old", std::string(64, '0')}, 1));
    old->PostScore("level", "p" + std::string(24, 'a'), 4, 1);
  }
  for (int run = 0; run < 2; ++run) {  // the second start has nothing left to do
    auto now = OpenStorage({url, 1, -1});
    EXPECT_EQ(now->SchemaVersion(), LatestSchemaVersion());
    EXPECT_EQ(now->FindPlayer("p" + std::string(24, 'a'))->name, "Old");
    EXPECT_EQ(now->ReadLeaderboard("level", 10, "").entries.size(), 1u);
  }
}

TEST_P(ServerProcessTest, TwoServersStartingAtOnceOnOneFreshDatabaseBothServeIt) {
  server->Stop();
  // NewDatabase returns an empty string for Sqlite, which would not name one file for both
  // servers, so the shared path is spelled out here.
  const std::string db = GetParam() == Db::Sqlite ? server->TempDir() + "/shared.db" : NewDatabase(Db::Postgres);
  SpiderServerProcess::Options options;
  options.db = db;
  SpiderServerProcess a(options), b(options);
  // Both are launched before either is waited for, so that their startups can overlap on the empty
  // database. Waiting for the first in between would let it finish the schema alone.
  ASSERT_TRUE(a.Launch() && b.Launch());
  ASSERT_TRUE(a.WaitForPort()) << a.Error() << a.Log();
  ASSERT_TRUE(b.WaitForPort()) << b.Error() << b.Log();
  Client ca(a), cb(b);
  const auto p = ca.SignUp("Ann");
  // The token came from the first server, so the second can know it only through the shared
  // database.
  EXPECT_EQ(cb.Get("/v1/me", p.token).status, 200);
  EXPECT_EQ(OpenStorage({db, 1, -1})->SchemaVersion(), LatestSchemaVersion());
}

INSTANTIATE_TEST_SUITE_P(Db, ServerProcessTest, ::testing::Values(Db::Sqlite, Db::Postgres), DbName);

// Several stateless servers behind one PostgreSQL database, as deployed behind the proxy.
TEST(TwoServersOnePostgres, ShareEveryRecordAndStoreABatchOnceWhicheverGetsIt) {
  SpiderServerProcess::Options options;
  options.db = NewDatabase(Db::Postgres);
  // NewDatabase has already recorded the reason when it returns nothing; going on would leave the
  // servers without a common database.
  ASSERT_FALSE(options.db.empty());
  SpiderServerProcess a(options), b(options);
  ASSERT_TRUE(a.Start()) << a.Error();
  ASSERT_TRUE(b.Start()) << b.Error();
  Client ca(a), cb(b);
  const auto ann = ca.SignUp("Ann"), bob = cb.SignUp("Bob");

  EXPECT_EQ(cb.Get("/v1/me", ann.token).status, 200);
  EXPECT_EQ(ca.Post("/v1/leaderboard/level/scores", {{"score", 5}}, ann.token).body["rank"], 1);
  // Both players hold 5 points, so this fixes the order of ties: Ann posted first and keeps rank
  // 1, Bob gets rank 2.
  EXPECT_EQ(cb.Post("/v1/leaderboard/level/scores", {{"score", 5}}, bob.token).body["rank"], 2);
  EXPECT_EQ(cb.Get("/v1/leaderboard/level").body["entries"][0]["playerId"], ann.id);

  // Writes to one document through both servers at once: each member lands, none is lost.
  constexpr int kWrites = 40;
  // Each thread has its own Client, so no connection is shared. The prefixes keep the names apart:
  // a0 to a39 go through one server and b0 to b39 through the other.
  auto writer = [&](const SpiderServerProcess& s, const std::string& prefix) {
    Client c(s);
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(c.Patch({{"/up1/" + ann.id + "/" + prefix + std::to_string(i), i}}, ann.token).status, 200);
  };
  // The same batch sent to both servers at once is stored once.
  auto sender = [&](const SpiderServerProcess& s, int* duplicates) {
    // Both senders use the same ids, b0 to b39, under one installId. For each id one server stores
    // the batch and the other must answer duplicate; which one is a matter of timing.
    Client c(s);
    for (int i = 0; i < kWrites; ++i) {
      const json batch = {{"installId", "shared"}, {"batchId", "b" + std::to_string(i)},
                          {"events", {{{"seq", i}, {"time", 0}, {"name", "e"}}}}};
      const auto r = c.Post("/v1/events", batch);
      EXPECT_EQ(r.status, 200);
      if (r.body["duplicate"] == true) ++*duplicates;
    }
  };
  // One counter per sender needs no lock, and they are read only after the joins.
  int duplicatesA = 0, duplicatesB = 0;
  {
    std::thread t1(writer, std::cref(a), "a"), t2(writer, std::cref(b), "b");
    std::thread t3(sender, std::cref(a), &duplicatesA), t4(sender, std::cref(b), &duplicatesB);
    t1.join();
    t2.join();
    t3.join();
    t4.join();
  }
  const auto tree = ca.Get("/v1/tree/up1/" + ann.id, ann.token).body;
  EXPECT_EQ(tree.size(), 2u * kWrites);
  // Only the sum is predictable: 40 ids sent twice make 80 requests, 40 stored and 40 duplicates,
  // however the two servers share them.
  EXPECT_EQ(duplicatesA + duplicatesB, kWrites);
  const auto stored = OpenStorage({options.db, 1, -1})->EventsOf("shared");
  EXPECT_EQ(stored.size(), static_cast<size_t>(kWrites));
  EXPECT_TRUE(a.Stop());
  EXPECT_TRUE(b.Stop());
}

// A restart of PostgreSQL breaks every pooled connection: each fails its request once with 503
// (the game sends it again) and is made again on its next use; nothing else is refused.
TEST(TwoServersOnePostgres, AServerOutlivesARestartOfItsDatabase) {
  // A cluster of its own, because restarting the one shared by the test process would break the
  // connections of other tests' servers.
  PostgresCluster cluster;
  ASSERT_TRUE(cluster.Start()) << cluster.Error();
  SpiderServerProcess::Options options;
  options.db = cluster.CreateDatabase();
  constexpr int kPool = 3;
  options.args = {"--threads", std::to_string(kPool)};
  SpiderServerProcess s(options);
  ASSERT_TRUE(s.Start()) << s.Error();
  Client c(s);
  const auto p = c.SignUp("Ann");
  ASSERT_TRUE(cluster.Restart()) << cluster.Error();
  int refused = 0;
  // Nine posts for a pool of three: at most 3 may be refused, so at least 6 must succeed. The
  // scores climb from 0 to 8, so the last post has to be accepted for the final check to find 8.
  for (int i = 0; i < 3 * kPool; ++i) {
    const auto a = c.Post("/v1/leaderboard/level/scores", {{"score", i}}, p.token);
    if (a.status == 503) ++refused;
    else EXPECT_EQ(a.status, 200) << a.body;
  }
  EXPECT_LE(refused, kPool);
  EXPECT_EQ(c.Get("/health").status, 200);
  EXPECT_EQ(c.Get("/v1/leaderboard/level", p.token).body["me"]["score"], 3 * kPool - 1);
}

// Shipped steps only add: nothing an older server reads is taken away or renamed.
TEST(Migrations, AreNumberedInOrderAndOnlyAdd) {
  int expected = 1;
  for (const auto& m : Migrations()) {
    // Versions must run 1, 2, 3 and so on; a gap, a repeat or a swapped pair fails here.
    EXPECT_EQ(m.version, expected++);
    // The search below is case sensitive, so each dialect's text is copied and put in upper case
    // first.
    for (std::string sql : {std::string(m.sqlite), std::string(m.postgres)}) {
      std::transform(sql.begin(), sql.end(), sql.begin(), [](unsigned char ch) { return std::toupper(ch); });
      // The trailing spaces keep names such as UPDATED_AT from matching. It is a plain text
      // search, so a listed word inside an SQL comment or an ON UPDATE clause fails too.
      for (const char* word : {"DROP ", "DELETE ", "TRUNCATE ", "RENAME ", "ALTER COLUMN", "UPDATE "})
        EXPECT_EQ(sql.find(word), std::string::npos) << "step " << m.version << " holds " << word;
    }
  }
}

TEST(ServerStart, RefusesBadContentFilesAndAnUnreachableDatabase) {
  // Never started; it only lends its temp folder for the files.
  SpiderServerProcess probe;
  const std::string dir = probe.TempDir();
  {
    std::ofstream(dir + "/values.json") << R"({"interstitial_interval": 119})";
    std::ofstream(dir + "/ads.json") << R"({"ads": [{"id": "x", "kind": "popup"}]})";
  }
  struct Case {
    std::vector<std::string> args;
    std::string db;
    int status;
  };
  // Expected exit statuses: 2 when a content file is refused, 1 when the database cannot be
  // opened.
  const std::vector<Case> cases = {
      {{"--remote-config", dir + "/values.json"}, "", 2},
      {{"--ads", dir + "/ads.json"}, "", 2},
      {{"--remote-config", dir + "/missing.json"}, "", 2},
      {{}, dir + "/no/such/folder/x.db", 1},
      {{}, "postgresql:///nobody?host=" + dir + "&user=nobody&connect_timeout=2", 1},
  };
  for (const auto& c : cases) {
    SpiderServerProcess::Options options;
    options.args = c.args;
    options.db = c.db;
    SpiderServerProcess s(options);
    EXPECT_FALSE(s.Start());
    EXPECT_EQ(s.ExitStatus(), c.status) << s.Log();
    EXPECT_FALSE(s.Log().empty());
  }
}

// Many players connecting at the same moment (or a proxy filling its pool) are queued by the
// kernel while the server is busy, not dropped. The server is paused, so nothing is accepted
// while the connections are made.
TEST(ServerStart, ABurstOfNewConnectionsIsQueuedNotDropped) {
  SpiderServerProcess s;
  ASSERT_TRUE(s.Start()) << s.Error();
  ASSERT_EQ(kill(s.Pid(), SIGSTOP), 0);
  constexpr int kConnections = 64;
  std::vector<int> sockets;
  for (int i = 0; i < kConnections; ++i) {
    // Non-blocking, so connect returns at once and all 64 handshakes are under way before any is
    // waited for.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(s.Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    sockets.push_back(fd);
  }
  // A handshake the kernel completes shows as writable; a dropped one stays pending however
  // long we wait, since nothing is accepted meanwhile.
  std::vector<int> connected;
  for (int fd : sockets) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t n = sizeof error;
    // A failed connect also wakes poll, so SO_ERROR has to be read to tell it from a completed
    // one.
    if (poll(&p, 1, 3000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &n) == 0 && error == 0)
      connected.push_back(fd);
    else
      close(fd);
  }
  // Resumed only after every socket was judged, since an earlier resume would let the server
  // accept and hide a queue that is too short.
  kill(s.Pid(), SIGCONT);
  EXPECT_EQ(connected.size(), static_cast<size_t>(kConnections));
  const std::string request = "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  size_t answered = 0;
  for (int fd : connected) {
    // Back to blocking mode, so that recv waits for the answer, for at most the 10 seconds set
    // below.
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval t{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    // MSG_NOSIGNAL turns a connection closed by the server into an error return instead of a
    // SIGPIPE that would end the test process.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[64] = {};
      // The expected prefix is 12 characters long, so more than 12 bytes must arrive. One byte of
      // the buffer is held back to keep the text zero-terminated.
      if (recv(fd, buffer, sizeof buffer - 1, 0) > 12 && std::string(buffer).rfind("HTTP/1.1 200", 0) == 0) ++answered;
    }
    close(fd);
  }
  // Compared with the connections made, not with 64, so a dropped connection is not reported
  // twice.
  EXPECT_EQ(answered, connected.size());
}

TEST(ServerStart, ServesTheGivenRemoteValues) {
  SpiderServerProcess probe;
  const std::string file = probe.TempDir() + "/values.json";
  std::ofstream(file) << R"({"interstitial_interval": "30", "first_orientation": "1"})";
  SpiderServerProcess::Options options;
  options.args = {"--remote-config", file, "--threads", "2"};
  SpiderServerProcess s(options);
  ASSERT_TRUE(s.Start()) << s.Error();
  // The whole object is compared, so an added or missing value fails as well, and the numbers must
  // still be strings.
  EXPECT_EQ(Client(s).Get("/v1/remote-config").body, (json{{"interstitial_interval", "30"}, {"first_orientation", "1"}}));
}

}  // namespace
}  // namespace spider::server::testing
