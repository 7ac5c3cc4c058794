/*
 * Fetches key-to-text settings over HTTP, caches them on disk and tells the start-up when they can
 * be read. Values move through three maps: built-in defaults, fetched values (from the cache file
 * or the server) and active values. GetValue sees fetched values only after ActivateAsync has
 * copied them. RemoteConfig::Start chains defaults, settings, fetch and activation in that order,
 * while a timer running beside the chain makes sure isFetchData is set even if no answer comes.
 */
#include "content/remote_config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "base/json_input.h"
#include "base/log.h"
#include "engine/data_folders.h"
#include "engine/delay_call.h"
#include "engine/http_client.h"

namespace spider::content {

namespace {
// The values are a small JSON object, and the boot waits at most 5 s for them anyway.
constexpr double kDefaultFetchTimeoutSeconds = 5.0;
// Capped by the request's whole timeout in FetchAsync: a fetch limited to 2 s also gets 2 s to
// connect, not 3.
constexpr double kConnectTimeoutSeconds = 3.0;
constexpr uint64_t kMaxBytes = 256 << 10;
}  // namespace

// A non-empty environment variable replaces the given address. The clock is set before any fetch
// can ask for the time, and the cache is read last, so values of an earlier run are in fetched_ at
// once but stay inactive until ActivateAsync.
RemoteConfigService::RemoteConfigService(engine::HttpClient& http, std::string url, std::filesystem::path cacheFile)
    : http_(http), url_(std::move(url)), cacheFile_(std::move(cacheFile)) {
  if (const char* env = std::getenv(kUrlEnvironment); env && *env) url_ = env;
  now = [] {
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  };
  LoadCache();
}

// Fills fetched_ and lastFetchTime_ together, and only once the whole shape has been checked. On
// false both keep their earlier contents, so a bad cache counts as never fetched (lastFetchTime_
// stays -1) and the next FetchAsync goes on to the server.
bool RemoteConfigService::LoadCache() {
  const auto bytes = engine::DataFolders::ReadFile(cacheFile_, engine::DataFolders::kMaxPlayerFileBytes);
  if (!bytes) {
    // Something at the name that does not read (a folder, a FIFO, a huge file) would also
    // refuse every write of the cache: it goes aside, and the next fetch writes a new one.
    if (auto aside = engine::DataFolders::MoveAside(cacheFile_))
      LogWarning("Remote values cache {} does not read; kept as {}", cacheFile_.string(), aside->string());
    return false;
  }
  const auto json =
      ParseJsonInput(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())).value_or(nlohmann::json());
  if (!json.is_object() || !json.contains("fetchTime") || !json["fetchTime"].is_number_integer() ||
      !json.contains("values") || !json["values"].is_object()) {
    LogWarning("Remote values cache {} is unreadable; ignored", cacheFile_.string());
    return false;
  }
  fetched_.clear();
  for (const auto& [key, value] : json["values"].items()) {
    // StoreCache writes only strings, so an entry of another kind is skipped without giving up the
    // rest.
    if (value.is_string()) fetched_[key] = value.get<std::string>();
  }
  lastFetchTime_ = json["fetchTime"].get<int64_t>();
  return true;
}

// Saves the fetch time with the values, so the expiry in FetchAsync also holds across runs. A
// failed write is only logged; the values in memory stay usable.
void RemoteConfigService::StoreCache() {
  nlohmann::json json{{"fetchTime", lastFetchTime_}, {"values", fetched_}};
  if (!engine::DataFolders::WriteFile(cacheFile_, json.dump())) LogWarning("Could not write {}", cacheFile_.string());
}

void RemoteConfigService::SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void()> done) {
  defaults_ = std::move(defaults);
  if (done) done();
}

void RemoteConfigService::SetConfigSettingsAsync(int64_t fetchTimeoutMs, int64_t minimumFetchIntervalMs, std::function<void()> done) {
  fetchTimeoutMs_ = fetchTimeoutMs;
  minimumFetchIntervalMs_ = minimumFetchIntervalMs;
  if (done) done();
}

// Answers in one of three ways: true at once while the fetched values are fresh, false at once
// when there is no address or the last attempt was too recent, otherwise later from the transfer's
// completion.
void RemoteConfigService::FetchAsync(int64_t cacheExpirationSeconds, std::function<void(bool)> done) {
  const int64_t t = now();
  // With an expiry of 172800 s, values fetched 172799 s ago are still used and at 172800 s they
  // are asked for again. A fetch time in the future, after the clock was set back, does not count
  // as fresh.
  if (lastFetchTime_ >= 0 && t - lastFetchTime_ < cacheExpirationSeconds && t >= lastFetchTime_) {
    if (done) done(true);
    return;
  }
  // Times are in seconds and the interval in milliseconds: with 3000, an attempt 2 s after the
  // last gives 2000 and is refused, one 3 s after goes through. Failed attempts count too.
  if (url_.empty() || (lastAttemptTime_ >= 0 && (t - lastAttemptTime_) * 1000 < minimumFetchIntervalMs_)) {
    if (done) done(false);
    return;
  }
  lastAttemptTime_ = t;
  engine::HttpRequest request;
  request.url = url_;
  // Zero or less means the default, so the 0 passed by Start gives 5 s.
  request.timeoutSeconds = fetchTimeoutMs_ > 0 ? static_cast<double>(fetchTimeoutMs_) / 1000.0 : kDefaultFetchTimeoutSeconds;
  request.connectTimeoutSeconds = std::min(kConnectTimeoutSeconds, request.timeoutSeconds);
  request.stallSeconds = request.timeoutSeconds;
  request.maxBytes = kMaxBytes;
  transfer_ = http_.Send(std::move(request));
  // The handler uses this service directly, so the service must live until the transfer ends.
  transfer_->onComplete = [this, done](const engine::HttpTransfer& tr) {
    bool ok = false;
    if (tr.Status() == engine::HttpStatus::Done && tr.ResponseCode() >= 200 && tr.ResponseCode() < 300) {
      const auto json = ParseJsonInput(tr.Body()).value_or(nlohmann::json());
      if (json.is_object()) {
        // The new object replaces the old values as a whole: a key the server dropped falls back
        // to its default after activation. A failed or malformed answer leaves the old values in
        // place.
        fetched_.clear();
        for (const auto& [key, value] : json.items()) {
          // Numbers and booleans become their JSON text, so 119 is kept as "119" and true as
          // "true". Nulls, arrays and nested objects are left out.
          if (value.is_string()) fetched_[key] = value.get<std::string>();
          else if (value.is_number() || value.is_boolean()) fetched_[key] = value.dump();
        }
        lastFetchTime_ = now();
        StoreCache();
        ok = true;
      } else {
        LogWarning("Remote values from {} are not a JSON object", url_);
      }
    } else {
      LogWarning("Remote values fetch failed: {} {}", tr.ResponseCode(), tr.Error());
    }
    if (done) done(ok);
  };
}

// Reports whether the active values differ from before, not whether a fetch worked.
void RemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
  const bool changed = active_ != fetched_;
  active_ = fetched_;
  if (done) done(changed);
}

std::string RemoteConfigService::GetValue(const std::string& key) const {
  if (const auto it = active_.find(key); it != active_.end()) return it->second;
  if (const auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return "";
}

const std::map<std::string, std::string>& RemoteConfig::Defaults() {
  static const std::map<std::string, std::string> defaults{
      {"minimum_app_version", "1.0.0"},
      {"request_update_app_version", "1.0.0"},
      {"first_install_themes", "0"},
      {"first_install_cinematic_sequence", "{\"idCinematic\":[0,1,2,3]}"},
      {"first_orientation", "0"},
      {"interstitial_interval", "119"},
      {"first_theme0_cardback", "0"},
  };
  return defaults;
}

// The first usable card back is stored as a preference and wins on later starts, whatever the
// server then sends. Both callbacks hold a weak reference to alive_, so they do nothing once this
// object is gone.
void RemoteConfig::Start(engine::DelayCalls& delays, RemoteConfigService& service) {
  std::weak_ptr<int> alive = alive_;
  delays.DelayCall(kFallbackSeconds, [this, alive] {
    if (!alive.expired()) isFetchData = true;
  });
  auto finish = [this, alive, &service] {
    if (alive.expired()) return;
    // -1 stands for no stored choice, also when no preference reader is wired.
    int32_t pref = getPrefInt ? getPrefInt("first_theme0_cardback", -1) : -1;
    if (pref == -1) {
      const std::string text = service.GetValue("first_theme0_cardback");
      int32_t value = 0;
      const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The whole text must be a number: "12" passes, while "12a" stops early and is refused.
      if (ec != std::errc() || p != text.data() + text.size() || text.empty()) {
        LogWarning("first_theme0_cardback is not a number: {}", text);
        return;  // the fallback sets isFetchData
      }
      first_theme0_cardback = value;
      if (setPrefInt) setPrefInt("first_theme0_cardback", value);
    } else {
      first_theme0_cardback = pref;
    }
    isFetchData = true;
  };
  service.SetDefaultsAsync(Defaults(), [&service, finish] {
    service.SetConfigSettingsAsync(0, 3000, [&service, finish] {
      // Activation runs even when the fetch failed, so values from the cache file still take the
      // place of the defaults.
      service.FetchAsync(2 * 24 * 3600, [&service, finish](bool) { service.ActivateAsync([finish](bool) { finish(); }); });
    });
  });
}

}  // namespace spider::content
