// spider-server: the game's back end (sign-in, leaderboard, cloud copy, analytics, remote
// values, house advertisements) over HTTP with JSON, on SQLite or PostgreSQL.
#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "api.h"
#include "base/log.h"
#include "catalogue.h"
#include "storage.h"

#ifndef SPIDER_SERVER_CONTENT_DIR
#define SPIDER_SERVER_CONTENT_DIR "content"
#endif

namespace {

// httplib listens with a backlog of 5: a burst of new connections (many players at once, or
// a proxy opening its pool) overflows it and the kernel drops them. listen() again on the
// bound socket widens it.
class HttpServer : public httplib::Server {
 public:
  bool WidenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace spider::server;
  spider::SetLogSink(spider::StderrLogSink());

  std::string host = "127.0.0.1";
  int port = 8090;
  std::string db;
  std::string remoteConfig = std::string(SPIDER_SERVER_CONTENT_DIR) + "/RemoteConfig/RemoteConfigDefaults.json";
  std::string adsFile = std::string(SPIDER_SERVER_CONTENT_DIR) + "/server/ads.json";
  int threads = static_cast<int>(std::max(8u, 2 * std::thread::hardware_concurrency()));

  CLI::App app{
      "The game's server: players and their sign-in tokens, the leaderboards, the cloud copy of each player's "
      "progress, the analytics collector, the remote values and the house advertisements, as HTTP with JSON "
      "(docs/server-api.md). Put a TLS proxy in front of it (content/server/spider-server-tls.conf).\n"
      "Once the database is open and its schema up to date and the socket listens, it prints one line "
      "\"listening http://HOST:PORT\" on standard output. SIGTERM or SIGINT stop it after the requests in hand; "
      "logs go to standard error.",
      "spider-server"};
  app.add_option("--host", host, "Address to listen on")->capture_default_str();
  app.add_option("--port", port, "Port to listen on; 0 picks a free one (the line on standard output names it)")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  app.add_option("--db", db,
                 "The database: a file path for SQLite (created when missing), or a PostgreSQL address "
                 "postgresql://user:password@host:port/database (libpq's URI form). Its schema is brought up to "
                 "date at start; several servers may share one PostgreSQL database")
      ->required();
  app.add_option("--remote-config", remoteConfig, "JSON object of key -> text answered at /v1/remote-config")
      ->capture_default_str();
  app.add_option("--ads", adsFile, "The house advertisements answered at /v1/ads")->capture_default_str();
  app.add_option("--threads", threads,
                 "Request threads, and database connections in the pool; an open connection keeps its thread, "
                 "so allow at least as many as the proxy keeps open")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024));
  CLI11_PARSE(app, argc, argv);

  // The signals are taken by one thread with sigwait; every other thread has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client gone mid-answer is an error on the socket, not an exit

  ApiContent content;
  try {
    content.remoteValues = LoadRemoteValues(remoteConfig);
    content.ads = LoadAds(adsFile);
  } catch (const std::exception& e) {
    spider::LogError("{}", e.what());
    return 2;
  }

  std::unique_ptr<Storage> storage;
  try {
    storage = OpenStorage({db, threads, -1});
  } catch (const StorageError& e) {
    spider::LogError("database: {}", e.what());
    return 1;
  }

  HttpServer server;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server.set_payload_max_length(kMaxEventsBodyBytes);
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(5);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  server.set_tcp_nodelay(true);
  Api api(*storage, std::move(content));
  api.Install(server);

  const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound < 0 || !server.WidenBacklog()) {
    spider::LogError("cannot listen on {}:{}", host, port);
    return 1;
  }

  spider::Log("schema version {} on {}", storage->SchemaVersion(), storage->Backend());
  std::atomic<bool> listenEnded{false}, stopping{false}, failed{false};
  std::thread listener([&] {
    if (!server.listen_after_bind() && !stopping) {
      spider::LogError("the listening socket failed");
      failed = true;
    }
    listenEnded = true;
  });

  const bool v6 = host.find(':') != std::string::npos;
  std::printf("listening http://%s%s%s:%d\n", v6 ? "[" : "", host.c_str(), v6 ? "]" : "", bound);
  std::fflush(stdout);

  // A stop asked for before the accept loop runs would be lost (httplib's stop() does nothing
  // then), so it is repeated until the loop has ended.
  const timespec tick{0, 100 * 1000 * 1000};
  while (!listenEnded) {
    const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
    if (signal <= 0) continue;
    spider::Log("stopping on signal {}", signal);
    stopping = true;
    while (!listenEnded) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  listener.join();
  return failed ? 1 : 0;
}
