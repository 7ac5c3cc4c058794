/*
 * Signs the player in with the game's server and shows or posts to the leaderboard, falling back
 * to a local guest when there is no server. Activate uses the stored sign-in or registers a new
 * player; both ways lead through CheckMe, and each attempt ends in Finish, which sets the public
 * state and tells the caller. A non-empty userID is what marks the player as signed in, and the
 * leaderboard calls depend on it. Answers arrive through callbacks, and Update must run each frame
 * for the board to open after a sign-in made from its popup.
 */
#include "services/game_services_manager.h"

#include "base/log.h"
#include "services/server_api.h"
#include "services/service_settings.h"

namespace spider::services {

GameServicesManager::GameServicesManager(engine::HttpClient* http, Options options, Ports ports)
    : http_(http), options_(std::move(options)), ports_(std::move(ports)), tokens_(options_.folder, options_.passPhrase) {
  // Without a client the address is emptied too, so an empty serverUrl is the one test for
  // offline, and the code past that test can dereference http_.
  if (!http_) options_.serverUrl.clear();
}

// Request callbacks hold their own share of this flag. An answer that comes after destruction
// reads false and returns before it touches a member.
GameServicesManager::~GameServicesManager() { *alive_ = false; }

// The parameter order is that of the "login" entry in the event catalogue.
void GameServicesManager::SendLogin(bool ok) {
  if (ports_.events) ports_.events->LogEvent("login", {{"action", ok ? "success" : "fail"}, {"platform", "android"}});
}

// CheckMe must have set userID, userName and token_ before a success gets here. The caller's
// callback runs before LoginSuccess is raised, and DoneInit becomes true on failure as well, so it
// means the attempt is over, not that it succeeded.
void GameServicesManager::Finish(bool ok, const std::string& error, const std::function<void(bool)>& callback) {
  mAuthenticating = false;
  if (ok) {
    Log("Authenticate - successful : {}", userID);
    if (callback) callback(true);
    LoginSuccess.Raise();
  } else {
    Log("Authenticate - false : {}", error);
    userName = "Guest";
    userID.clear();
    token_.clear();
    if (callback) callback(false);
  }
  SendLogin(ok);
  DoneInit = true;
}

void GameServicesManager::Activate(std::function<void(bool)> callback) {
  Log("Authenticate - Activate");
  if (isAuthenticated() || mAuthenticating) {
    Log(" Authenticate - Ignoring repeated call to Authenticate().");
    if (ports_.notify) {
      NotificationPopupData d;
      d.isClosable = true;
      d.title = "Popup_Login_repeated_title";
      d.text = isAuthenticated() ? "Popup_Login_repeated_text" : "Popup_Login_repeated_text1";
      d.isShowNoButton = false;
      d.noButton = "Popup_default_key";
      d.yesButton = "Popup_Login_repeated_yes_text";
      d.onYes = [callback] {
        if (callback) callback(true);
      };
      ports_.notify(d);
    }
    DoneInit = true;
    return;
  }
  mAuthenticating = true;
  if (options_.serverUrl.empty()) {
    // Offline, the callback runs before Activate returns, and a failed login is still reported.
    Finish(false, "no server address (offline)", callback);
    return;
  }
  // A stored sign-in is checked with fresh = false, which allows one new registration if the
  // server refuses it.
  if (auto stored = tokens_.Load())
    CheckMe(*stored, callback, false);
  else
    Register(callback);
}

void GameServicesManager::Register(const std::function<void(bool)>& callback) {
  std::string name = ports_.playerName ? ports_.playerName() : std::string();
  // A name over 32 bytes is replaced as a whole, not cut, so a multi-byte character is not split.
  if (name.empty() || name.size() > 32) name = "Player";
  ServerApi api(*http_, options_.serverUrl);
  api.Call("POST", "/v1/players", nlohmann::json{{"name", name}}, "",
           [this, alive = alive_, callback](const ApiResult& r) {
             if (!*alive) return;
             PlayerCredentials c;
             if (r.Ok() && r.body.is_object()) {
               c.playerId = r.body.value("playerId", std::string());
               c.token = r.body.value("token", std::string());
               c.name = r.body.value("name", std::string());
             }
             // The token has to start with the player's id and a dot: for id "p1", "p1.abc" passes
             // and "p2.abc" does not. The rfind from position 0 is a prefix test. An answer
             // without these fields leaves them empty and fails here as well.
             if (c.playerId.empty() || c.token.rfind(c.playerId + ".", 0) != 0) {
               Finish(false, r.Ok() ? "the server's answer was not a player" : r.error, callback);
               return;
             }
             // Saved before the check, so that if the check fails for want of a connection, the
             // next Activate can load this player and need not register another.
             tokens_.Save(c);
             CheckMe(c, callback, true);
           });
}

// Asks the server who the token belongs to and signs in only if the id matches. fresh says that
// the token was issued just now: a 401 then ends the attempt, where registering again could go
// round without end.
void GameServicesManager::CheckMe(PlayerCredentials c, const std::function<void(bool)>& callback, bool fresh) {
  ServerApi api(*http_, options_.serverUrl);
  api.Call("GET", "/v1/me", nullptr, c.token, [this, alive = alive_, c, callback, fresh](const ApiResult& r) {
    if (!*alive) return;
    if (r.Ok() && r.body.is_object() && r.body.value("playerId", std::string()) == c.playerId) {
      userID = c.playerId;
      userName = r.body.value("name", c.name);
      token_ = c.token;
      Finish(true, "", callback);
      return;
    }
    if (r.reached && r.status == 401 && !fresh) {
      // The server no longer knows this token (a reset server): this machine joins again.
      LogWarning("services: the stored sign-in was refused; registering again");
      tokens_.Clear();
      Register(callback);
      return;
    }
    Finish(false, r.error.empty() ? "the sign-in check failed" : r.error, callback);
  });
}

// The player stands alone at rank 1, both in the list and as the own entry; the score is 0 when no
// localScore is set.
LeaderboardPage GameServicesManager::LocalPage() const {
  LeaderboardPage page;
  LeaderboardEntry me{1, userID, userName, ports_.localScore ? ports_.localScore() : 0};
  page.entries.push_back(me);
  page.me = me;
  return page;
}

// The cases are tested in order: no server or board shows the local page, no network shows a
// popup, a signed-in player gets the board, and anyone else is asked to sign in first.
void GameServicesManager::ShowLeaderboard() {
  if (options_.serverUrl.empty() || options_.leaderboardId.empty()) {
    if (ports_.showBoard) ports_.showBoard(LocalPage());
    return;
  }
  auto notify = [this](const char* title, const char* text, const char* yes, bool showNo, const char* no, Action onYes) {
    if (!ports_.notify) return;
    NotificationPopupData d;
    d.isClosable = true;
    d.title = title;
    d.text = text;
    d.isShowNoButton = showNo;
    d.noButton = no;
    d.yesButton = yes;
    d.onYes = std::move(onYes);
    ports_.notify(d);
  };
  if (ports_.networkReachable && !ports_.networkReachable()) {
    notify("Popup_LeaderBoard_NoInternet_Title", "Popup_LeaderBoard_NoInternet_Text", "Popup_LeaderBoard_NoInternet_Yes",
           false, "Popup_default_key", nullptr);
    return;
  }
  if (isAuthenticated()) {
    FetchBoard();
    return;
  }
  Log("Leaderboard isAuthenticated: {}", isAuthenticated());
  notify("Popup_LeaderBoard_Login_Title", "Popup_LeaderBoard_Login_text_GG", "Popup_LeaderBoard_Login_Yes", true,
         "Popup_LeaderBoard_Login_No", [this, notify] {
           Activate([this, notify](bool ok) {
             if (ok) {
               // The board is fetched 0.2 s after the sign-in plus one frame, counted in Update,
               // not straight from the sign-in's callback.
               waits_.push_back({0.2, true, [this] { FetchBoard(); }});
             } else {
               notify("Popup_Login_fail_title", "Popup_Login_fail_text", "Popup_Login_fail_yes_text", false,
                      "Popup_default_key", nullptr);
             }
           });
         });
}

// One malformed entry refuses the whole page. The own entry may be missing; when present it brings
// only rank and score, and FetchBoard fills in the id and name of the signed-in player.
std::optional<LeaderboardPage> ParseLeaderboard(const nlohmann::json& body) {
  if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) return std::nullopt;
  LeaderboardPage page;
  page.online = true;
  try {
    for (const auto& e : body["entries"])
      page.entries.push_back({e.at("rank").get<int64_t>(), e.at("playerId").get<std::string>(),
                              e.at("name").get<std::string>(), e.at("score").get<int64_t>()});
    if (body.contains("me") && body["me"].is_object())
      page.me = LeaderboardEntry{body["me"].at("rank").get<int64_t>(), "", "", body["me"].at("score").get<int64_t>()};
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return page;
}

void GameServicesManager::FetchBoard() {
  ServerApi api(*http_, options_.serverUrl);
  api.Call("GET", "/v1/leaderboard/" + UrlEscape(options_.leaderboardId) + "?limit=" + std::to_string(options_.boardLimit),
           nullptr, token_, [this, alive = alive_](const ApiResult& r) {
             if (!*alive) return;
             // An unreachable server, an error status and an answer that does not parse all end in
             // the same popup.
             auto page = r.Ok() ? ParseLeaderboard(r.body) : std::nullopt;
             if (!page) {
               if (ports_.notify) {
                 NotificationPopupData d;
                 d.title = "Popup_LeaderBoard_NoInternet_Title";
                 d.text = "Popup_LeaderBoard_NoInternet_Text";
                 d.isShowNoButton = false;
                 d.noButton = "Popup_default_key";
                 d.yesButton = "Popup_LeaderBoard_NoInternet_Yes";
                 ports_.notify(d);
               }
               return;
             }
             if (page->me) {
               page->me->playerId = userID;
               page->me->name = userName;
             }
             if (ports_.showBoard) ports_.showBoard(*page);
           });
}

// Does nothing for a guest or without a board id. The outcome is only logged; a failed post is not
// repeated.
void GameServicesManager::PostLeaderboard(int64_t score) {
  if (!isAuthenticated() || options_.leaderboardId.empty()) return;
  ServerApi api(*http_, options_.serverUrl);
  api.Call("POST", "/v1/leaderboard/" + UrlEscape(options_.leaderboardId) + "/scores", nlohmann::json{{"score", score}},
           token_, [](const ApiResult& r) { Log("Leaderboard post : {}", r.Ok()); });
}

// Runs the waits that are over. With dt = 0.25 a wait of 0.2 s falls below zero in the first call,
// loses its frame flag in the second and runs in the third.
void GameServicesManager::Update(double dt) {
  for (size_t i = 0; i < waits_.size();) {
    Wait& w = waits_[i];
    if (w.left > 0) {
      w.left -= dt;
      ++i;
      continue;
    }
    if (w.frame) {  // one frame more after the wait
      w.frame = false;
      ++i;
      continue;
    }
    // Moved out and erased before the call, because the function may add a wait, and that can
    // reallocate the vector under w. The next wait slides into index i, so i stays as it is.
    auto fn = std::move(w.fn);
    waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(i));
    if (fn) fn();
  }
}

}  // namespace spider::services
