/*
 * Runs HTTP transfers on one libcurl multi handle, driven by a per-frame Step. Send checks a
 * request, sets up an easy handle and puts it in active_ together with everything curl points
 * into. Step then applies cancellations, lets curl work, settles results and stalls, frees
 * finished handles and finally runs the callbacks. The HttpTransfer is shared with the caller and
 * outlives its Active entry. Its status leaves Running through Finish, or directly in Send when
 * the request is refused.
 */
#include "engine/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "base/log.h"

namespace spider::engine {

// What one running transfer needs until its easy handle is cleaned up. It lives behind a
// unique_ptr, so the addresses given to curl (error buffer, body) stay valid when active_ grows or
// erases entries.
struct HttpClient::Active {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<HttpTransfer> transfer;
  HttpRequest request;
  char error[CURL_ERROR_SIZE] = {};
  // When the received count last changed, for the stall limit.
  std::chrono::steady_clock::time_point lastByte = std::chrono::steady_clock::now();
  uint64_t lastReceived = 0;
};

namespace {

// Rounds up so that a tiny positive limit does not become 0, which curl takes as no limit of the
// caller's. For example 0.0004 s is 0.4 ms and becomes 1.
long Milliseconds(double seconds) { return static_cast<long>(std::ceil(seconds * 1000)); }

// The static runs curl's global setup once per process, however many clients are made, and a
// failure is remembered as well.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

}  // namespace

// Write callback with access to the transfer's private fields.
struct HttpWriteSink {
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    if (t->cancelRequested_) return 0;  // aborts the transfer
    // A body of exactly maxBytes_ still passes. With a limit of 100 and 90 received, a chunk of 10
    // is kept, while one of 11 is dropped whole and ends the transfer. Curl reports that only as a
    // write error, so tooLarge_ tells Step the real reason.
    if (t->received_ + n > t->maxBytes_) {
      t->tooLarge_ = true;
      return 0;
    }
    t->body_.append(data, n);
    t->received_ += n;
    return n;
  }
};

// With 300 of 1200 bytes the result is 0.25. The cap holds it at 1 if more bytes arrive than were
// announced, and an unknown total gives 0 until the transfer is Done.
float HttpTransfer::Progress() const {
  if (status_ == HttpStatus::Done) return 1.0f;
  if (total_ == 0) return 0.0f;
  return static_cast<float>(std::min<double>(1.0, static_cast<double>(received_) / static_cast<double>(total_)));
}

HttpClient::HttpClient() {
  // A deployment whose servers use a private certificate authority names its file here.
  if (const char* ca = std::getenv(kCaFileEnvironment); ca && *ca) caFile = ca;
  if (CurlReady()) multi_ = curl_multi_init();
  if (!multi_) LogError("http: libcurl could not start");
}

HttpClient::~HttpClient() {
  // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
  // goes last. Entries exist only if multi_ was created, since Send refuses requests without it.
  for (auto& a : active_) {
    curl_multi_remove_handle(multi_, a->easy);
    curl_easy_cleanup(a->easy);
    curl_slist_free_all(a->headers);
  }
  active_.clear();
  if (multi_) curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpTransfer> HttpClient::Send(HttpRequest request) {
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->maxBytes_ = request.maxBytes;
  // A refused request comes back already Failed and never enters active_, so onComplete does not
  // run for it. Callers have to look at the status after Send.
  auto fail = [&](std::string why) {
    transfer->status_ = HttpStatus::Failed;
    transfer->error_ = std::move(why);
    LogWarning("http: {}", transfer->error_);
    return transfer;
  };
  if (!multi_) return fail("no HTTP client");
  const std::string& url = request.url;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return fail("only http and https addresses are allowed");
  static const char* kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD"};
  if (std::none_of(std::begin(kMethods), std::end(kMethods), [&](const char* m) { return request.method == m; }))
    return fail("unsupported method " + request.method);

  auto a = std::make_unique<Active>();
  // Moved before any option is set, because curl does not copy the POST body and reads it from
  // here during the transfer. The url reference above must not be used after this.
  a->request = std::move(request);
  a->transfer = transfer;
  CURL* easy = curl_easy_init();
  if (!easy) return fail("cannot create a transfer");
  a->easy = easy;
  const HttpRequest& r = a->request;
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  if (noProxy) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  if (r.timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(r.timeoutSeconds));
  if (r.connectTimeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(r.connectTimeoutSeconds));
  // A declared length over the limit is refused before any of the body arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpWriteSink::Write);
  // A raw pointer is enough: the Active entry shares ownership, so the transfer stays alive even
  // if the caller drops its copy.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->error);
  if (r.method == "HEAD") {
    // Without this curl would wait for a body that a HEAD response does not carry.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (r.method != "GET") {
    // POSTFIELDS makes curl send a body and CUSTOMREQUEST replaces the verb. The explicit size
    // lets a body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  }
  for (const auto& [name, value] : r.headers) {
    // A header made of outside text must not smuggle a second header line.
    if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      curl_easy_cleanup(easy);
      curl_slist_free_all(a->headers);
      return fail("invalid header " + name);
    }
    a->headers = curl_slist_append(a->headers, (name + ": " + value).c_str());
  }
  if (a->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, a->headers);
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    curl_slist_free_all(a->headers);
    return fail("cannot start the transfer");
  }
  active_.push_back(std::move(a));
  return transfer;
}

// Sets only a flag. The status stays Running until the next Step, so the completion runs from the
// frame loop and not inside this call. A finished transfer is left as it is.
void HttpClient::Cancel(const std::shared_ptr<HttpTransfer>& transfer) {
  if (transfer && transfer->status_ == HttpStatus::Running) transfer->cancelRequested_ = true;
}

void HttpClient::CancelAll() {
  for (auto& a : active_) a->transfer->cancelRequested_ = true;
}

// Records the result but frees nothing. It must run while the easy handle still exists, since the
// response code is read from it.
void HttpClient::Finish(Active& a, HttpStatus status, std::string error) {
  HttpTransfer& t = *a.transfer;
  curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &t.responseCode_);
  t.status_ = status;
  t.error_ = std::move(error);
}

void HttpClient::Step() {
  if (!multi_ || active_.empty()) return;
  // Cancellations first, so a cancelled transfer does no more work.
  for (auto& a : active_) {
    if (a->transfer->cancelRequested_ && a->transfer->status_ == HttpStatus::Running)
      Finish(*a, HttpStatus::Cancelled, "cancelled");
  }
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  CURLMsg* msg;
  int left = 0;
  while ((msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left))) {
    if (msg->msg != CURLMSG_DONE) continue;
    for (auto& a : active_) {
      // The status test keeps the first outcome: a transfer cancelled above stays Cancelled
      // whatever curl reports for it. Handles are not removed in this loop, because a message does
      // not survive the removal of its handle.
      if (a->easy != msg->easy_handle || a->transfer->status_ != HttpStatus::Running) continue;
      const CURLcode code = msg->data.result;
      if (code == CURLE_OK) {
        Finish(*a, HttpStatus::Done, {});
      } else if (a->transfer->tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        Finish(*a, HttpStatus::Failed, "response larger than the limit");
      } else if (a->transfer->cancelRequested_) {
        Finish(*a, HttpStatus::Cancelled, "cancelled");
      } else {
        a->transfer->timedOut_ = code == CURLE_OPERATION_TIMEDOUT;
        // The buffer holds curl's detailed text; when it is empty the general text for the code is
        // used.
        Finish(*a, HttpStatus::Failed, a->error[0] ? a->error : curl_easy_strerror(code));
      }
    }
  }
  // A server that stopped sending fails here; curl's own low-speed limit counts whole seconds.
  const auto now = std::chrono::steady_clock::now();
  for (auto& a : active_) {
    HttpTransfer& t = *a->transfer;
    if (t.status_ != HttpStatus::Running) continue;
    // Compares body bytes between steps. With a limit of 10 s and the last change seen at 3 s, the
    // first Step at 13 s or later fails the transfer. The clock starts when the entry is created,
    // so connecting counts as well.
    if (t.received_ != a->lastReceived) {
      a->lastReceived = t.received_;
      a->lastByte = now;
    } else if (a->request.stallSeconds > 0 &&
               std::chrono::duration<double>(now - a->lastByte).count() >= a->request.stallSeconds) {
      t.timedOut_ = true;
      Finish(*a, HttpStatus::Failed, fmt::format("no data for {} s", a->request.stallSeconds));
    }
  }
  // Progress and completions; callbacks may start or cancel transfers, so work on a copy.
  std::vector<std::shared_ptr<HttpTransfer>>& report = report_;
  report.clear();
  for (auto it = active_.begin(); it != active_.end();) {
    Active& a = **it;
    HttpTransfer& t = *a.transfer;
    curl_off_t length = -1;
    if (curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
      t.total_ = static_cast<uint64_t>(length);
    // Every transfer is reported, including those finished in this step. The shared pointer keeps
    // it alive after its Active entry is erased below.
    report.push_back(a.transfer);
    if (t.status_ != HttpStatus::Running) {
      curl_multi_remove_handle(static_cast<CURLM*>(multi_), a.easy);
      curl_easy_cleanup(a.easy);
      curl_slist_free_all(a.headers);
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
  // Finished entries have left active_ by now, so a callback may call Send or CancelAll freely. A
  // transfer started here gets its first work in the next Step.
  for (auto& t : report) {
    if (t->received_ != t->reported_ && t->onProgress) {
      t->reported_ = t->received_;
      t->onProgress(*t);
    }
    // Also counts bytes as reported when no onProgress is set, so one installed later hears only
    // of new data.
    t->reported_ = t->received_;
    if (t->status_ != HttpStatus::Running && t->onComplete) {
      // Taken out before the call so it cannot run twice and its captures are released afterwards,
      // even if they hold the transfer itself. The explicit nullptr is needed because a moved-from
      // std::function has no specified state.
      auto done = std::move(t->onComplete);
      t->onComplete = nullptr;
      done(*t);
    }
  }
  report.clear();
}

}  // namespace spider::engine
