#pragma once

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace spider::server {

class Storage;

constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr size_t kMaxEventsBodyBytes = 512 * 1024;
constexpr size_t kMaxEventsPerBatch = 500;
constexpr size_t kMaxParamsPerEvent = 32;
constexpr size_t kMaxParamValueChars = 256;
constexpr int kMaxLeaderboardLimit = 100;

struct ApiContent {
  nlohmann::json remoteValues = nlohmann::json::object();
  nlohmann::json ads = {{"ads", nlohmann::json::array()}};
};

// The routes of the game's protocol (docs/server-api.md) over one storage. Handlers are
// called on the server's threads at once.
class Api {
 public:
  Api(Storage& storage, ApiContent content);
  void Install(httplib::Server& server);

  // Milliseconds since the epoch; tests may move it.
  std::function<int64_t()> nowMs;

 private:
  Storage& storage_;
  ApiContent content_;
  std::string remoteValuesText_;
  std::string adsText_;
};

}  // namespace spider::server
