/*
 * Sends a JSON request and folds the outcome, be it a missing address, a transport error or a
 * status, into one ApiResult for the caller's callback. Call builds the request and attaches a
 * completion handler that parses the body, picks an error text, logs a failure and then runs done.
 * UrlEscape prepares the pieces callers put into a path.
 */
#include "services/server_api.h"

#include "base/json_input.h"
#include "base/log.h"
#include "engine/http_client.h"

namespace spider::services {

std::string UrlEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a byte above 0x7f could otherwise give a negative index into hex; byte 0xC3
  // becomes %C3.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::shared_ptr<engine::HttpTransfer> ServerApi::Call(const std::string& method, const std::string& path,
                                                      const nlohmann::json& body, const std::string& token, Done done,
                                                      double timeoutSeconds) {
  if (!Configured()) {
    ApiResult r;
    r.error = "no server address";
    // Here done runs before Call returns, and the null result means there is no transfer to hold.
    if (done) done(r);
    return nullptr;
  }
  engine::HttpRequest request;
  request.url = base_ + path;
  request.method = method;
  request.timeoutSeconds = timeoutSeconds;
  request.connectTimeoutSeconds = std::min(timeoutSeconds, 10.0);
  request.stallSeconds = std::min(timeoutSeconds, 10.0);
  request.maxBytes = 4u << 20;
  request.followRedirects = false;  // a redirect would carry the token elsewhere
  request.headers.push_back({"Accept", "application/json"});
  if (!body.is_null()) {
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = body.dump();
  }
  if (!token.empty()) request.headers.push_back({"Authorization", "Bearer " + token});
  auto transfer = http_.Send(std::move(request));
  // Captures no `this`, so the ServerApi may be gone when the answer comes.
  transfer->onComplete = [done = std::move(done), method, path](const engine::HttpTransfer& t) {
    ApiResult r;
    r.reached = t.Status() == engine::HttpStatus::Done;
    r.status = t.ResponseCode();
    if (r.reached) {
      // A body that is not JSON stays null and does not turn a 2xx status into a failure.
      if (auto parsed = ParseJsonInput(t.Body())) r.body = std::move(*parsed);
      if (!r.Ok()) r.error = r.body.is_object() && r.body.contains("error") && r.body["error"].is_string()
                                 ? r.body["error"].get<std::string>()
                                 : "status " + std::to_string(r.status);
    } else {
      r.error = t.Error().empty() ? "no answer" : t.Error();
    }
    if (!r.Ok()) Log("server: {} {} failed: {}", method, path.substr(0, path.find('?')), r.error);
    if (done) done(r);
  };
  return transfer;
}

}  // namespace spider::services
