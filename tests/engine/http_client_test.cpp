#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/http_client.h"

namespace spider::engine {
namespace {

// A real server on 127.0.0.1 with an ephemeral port, serving a few fixed routes.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello there", "text/plain"); });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(200000, 'x'), "application/octet-stream");
    });
    // Answers only once the test ends: a time-out or a cancel always comes first, however
    // slowly the machine runs the client.
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content("late", "text/plain");
    });
    // Answers a few bytes, then goes silent until the test ends.
    server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("first", 5);
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
      });
    });
    // 200 MB declared, sent as long as the client reads.
    server.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(200'000'000, "application/octet-stream", [this](size_t, size_t length, httplib::DataSink& sink) {
        const std::string chunk(std::min<size_t>(length, 65536), 'x');
        return !stopping && sink.write(chunk.data(), chunk.size());
      });
    });
    // No declared length and no end.
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        const std::string chunk(65536, 'x');
        return !stopping && sink.write(chunk.data(), chunk.size());
      });
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Kind") + ":" + req.body, "text/plain");
    });
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    client->noProxy = true;
  }
  void TearDown() override {
    client.reset();  // closes kept-alive connections, so the server stops at once
    stopping = true;
    server.stop();
    if (thread.joinable()) thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Steps like the frame loop until the transfer ends. The server's threads run at the
  // machine's pace, so only a generous wall-clock guard ends a hang.
  void Pump(const std::shared_ptr<HttpTransfer>& t) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!t->IsDone()) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "the transfer did not end";
        return;
      }
      client->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  httplib::Server server;
  std::thread thread;
  std::atomic<bool> stopping{false};
  int port = 0;
  std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>();
};

TEST_F(HttpClientTest, DownloadsReportProgressBytesAndCompletionOnce) {
  auto t = client->Get(Url("/big"));
  int progressCalls = 0, completions = 0;
  uint64_t lastSeen = 0;
  t->onProgress = [&](const HttpTransfer& x) {
    ++progressCalls;
    EXPECT_GE(x.BytesReceived(), lastSeen);
    lastSeen = x.BytesReceived();
  };
  t->onComplete = [&](const HttpTransfer&) { ++completions; };
  Pump(t);
  // One more step after the end, to show that completion is not reported a second time.
  client->Step();
  EXPECT_EQ(t->Status(), HttpStatus::Done);
  EXPECT_EQ(t->ResponseCode(), 200);
  EXPECT_EQ(t->Body().size(), 200000u);
  EXPECT_EQ(t->BytesReceived(), 200000u);
  EXPECT_EQ(t->BytesTotal(), 200000u);
  EXPECT_FLOAT_EQ(t->Progress(), 1.0f);
  EXPECT_GE(progressCalls, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(client->Running(), 0);
}

TEST_F(HttpClientTest, MissingPageIsAnAnswerNotAFailure) {
  auto t = client->Get(Url("/missing"));
  Pump(t);
  // Any answer from the server counts as done, and the response code tells what kind it was.
  // Failure is kept for transfers without a usable answer.
  EXPECT_EQ(t->Status(), HttpStatus::Done);
  EXPECT_EQ(t->ResponseCode(), 404);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeadersAndRefusesHeaderInjection) {
  HttpRequest r;
  r.url = Url("/echo");
  r.method = "POST";
  r.body = "payload";
  r.headers = {{"X-Kind", "test"}};
  auto t = client->Send(r);
  Pump(t);
  EXPECT_EQ(t->Body(), "test:payload");

  // The line break would end this header and start another one, so the request is refused before
  // anything is sent.
  r.headers = {{"X-Kind", "a\r\nX-Evil: 1"}};
  auto bad = client->Send(r);
  EXPECT_EQ(bad->Status(), HttpStatus::Failed);
}

TEST_F(HttpClientTest, TimeOutFailsAndCancelEndsTheTransfer) {
  HttpRequest r;
  r.url = Url("/slow");
  // Much shorter than the slow route's delay, so the limit always strikes first.
  r.timeoutSeconds = 0.2;
  auto timed = client->Send(r);
  Pump(timed);
  EXPECT_EQ(timed->Status(), HttpStatus::Failed);
  EXPECT_TRUE(timed->TimedOut());

  auto cancelled = client->Get(Url("/slow"));
  int completions = 0;
  cancelled->onComplete = [&](const HttpTransfer& x) {
    ++completions;
    EXPECT_EQ(x.Status(), HttpStatus::Cancelled);
  };
  // Lets the transfer get under way, so that a running one is cancelled.
  client->Step();
  client->Cancel(cancelled);
  client->Step();
  EXPECT_EQ(cancelled->Status(), HttpStatus::Cancelled);
  // Cancelling also calls the completion callback, exactly once, so code waiting for the end is
  // not left hanging.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(client->Running(), 0);
}

// A server that sends nothing (or stops sending) ends the transfer by the stall limit, even
// with no limit on the whole transfer.
TEST_F(HttpClientTest, AServerThatGoesSilentFailsTheTransferByItsStallLimit) {
  for (const char* path : {"/slow", "/silent"}) {
    HttpRequest r;
    r.url = Url(path);
    r.timeoutSeconds = 0;
    r.stallSeconds = 0.2;
    auto t = client->Send(r);
    Pump(t);
    EXPECT_EQ(t->Status(), HttpStatus::Failed) << path;
    EXPECT_TRUE(t->TimedOut()) << path;
  }
}

TEST_F(HttpClientTest, AnswersOverTheSizeLimitFailWithoutBeingBuffered) {
  struct Case {
    const char* path;
    uint64_t maxBytes;  // 0: the default
    uint64_t mostReceived;
  };
  for (const Case c : {Case{"/huge", 0, 0}, Case{"/huge", 65536, 0}, Case{"/endless", 100000, 100000}}) {
    HttpRequest r;
    r.url = Url(c.path);
    if (c.maxBytes) r.maxBytes = c.maxBytes;
    auto t = client->Send(r);
    Pump(t);
    EXPECT_EQ(t->Status(), HttpStatus::Failed) << c.path << " " << c.maxBytes;
    EXPECT_FALSE(t->TimedOut()) << c.path;
    // A declared length over the limit is refused before its body.
    EXPECT_LE(t->BytesReceived(), c.mostReceived) << c.path << " " << c.maxBytes;
    EXPECT_LE(t->Body().size(), c.mostReceived) << c.path;
  }
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", ""}) {
    auto t = client->Get(url);
    EXPECT_EQ(t->Status(), HttpStatus::Failed) << url;
  }
  auto tooBig = [&] {
    HttpRequest r;
    r.url = Url("/big");
    // The route sends 200000 bytes. The transfer must fail at the limit and must not keep more
    // than 1000 of them.
    r.maxBytes = 1000;
    return client->Send(r);
  }();
  Pump(tooBig);
  EXPECT_EQ(tooBig->Status(), HttpStatus::Failed);
  EXPECT_LE(tooBig->Body().size(), 1000u);
}

}  // namespace
}  // namespace spider::engine
