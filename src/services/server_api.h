#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace spider::engine {
class HttpClient;
class HttpTransfer;
}  // namespace spider::engine

namespace spider::services {

struct ApiResult {
  bool reached = false;  // a response came back (any status)
  long status = 0;
  nlohmann::json body;   // null when the body was not JSON
  std::string error;     // transport error or the server's "error" text
  bool Ok() const { return reached && status >= 200 && status < 300; }
  // Worth asking again later: no answer, a time-out, or the server busy or failing.
  bool Retryable() const { return !reached || status == 408 || status == 429 || status >= 500; }
};

// JSON calls to the game's server over the frame-stepped HTTP client; nothing blocks. The
// bearer token goes only into the Authorization header and is never written to the log.
class ServerApi {
 public:
  ServerApi(engine::HttpClient& http, std::string baseUrl) : http_(http), base_(std::move(baseUrl)) {}
  bool Configured() const { return !base_.empty(); }
  const std::string& BaseUrl() const { return base_; }

  using Done = std::function<void(const ApiResult&)>;
  // path starts with '/'. body null: no body. The answer runs on the frame loop, once.
  std::shared_ptr<engine::HttpTransfer> Call(const std::string& method, const std::string& path,
                                             const nlohmann::json& body, const std::string& token, Done done,
                                             double timeoutSeconds = 15.0);

 private:
  engine::HttpClient& http_;
  std::string base_;
};

// A path segment or query value with everything but [A-Za-z0-9_-.~] escaped.
std::string UrlEscape(const std::string& text);

}  // namespace spider::services
