#include <gtest/gtest.h>

#include <httplib.h>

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

  r.headers = {{"X-Kind", "a\r\nX-Evil: 1"}};
  auto bad = client->Send(r);
  EXPECT_EQ(bad->Status(), HttpStatus::Failed);
}

TEST_F(HttpClientTest, TimeOutFailsAndCancelEndsTheTransfer) {
  HttpRequest r;
  r.url = Url("/slow");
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
  client->Step();
  client->Cancel(cancelled);
  client->Step();
  EXPECT_EQ(cancelled->Status(), HttpStatus::Cancelled);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(client->Running(), 0);
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", ""}) {
    auto t = client->Get(url);
    EXPECT_EQ(t->Status(), HttpStatus::Failed) << url;
  }
  auto tooBig = [&] {
    HttpRequest r;
    r.url = Url("/big");
    r.maxBytes = 1000;
    return client->Send(r);
  }();
  Pump(tooBig);
  EXPECT_EQ(tooBig->Status(), HttpStatus::Failed);
  EXPECT_LE(tooBig->Body().size(), 1000u);
}

}  // namespace
}  // namespace spider::engine
