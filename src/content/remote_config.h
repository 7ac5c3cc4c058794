#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/single_instance.h"

namespace spider::engine {
class DelayCalls;
class HttpClient;
class HttpTransfer;
}  // namespace spider::engine

namespace spider::content {

// Our remote-values service: a JSON object of key -> text at a configured address, with
// built-in defaults, a minimum fetch interval, a local cache and activation. Callbacks run on
// the frame loop (from the HTTP client's step) or at once when no transfer is needed.
class RemoteConfigService {
 public:
  static constexpr const char* kUrlEnvironment = "SPIDER_REMOTE_CONFIG_URL";
  static constexpr const char* kCacheFileName = "remote_config.json";

  // url: the setting; the environment variable overrides it. cacheFile: where fetched values
  // are kept between runs.
  RemoteConfigService(engine::HttpClient& http, std::string url, std::filesystem::path cacheFile);

  const std::string& Url() const { return url_; }
  void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void()> done);
  void SetConfigSettingsAsync(int64_t fetchTimeoutMs, int64_t minimumFetchIntervalMs, std::function<void()> done);
  // Values cached less than cacheExpirationSeconds ago are used without asking the server.
  void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(bool ok)> done);
  void ActivateAsync(std::function<void(bool changed)> done);
  // The active value, else the default, else "".
  std::string GetValue(const std::string& key) const;

  // Seconds since the epoch; tests move it.
  std::function<int64_t()> now;

 private:
  bool LoadCache();
  void StoreCache();

  engine::HttpClient& http_;
  std::string url_;
  std::filesystem::path cacheFile_;
  std::map<std::string, std::string> defaults_, fetched_, active_;
  int64_t fetchTimeoutMs_ = 0;
  int64_t minimumFetchIntervalMs_ = 0;
  int64_t lastFetchTime_ = -1;  // of the values in fetched_, seconds
  int64_t lastAttemptTime_ = -1;
  std::shared_ptr<engine::HttpTransfer> transfer_;
};

// Fetches the remote values at start-up and tells the boot when they are ready (or 5 s passed).
class RemoteConfig {
 public:
  static RemoteConfig& Instance() { return SingleInstance<RemoteConfig>::Instance(); }
  static const std::map<std::string, std::string>& Defaults();
  static constexpr double kFallbackSeconds = 5.0;

  RemoteConfig() = default;
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  bool isFetchData = false;
  int32_t first_theme0_cardback = 0;

  // Preference access for "first_theme0_cardback" (the composition root wires the store).
  std::function<int32_t(const std::string&, int32_t)> getPrefInt;
  std::function<void(const std::string&, int32_t)> setPrefInt;

  // The service must outlive the fetch it starts (the boot keeps both for the run).
  void Start(engine::DelayCalls& delays, RemoteConfigService& service);

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace spider::content
