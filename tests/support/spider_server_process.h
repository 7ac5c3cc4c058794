#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace spider::testing {

// Runs the built spider-server as a child process on 127.0.0.1 with an ephemeral port, for
// tests that talk to the real server. The port is learnt from the server's one line on
// standard output; its standard error goes to a file in the helper's temp folder.
//
//   SpiderServerProcess server;            // a fresh SQLite database in a temp folder
//   ASSERT_TRUE(server.Start()) << server.Error();
//   httplib::Client client(server.Host(), server.Port());   // or server.BaseUrl()
//   server.Kill();  server.Start();         // a crash and a restart on the same database
class SpiderServerProcess {
 public:
  struct Options {
    // Empty: a new SQLite file in the helper's temp folder (kept across restarts, removed
    // with the helper). Else a file path or a postgresql:// address, passed as --db.
    std::string db;
    // More arguments: --remote-config FILE, --ads FILE, --threads N.
    std::vector<std::string> args;
    // Empty: $SPIDER_SERVER_BINARY, else the build's spider-server.
    std::string binary;
    double startSeconds = 20;  // how long Start waits for the port line
  };

  SpiderServerProcess();
  explicit SpiderServerProcess(Options options);
  ~SpiderServerProcess();  // stops a running server (SIGTERM, then SIGKILL) and removes the temp folder
  SpiderServerProcess(const SpiderServerProcess&) = delete;
  SpiderServerProcess& operator=(const SpiderServerProcess&) = delete;

  // Starts the server and waits for its port line; false with Error() when it exits first or
  // says nothing in time. Again after Stop or Kill: a new process on the same database.
  bool Start();
  // SIGTERM and wait; true when it exited with status 0 (a clean stop).
  bool Stop();
  // SIGKILL and wait: a crash.
  void Kill();
  bool Running() const { return pid_ > 0; }

  pid_t Pid() const { return pid_; }
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1"; }
  const std::string& BaseUrl() const { return baseUrl_; }  // "http://127.0.0.1:<port>"
  const std::string& Db() const { return db_; }           // as passed to --db
  const std::string& TempDir() const { return tempDir_; }
  const std::string& Error() const { return error_; }
  // What the server wrote on standard error, for failure messages.
  std::string Log() const;
  // The exit status of the last process that ended (-1 when killed by a signal).
  int ExitStatus() const { return exitStatus_; }

 private:
  bool Wait(double seconds);

  Options options_;
  std::string tempDir_;
  std::string db_;
  std::string logFile_;
  std::string baseUrl_;
  std::string error_;
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int port_ = 0;
  int exitStatus_ = 0;
  int starts_ = 0;
};

// The build's spider-server program.
std::string SpiderServerBinary();

}  // namespace spider::testing
