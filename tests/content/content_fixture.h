#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "content/resource_archive.h"
#include "content/resources2.h"
#include "engine/data_folders.h"
#include "engine/http_client.h"

namespace spider::content::test {

// Captures log lines so a test can check the warnings it expects.
class LogCapture {
 public:
  LogCapture() {
    SetLogEnabled(true);
    // The sink holds this, so the destructor clears it before the lines and the mutex are
    // destroyed. The lock allows lines to come from other threads.
    SetLogSink([this](LogLevel, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LogCapture() { SetLogSink({}); }
  // Counts lines, not occurrences: a line that contains the part twice adds one.
  int Count(const std::string& part) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_) n += l.find(part) != std::string::npos;
    return n;
  }
  std::string All() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A real server on 127.0.0.1, ephemeral port.
class LocalServer {
 public:
  LocalServer() {
    server.set_keep_alive_max_count(1);  // no idle connection delays the stop
    // Binding here makes the port known before Start, so Url() can be used while handlers are
    // still being added.
    port = server.bind_to_any_port("127.0.0.1");
  }
  // Add handlers before this call, because the server thread reads them afterwards. It returns
  // once the server is running, so a request or a stop cannot come too early.
  void Start() {
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    // Set before the stop, so a handler that polls the flag can return and not hold up the join.
    // The thread is joinable only if Start was called.
    stopping = true;
    server.stop();
    if (thread.joinable()) thread.join();
  }
  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<int> hits{0};
  int port = 0;
};

// Steps the HTTP client until done() holds. The transfers' pace is the machine's, so only a
// generous wall-clock guard ends a hang (and fails the test).
inline void StepUntil(engine::HttpClient& http, const std::function<bool()>& done,
                      std::chrono::seconds guard = std::chrono::seconds(240)) {
  const auto giveUp = std::chrono::steady_clock::now() + guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ADD_FAILURE() << "the transfers did not end within " << guard.count() << " s";
      return;
    }
    http.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A private data folder of its own, a content system, and a pump that runs frames.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("spider-content-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "private");
    engine::DataFolders::OverridePrivateDataFolder(folder / "private");
    engine::DataFolders::OverridePackagedDataFolder(folder / "packaged");
  }
  void TearDown() override {
    resources.reset();
    R2_Clock::SetSource({});
    std::filesystem::remove_all(folder);
  }
  // Makes the content system; the archive and configuration are optional.
  Resources2& Make(std::shared_ptr<ResourceArchive> archive = nullptr, std::optional<R2_Config> config = std::nullopt) {
    R2_Services services;
    services.resources = std::move(archive);
    services.textures = textures;
    resources = std::make_unique<Resources2>(services, std::move(config));
    resources->Http().noProxy = true;
    return *resources;
  }
  // Runs frames until done(), or until a frame limit when the test means one (loads that need
  // no server finish in a known number of frames). Work on the server's and the transfers'
  // threads takes what a loaded machine gives it, so without a limit only a generous wall-clock
  // guard stops a hang; it fails the test rather than letting it go on to confusing checks.
  int Pump(const std::function<bool()>& done, int maxFrames = std::numeric_limits<int>::max()) {
    const auto giveUp = std::chrono::steady_clock::now() + kHangGuard;
    int frames = 0;
    while (!done() && frames < maxFrames) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "still not done after " << kHangGuard.count() << " s (" << frames << " frames)";
        break;
      }
      resources->Update(1.0 / 60);
      ++frames;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return frames;
  }
  static constexpr std::chrono::seconds kHangGuard{240};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) resources->Update(1.0 / 60);
  }
  std::string PrivatePath() const { return (folder / "private").string() + "/"; }

  std::filesystem::path folder;
  engine::TextureCache* textures = nullptr;
  std::unique_ptr<Resources2> resources;
  LogCapture logs;
};

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace spider::content::test
