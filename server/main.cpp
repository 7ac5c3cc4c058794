// spider-server: the game's back end (sign-in, leaderboard, cloud copy, analytics, remote
// values, house advertisements) over HTTP with JSON, on SQLite or PostgreSQL.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "api.h"
#include "base/log.h"
#include "catalogue.h"
#include "storage.h"

#ifndef SPIDER_SERVER_CONTENT_DIR
#define SPIDER_SERVER_CONTENT_DIR "content"
#endif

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

  httplib::Server server;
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
  if (bound < 0) {
    spider::LogError("cannot listen on {}:{}", host, port);
    return 1;
  }

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (signal != 0) spider::Log("stopping on signal {}", signal);
    server.stop();
  });

  const bool v6 = host.find(':') != std::string::npos;
  std::printf("listening http://%s%s%s:%d\n", v6 ? "[" : "", host.c_str(), v6 ? "]" : "", bound);
  std::fflush(stdout);
  spider::Log("schema version {} on {}", storage->SchemaVersion(), storage->Backend());

  const bool ok = server.listen_after_bind();
  if (!ok && server.is_running()) spider::LogError("the listening socket failed");
  // The stop thread may still wait: wake it so it can be joined.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return 0;
}
