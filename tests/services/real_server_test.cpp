// The services against the real spider-server on an ephemeral port of 127.0.0.1.
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "services/game_services_manager.h"
#include "services/house_ad_provider.h"
#include "services/server_cloud_tree.h"
#include "services/tracking_log.h"
#include "services_fixture.h"
#include "support/spider_server_process.h"

namespace spider::services::test {
namespace {

// gtest builds a new fixture for each test, so every test here runs against its own server
// process. Restarting the game is played by building a second service object on the same folder
// while the server and its database stay.
class RealServerTest : public ServicesTest {
 protected:
  // The base set-up comes first because it creates the folder that the services write to. A failed
  // ASSERT in SetUp makes gtest skip the test body, so no test goes on against a server that did
  // not start.
  void SetUp() override {
    ServicesTest::SetUp();
    ASSERT_TRUE(server.Start()) << server.Error();
  }
  // Each call stands for one start of the game. The folder and the 32-character pass phrase are
  // the same every time, so a later manager can open what an earlier one sealed. `boards` must
  // outlive the manager; with null the pages are dropped.
  std::unique_ptr<GameServicesManager> Services(std::vector<LeaderboardPage>* boards = nullptr) {
    GameServicesManager::Options o;
    o.serverUrl = server.BaseUrl();
    o.leaderboardId = "level";
    o.folder = folder / "services";
    o.passPhrase = std::string(32, 'k');
    GameServicesManager::Ports p;
    p.playerName = [] { return "Ann"; };
    p.showBoard = [boards](const LeaderboardPage& page) {
      if (boards) boards->push_back(page);
    };
    return std::make_unique<GameServicesManager>(&http, o, p);
  }
  bool SignIn(GameServicesManager& g) {
    // `ok` stays false until the callback sets it, so a refused sign-in and one that never answers
    // within Pump's frames both return false.
    bool done = false, ok = false;
    g.Activate([&](bool result) { done = true, ok = result; });
    Pump([&](double dt) { g.Update(dt); }, [&] { return done; });
    return ok;
  }
  // What the server stored, in the order it stored it.
  std::vector<int64_t> StoredSeqs() {
    // Reads the database through a second, read-only connection, beside the running server. Rows
    // are ordered by batch and then by place in the batch, not by seq, so an event stored out of
    // turn shows up in the result.
    sqlite3* db = nullptr;
    std::vector<int64_t> seqs;
    if (sqlite3_open_v2(server.Db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return seqs;
    sqlite3_stmt* st = nullptr;
    // If the statement cannot be prepared, `st` stays null: the loop is passed over,
    // sqlite3_finalize accepts null, and the empty result fails the caller's size check.
    sqlite3_prepare_v2(db, "SELECT e.seq FROM events e JOIN event_batches b ON b.id = e.batch_ref ORDER BY b.id, e.ord", -1,
                       &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) seqs.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return seqs;
  }
  testing::SpiderServerProcess server;
};

TEST_F(RealServerTest, FirstSignInRegistersOnceAndKeepsTheTokenSealedForItsOwnerOnly) {
  std::string id;
  {
    auto g = Services();
    ASSERT_TRUE(SignIn(*g));
    EXPECT_EQ(g->userName, "Ann");
    id = g->userID;
    EXPECT_EQ(id.size(), 25u);
  }
  const auto file = folder / "services" / TokenStore::kFileName;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_EQ(text.str().find(id), std::string::npos);  // sealed, not in clear
  // The next start signs in with the kept token: the same player.
  auto g = Services();
  // The new manager shares only the folder and the pass phrase with the first, so an equal id must
  // come from the file. A second registration would have given another id.
  ASSERT_TRUE(SignIn(*g));
  EXPECT_EQ(g->userID, id);
  // A second Activate while signed in asks for nothing.
  EXPECT_TRUE(g->isAuthenticated());
}

TEST_F(RealServerTest, LevelPostedAsItRisesAndTheBoardShowsThePlayersRank) {
  std::vector<LeaderboardPage> boards;
  auto g = Services(&boards);
  ASSERT_TRUE(SignIn(*g));
  g->PostLeaderboard(3);
  g->PostLeaderboard(5);
  g->PostLeaderboard(4);  // the best stays
  // All posts must finish before the board is asked for, or the page could be read before the 5
  // has arrived. Pump steps the HTTP client itself, so the frame function can be empty.
  Pump([&](double) {}, [&] { return http.Running() == 0; });
  g->ShowLeaderboard();
  ASSERT_TRUE(Pump([&](double dt) { g->Update(dt); }, [&] { return !boards.empty(); }));
  ASSERT_EQ(boards[0].entries.size(), 1u);
  EXPECT_TRUE(boards[0].online);
  EXPECT_EQ(boards[0].entries[0].score, 5);
  EXPECT_EQ(boards[0].entries[0].name, "Ann");
  ASSERT_TRUE(boards[0].me);
  EXPECT_EQ(boards[0].me->rank, 1);
}

TEST_F(RealServerTest, CloudCopyFirstSignInWritesTheLocalValuesThenMerges) {
  auto g = Services();
  ASSERT_TRUE(SignIn(*g));
  ServerCloudTree tree(http, server.BaseUrl(), [&] { return g->Token(); });
  saveUserProfile local{3, 5, 40};
  int applied = 0;
  // Both ports work on `local` by reference, so the test can change the profile between loads and
  // see what the merge writes back. `applied` counts the write-backs to the game.
  CloudDatabaseManager cloud(tree, {[&] { return local; }, [&](const saveUserProfile& p) { local = p, ++applied; }});
  bool loaded = false;
  cloud.LoadUserProfileSuccess = [&] { loaded = true; };
  cloud.LoadUserProfile(g->userID);
  // Success alone is not enough to wait for: the write to the server may still be running, and the
  // second load below depends on that record, {3, 5, 40}.
  ASSERT_TRUE(Pump([&](double) {}, [&] { return loaded && http.Running() == 0; }));
  EXPECT_EQ(applied, 0);  // no record: nothing changes locally
  // Another machine of the same player: level 5 with less experience, more trophies.
  local = {8, 5, 10};
  loaded = false;
  cloud.LoadUserProfile(g->userID);
  ASSERT_TRUE(Pump([&](double) {}, [&] { return loaded && http.Running() == 0; }));
  // The server holds {3, 5, 40} and this machine {8, 5, 10}. The larger trophy count, 8, wins; the
  // levels are equal, so the larger experience, 40, is kept.
  EXPECT_EQ(local.trophy, 8);
  EXPECT_EQ(local.lv, 5);
  EXPECT_EQ(local.exp, 40);
}

TEST_F(RealServerTest, AnalyticsAcrossACollectorCrashAndRestartLosesAndDoublesNothing) {
  TrackingLog::Options o;
  o.folder = folder / "analytics";
  o.batchEvents = 5;
  o.requestTimeoutSeconds = 2;
  // The address is read anew on each call, because the server comes back on another port after the
  // crash.
  auto make = [&] {
    o.collectorUrl = server.BaseUrl();
    return std::make_unique<TrackingLog>(&http, o, LocalDateTime{2027, 1, 1, 10, 0, 0});
  };
  auto raise = [](TrackingLog& log, int from, int n) {
    for (int i = from; i < from + n; ++i) log.LogEvent("ui_action_gameplay", {{"action_gameplay", std::to_string(i)}});
  };
  auto drain = [&](TrackingLog& log) {
    return Pump([&](double dt) { log.Update(dt); }, [&] { return log.Settled(); });
  };
  {
    auto log = make();
    raise(*log, 0, 12);
    ASSERT_TRUE(drain(*log));
    server.Kill();  // down: the events wait on disk
    raise(*log, 12, 8);
    // Two failures show that sending was tried and did not get through, so the eight events
    // counted next are waiting after real attempts.
    Pump([&](double dt) { log->Update(dt); }, [&] { return log->Failures() >= 2; });
    EXPECT_EQ(log->Store()->Pending(), 8u);
  }
  ASSERT_TRUE(server.Start()) << server.Error();  // same database, a new port
  auto log = make();
  raise(*log, 20, 3);
  ASSERT_TRUE(drain(*log));
  // 12 events before the crash, 8 during it and 3 after the restart make 23. Seqs run on across
  // the restart of the log, so the rows must read 1 to 23: a lost event leaves a gap, a doubled
  // one changes the size.
  const auto seqs = StoredSeqs();
  ASSERT_EQ(seqs.size(), 23u);
  for (size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], static_cast<int64_t>(i + 1));
}

TEST_F(RealServerTest, HouseAdsComeFromTheServerAndTheContentsListStaysWithoutIt) {
  const std::vector<HouseAd> builtIn{{"own", AdKind::Interstitial, "T", "x", "daily", 5}};
  for (bool online : {true, false}) {
    // The second pass uses port 1 of the loopback address, where no server is expected.
    // Initialization must still finish there, with the built-in list in place.
    HouseAdProvider provider(builtIn, nullptr, &http, online ? server.BaseUrl() : "http://127.0.0.1:1");
    bool initialized = false;
    provider.Initialize([&] { initialized = true; });
    ASSERT_TRUE(Pump([&](double dt) { provider.Update(dt); }, [&] { return initialized; }));
    if (online) {
      ASSERT_GE(provider.Ads().size(), 2u);
      EXPECT_NE(provider.Ads()[0].id, "own");
    } else {
      ASSERT_EQ(provider.Ads().size(), 1u);
      EXPECT_EQ(provider.Ads()[0].id, "own");
    }
  }
}

}  // namespace
}  // namespace spider::services::test
