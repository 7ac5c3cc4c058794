#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace spider::app::test {

// The game's nginx content server (content/server/nginx.conf), started by a test on
// 127.0.0.1 at a free port with its own prefix folder and its own tree of files. A rate limit
// after the first bytes keeps a download under way for as long as the test needs it.
class ContentServer {
 public:
  explicit ContentServer(std::filesystem::path prefix) : prefix_(std::move(prefix)) {
    std::filesystem::create_directories(prefix_ / "nginx/tmp");
    std::filesystem::create_directories(Tree());
  }
  ~ContentServer() { Stop(); }
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // The folder served as the site's root.
  std::filesystem::path Tree() const { return prefix_ / "generated/content-server"; }
  // Every file of `from` linked into the tree (the build's packages, not copied).
  void LinkTree(const std::filesystem::path& from) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
      if (!entry.is_regular_file()) continue;
      const auto to = Tree() / std::filesystem::relative(entry.path(), from);
      std::filesystem::create_directories(to.parent_path());
      std::filesystem::remove(to);
      std::filesystem::create_symlink(entry.path(), to);
    }
  }
  // Serves `file` at the tree path `at` instead of what was there.
  void Replace(const std::string& at, const std::filesystem::path& file) {
    std::filesystem::remove(Tree() / at);
    std::filesystem::create_symlink(file, Tree() / at);
  }

  // Starts nginx; after `fastBytes` of each answer it sends `bytesPerSecond` (0: no limit).
  // Keeps the port of an earlier start, so that the game's address stays right.
  bool Start(size_t fastBytes = 0, size_t bytesPerSecond = 0) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (port_ == 0 || attempt > 0) port_ = FreePort();
      if (!WriteConfig(fastBytes, bytesPerSecond)) return false;
      pid_ = fork();
      if (pid_ == 0) {
        const std::string prefix = prefix_.string() + "/";
        execl(SPIDER_NGINX, SPIDER_NGINX, "-p", prefix.c_str(), "-c", "nginx/nginx.conf", "-g", "master_process off;",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      if (pid_ < 0) return false;
      if (WaitListening()) return true;
      Stop();
    }
    return false;
  }
  // Ends nginx at once: a transfer under way is cut.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
      port = ntohs(addr.sin_port);
    close(fd);
    return port;
  }
  bool WriteConfig(size_t fastBytes, size_t bytesPerSecond) {
    std::ifstream in(SPIDER_NGINX_CONF);
    std::stringstream text;
    text << in.rdbuf();
    std::string conf = text.str();
    auto replace = [&conf](const std::string& what, const std::string& with) {
      bool found = false;
      for (auto at = conf.find(what); at != std::string::npos; at = conf.find(what, at + with.size())) {
        conf.replace(at, what.size(), with);
        found = true;
      }
      return found;
    };
    if (!replace("@PORT@", std::to_string(port_))) return false;
    // The test's own log and no access lines on the test's output.
    replace("error_log stderr warn;", "error_log nginx/error.log warn;");
    replace("access_log /dev/stdout;", "access_log off;");
    if (bytesPerSecond > 0)
      // Small chunks, so that a held answer arrives as a steady stream, not a burst a second.
      replace("sendfile on;", "sendfile on;\n  sendfile_max_chunk 16k;\n  limit_rate_after " + std::to_string(fastBytes) +
                                  ";\n  limit_rate " + std::to_string(bytesPerSecond) + ";");
    std::ofstream out(prefix_ / "nginx/nginx.conf");
    out << conf;
    return static_cast<bool>(out);
  }
  bool WaitListening() {
    // A hang guard only: nginx listens within milliseconds.
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;  // it ended: the port was taken
      }
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<uint16_t>(port_));
      const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::filesystem::path prefix_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace spider::app::test
