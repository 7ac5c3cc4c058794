/*
 * Runs the server program as a child process and tracks it from launch to exit. Start forks it
 * with standard output on a pipe, then reads the first line to learn the port. Stop and Kill send
 * a signal and rely on Wait, which collects the exit status and resets the process state. The
 * database path is fixed at construction, so a later Start reuses the same data.
 */
#include "support/spider_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef SPIDER_SERVER_BINARY
#define SPIDER_SERVER_BINARY "spider-server"
#endif

namespace spider::testing {

// The environment variable, read at run time, takes precedence over the path set at build time.
std::string SpiderServerBinary() {
  const char* env = std::getenv("SPIDER_SERVER_BINARY");
  return env && *env ? env : SPIDER_SERVER_BINARY;
}

SpiderServerProcess::SpiderServerProcess() : SpiderServerProcess(Options{}) {}

SpiderServerProcess::SpiderServerProcess(Options options) : options_(std::move(options)) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spider-server-XXXXXX";
  // If this fails, tempDir_ stays empty and Start reports the error, as a constructor has no
  // result to return.
  if (mkdtemp(pattern.data())) tempDir_ = pattern;
  db_ = options_.db.empty() ? tempDir_ + "/spider.db" : options_.db;
  logFile_ = tempDir_ + "/server.log";
}

SpiderServerProcess::~SpiderServerProcess() {
  if (Running()) Stop();
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

bool SpiderServerProcess::Start() {
  if (Running()) return true;
  error_.clear();
  if (tempDir_.empty()) {
    error_ = "no temp folder";
    return false;
  }
  int fds[2];
  // Close-on-exec drops both original pipe ends in the server. The copy that dup2 puts on standard
  // output lacks the flag and stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  const std::string binary = options_.binary.empty() ? SpiderServerBinary() : options_.binary;
  // Port 0 lets the system choose a free port, so servers of parallel tests don't collide.
  std::vector<std::string> args = {binary, "--host", "127.0.0.1", "--port", "0", "--db", db_};
  args.insert(args.end(), options_.args.begin(), options_.args.end());
  ++starts_;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    error_ = "fork failed";
    return false;
  }
  if (pid == 0) {
    // A test that dies must not leave its server behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(fds[1], STDOUT_FILENO);
    const int log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) dup2(log, STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must give up its write end, or read would never report end of file when the server
  // exits.
  close(fds[1]);
  pid_ = pid;
  stdoutFd_ = fds[0];

  // Read the port line: "listening http://127.0.0.1:<port>".
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.startSeconds);
  // The line may arrive in several pieces, so they are collected until a newline appears.
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      error_ = "no port line in time";
      Kill();
      return false;
    }
    pollfd p{stdoutFd_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline check above decides
    // whether to give up.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
    if (n <= 0) {
      // End of file usually means the server is exiting; Wait collects its status for the message.
      Wait(5);
      error_ = "the server exited with status " + std::to_string(exitStatus_) + " before listening: " + Log();
      return false;
    }
    line.append(buffer, static_cast<size_t>(n));
  }
  const std::string prefix = "listening http://127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) {
    error_ = "unexpected first line: " + line;
    Kill();
    return false;
  }
  // atoi stops at the newline, so a line ending in :40123 gives 40123.
  port_ = std::atoi(line.c_str() + prefix.size());
  baseUrl_ = "http://127.0.0.1:" + std::to_string(port_);
  return port_ > 0;
}

// Checks every 5 ms without blocking. Only a collected process clears pid_ and closes the pipe; on
// a timeout pid_ stays set, which lets Stop go on to Kill.
bool SpiderServerProcess::Wait(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
      if (stdoutFd_ >= 0) close(stdoutFd_);
      stdoutFd_ = -1;
      return true;
    }
    if (r < 0 || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool SpiderServerProcess::Stop() {
  // With nothing running, the answer comes from the last recorded exit status.
  if (!Running()) return exitStatus_ == 0;
  kill(pid_, SIGTERM);
  if (!Wait(20)) {
    error_ = "the server did not stop on SIGTERM";
    Kill();
    return false;
  }
  return exitStatus_ == 0;
}

void SpiderServerProcess::Kill() {
  if (!Running()) return;
  // SIGKILL can't be handled, so the server gets no chance to clean up, and Wait records status
  // -1.
  kill(pid_, SIGKILL);
  Wait(60);
}

std::string SpiderServerProcess::Log() const {
  std::ifstream in(logFile_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace spider::testing
