// The game with the real spider-server behind it: sign-in at start, the level posted as it
// rises, the online board, the cloud copy and the events.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/platform_services.h"
#include "app_fixture.h"
#include "profile/profile_model.h"
#include "services/game_services_manager.h"
#include "services/tracking_log.h"
#include "support/spider_server_process.h"

namespace spider::app::test {
namespace {

int64_t Count(const std::string& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  int64_t n = -1;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(handle);
  return n;
}

TEST_F(AppTest, WithTheServerTheGameSignsInPostsItsLevelAndSendsItsEvents) {
  testing::SpiderServerProcess server;
  ASSERT_TRUE(server.Start()) << server.Error();
  std::ofstream(folder / "services.conf") << "server_url = " << server.BaseUrl() << "\nleaderboard_id = level\n";
  SpiderGame& g = Start();
  // Frames with a little real time between them, so the transfers move.
  auto until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  auto& services = g.Services().GameServices();
  ASSERT_TRUE(until([&] { return services.DoneInit; }));
  ASSERT_TRUE(services.isAuthenticated());
  CloseNotices();
  // A level gained is posted.
  Vector3Int current, next;
  g.Profile().AddExpUser(100000, current, next);
  const int32_t level = g.Profile().levelUser;
  ASSERT_TRUE(until([&] {
    return Count(server.Db(), "SELECT COUNT(*) FROM scores WHERE score = " + std::to_string(level)) == 1;
  }));
  g.Services().ShowLeaderboard();
  ASSERT_TRUE(until([&] {
    auto* top = g.Popups().GetPopupOnTopStack();
    return top && top->popupType == PopupType::Popup_Leaderboard;
  }));
  Step(20);
  SaveFrame("leaderboard_online_en_portrait");
  // The cloud copy was written at the sign-in.
  EXPECT_TRUE(until([&] { return Count(server.Db(), "SELECT COUNT(*) FROM tree_documents") >= 1; }));
  // The events reach the collector, the sign-in's among them.
  ASSERT_TRUE(until([&] { return g.Services().Tracking().Settled(); }));
  EXPECT_GE(Count(server.Db(), "SELECT COUNT(*) FROM events WHERE name = 'login'"), 1);
}

}  // namespace
}  // namespace spider::app::test
