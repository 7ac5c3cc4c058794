/*
 * Maps tree reads and writes onto ServerApi calls and turns each ApiResult into what the callbacks
 * expect. Both methods build a short-lived ServerApi and ask token_ anew per request, so a changed
 * token is used from the next call on. Without a token function the request goes out with no
 * Authorization header.
 */
#include "services/server_cloud_tree.h"

#include "services/server_api.h"

namespace spider::services {

void ServerCloudTree::Read(const std::string& path, std::function<void(const ReadResult&)> done) {
  std::string escaped;
  size_t start = 0;
  // Each segment escaped on its own; the slashes between them stay.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    escaped += UrlEscape(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    escaped += '/';
    start = slash + 1;
  }
  ServerApi(http_, url_).Call("GET", "/v1/tree/" + escaped, nullptr, token_ ? token_() : "",
                              [done = std::move(done)](const ApiResult& r) {
                                ReadResult out;
                                out.ok = r.Ok();
                                // ServerApi gives an error text when nothing was reached, so that
                                // ends the read too, with ok false.
                                out.finished = r.reached || !r.error.empty();
                                out.error = r.error;
                                if (r.Ok()) out.value = r.body;
                                if (done) done(out);
                              });
}

void ServerCloudTree::Update(const std::map<std::string, nlohmann::json>& values, std::function<void(bool)> done) {
  // Starts as an object so that an empty map is sent as {}; Call would take null as no body.
  nlohmann::json body = nlohmann::json::object();
  for (const auto& [path, value] : values) body[path] = value;
  ServerApi(http_, url_).Call("PATCH", "/v1/tree", body, token_ ? token_() : "", [done = std::move(done)](const ApiResult& r) {
    if (done) done(r.Ok());
  });
}

}  // namespace spider::services
