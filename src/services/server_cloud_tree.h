#pragma once

#include <functional>
#include <string>

#include "profile/cloud_database_manager.h"

namespace spider::engine {
class HttpClient;
}

namespace spider::services {

// The cloud tree on the game's server (`GET /v1/tree/<path>`, `PATCH /v1/tree`), as the
// signed-in player.
class ServerCloudTree : public ICloudTree {
 public:
  ServerCloudTree(engine::HttpClient& http, std::string serverUrl, std::function<std::string()> token)
      : http_(http), url_(std::move(serverUrl)), token_(std::move(token)) {}
  void Read(const std::string& path, std::function<void(const ReadResult&)> done) override;
  void Update(const std::map<std::string, nlohmann::json>& values, std::function<void(bool)> done) override;

 private:
  engine::HttpClient& http_;
  std::string url_;
  std::function<std::string()> token_;
};

}  // namespace spider::services
