#pragma once

#include <sys/types.h>

#include <string>

namespace spider::testing {

// A throwaway PostgreSQL cluster in a temp folder, reached through a Unix socket in that
// folder only (no TCP port to collide with another test). Run as root, initdb and postgres
// run as the "postgres" user. The postmaster dies with the process that started it.
class PostgresCluster {
 public:
  struct Options {
    bool fsync = false;  // tests need no durability across a machine crash; the load bench does
    int maxConnections = 200;
  };

  PostgresCluster() = default;
  ~PostgresCluster();  // Stop
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // initdb and start; false with Error().
  bool Start(Options options);
  bool Start() { return Start(Options{}); }
  // A fast shutdown and a start again on the same data (every client connection breaks).
  bool Restart();
  // A fast shutdown, and the folder removed.
  void Stop();
  // Uses a running server instead of starting one: an address whose user may create
  // databases (SPIDER_TEST_PG_URL).
  void UseExisting(const std::string& adminUrl);

  bool Running() const { return !adminUrl_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& AdminUrl() const { return adminUrl_; }
  // A new, empty database; its postgresql:// address (empty with Error() on failure).
  std::string CreateDatabase();

  // The one cluster of a test process: SPIDER_TEST_PG_URL when set, else a throwaway
  // cluster started on first use and stopped at exit.
  static PostgresCluster& ForTests();

 private:
  std::string UrlOf(const std::string& database) const;
  bool StartPostmaster();

  Options options_;
  std::string dir_;
  std::string adminUrl_;
  std::string error_;
  pid_t postmaster_ = -1;
  int created_ = 0;
};

}  // namespace spider::testing
