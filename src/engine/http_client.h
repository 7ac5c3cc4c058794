#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spider::engine {

struct HttpWriteSink;

struct HttpRequest {
  std::string url;
  std::string method = "GET";  // GET, POST, PUT, PATCH, DELETE
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Every transfer is bounded in time and size, so a silent or endless server ends in Failed
  // (TimedOut or too large) and the caller falls back; 0 turns a time limit off.
  double timeoutSeconds = 30.0;  // the whole transfer
  double connectTimeoutSeconds = 10.0;
  double stallSeconds = 10.0;  // no byte received for this long
  // A response larger than this fails as soon as its declared length or the bytes received
  // say so, instead of filling memory.
  uint64_t maxBytes = 32ull << 20;
  bool followRedirects = true;
};

enum class HttpStatus { Running, Done, Failed, Cancelled };

// One transfer. Done means a response arrived (look at responseCode: a 404 is Done);
// Failed means no usable response (no connection, time-out, TLS failure, too large).
class HttpTransfer {
 public:
  HttpStatus Status() const { return status_; }
  bool IsDone() const { return status_ != HttpStatus::Running; }
  long ResponseCode() const { return responseCode_; }
  const std::string& Body() const { return body_; }
  const std::string& Error() const { return error_; }
  bool TimedOut() const { return timedOut_; }
  uint64_t BytesReceived() const { return received_; }
  // From Content-Length; 0 while unknown.
  uint64_t BytesTotal() const { return total_; }
  // 0..1; 0 while the total is unknown, 1 when done.
  float Progress() const;

  // Called on the frame loop: progress whenever bytes arrived in a step, completion once.
  std::function<void(const HttpTransfer&)> onProgress;
  std::function<void(const HttpTransfer&)> onComplete;

 private:
  friend class HttpClient;
  friend struct HttpWriteSink;
  HttpStatus status_ = HttpStatus::Running;
  long responseCode_ = 0;
  std::string body_;
  std::string error_;
  bool timedOut_ = false;
  uint64_t received_ = 0;
  uint64_t total_ = 0;
  uint64_t maxBytes_ = 0;
  bool tooLarge_ = false;
  bool cancelRequested_ = false;
  uint64_t reported_ = 0;
};

// HTTP and HTTPS on libcurl's multi interface. Step() runs once a frame and never blocks:
// transfers advance in the background of the frame loop and report back on it. TLS peers
// and host names are always verified; only http and https addresses are followed.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpTransfer> Send(HttpRequest request);
  std::shared_ptr<HttpTransfer> Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return Send(std::move(request));
  }
  // Ends the transfer as Cancelled on the next Step (or at once when not started); the
  // completion still runs, once.
  void Cancel(const std::shared_ptr<HttpTransfer>& transfer);
  void CancelAll();
  void Step();
  int Running() const { return static_cast<int>(active_.size()); }

  // Tests against a server on 127.0.0.1 bypass any proxy of the environment.
  bool noProxy = false;
  // Extra certificate authority file (tests with their own certificates); verification stays on.
  // Starts as $SPIDER_CA_FILE when that is set.
  static constexpr const char* kCaFileEnvironment = "SPIDER_CA_FILE";
  std::string caFile;

 private:
  struct Active;
  void Finish(Active& a, HttpStatus status, std::string error);

  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Active>> active_;
  std::vector<std::shared_ptr<HttpTransfer>> report_;
};

}  // namespace spider::engine
