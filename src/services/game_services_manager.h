#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "core/ports.h"
#include <nlohmann/json.hpp>

#include "services/token_store.h"

namespace spider::engine {
class HttpClient;
}

namespace spider::services {

struct LeaderboardEntry {
  int64_t rank = 0;
  std::string playerId, name;
  int64_t score = 0;
};
struct LeaderboardPage {
  std::vector<LeaderboardEntry> entries;  // best first
  std::optional<LeaderboardEntry> me;     // the player's own rank and score
  bool online = false;                    // false: this machine's player only
};

// Sign-in with the game's server (a new player once, `POST /v1/players`, then `GET /v1/me`
// at each start), the leaderboard on which the level is posted, and its screen. With no
// server address, or no leaderboard id, the player is "Guest" and the board shows this
// machine's player alone.
class GameServicesManager {
 public:
  struct Ports {
    IEventSink* events = nullptr;
    std::function<void(const NotificationPopupData&)> notify;
    std::function<void(const LeaderboardPage&)> showBoard;
    std::function<bool()> networkReachable;         // unset: reachable
    std::function<std::string()> playerName;        // the name a new player registers with
    std::function<int64_t()> localScore;            // the offline board's score (the level)
  };
  struct Options {
    std::string serverUrl, leaderboardId;
    std::filesystem::path folder;  // where the sealed sign-in is kept
    std::string passPhrase;
    int32_t boardLimit = 10;
  };

  GameServicesManager(engine::HttpClient* http, Options options, Ports ports);
  ~GameServicesManager();

  void Activate(std::function<void(bool)> callback = nullptr);
  bool isAuthenticated() const { return !userID.empty(); }
  void ShowLeaderboard();
  void PostLeaderboard(int64_t score);
  // Once a frame: the short waits of the leaderboard's sign-in.
  void Update(double dt);

  // The signed-in player's token, for the other services of the same server.
  const std::string& Token() const { return token_; }
  bool Online() const { return !options_.serverUrl.empty(); }

  Signal<> LoginSuccess;
  std::string userID;
  std::string userName = "Guest";
  bool mAuthenticating = false;
  bool DoneInit = false;

 private:
  void Finish(bool ok, const std::string& error, const std::function<void(bool)>& callback);
  void CheckMe(PlayerCredentials c, const std::function<void(bool)>& callback, bool fresh);
  void Register(const std::function<void(bool)>& callback);
  void FetchBoard();
  LeaderboardPage LocalPage() const;
  void SendLogin(bool ok);

  engine::HttpClient* http_;
  Options options_;
  Ports ports_;
  TokenStore tokens_;
  std::string token_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  struct Wait {
    double left;
    bool frame;
    std::function<void()> fn;
  };
  std::vector<Wait> waits_;
};

// Parses a `GET /v1/leaderboard/<board>` answer; none when it is not one.
std::optional<LeaderboardPage> ParseLeaderboard(const nlohmann::json& body);

}  // namespace spider::services
