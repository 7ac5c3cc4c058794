#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace spider::services {

// Every address, key and id the services use. Read from `services.conf` (lines of
// `key = value`, `#` comments) in the config folder, then the data folder, then the
// environment; a later source wins. An empty address leaves that service offline.
struct ServiceSettings {
  static constexpr const char* kFileName = "services.conf";

  std::string serverUrl;       // server_url, SPIDER_SERVER_URL: sign-in, leaderboard, cloud tree
  std::string collectorUrl;    // collector_url, SPIDER_COLLECTOR_URL: events (else the server)
  std::string adsUrl;          // ads_url, SPIDER_ADS_URL: house advertisements (else the server)
  std::string projectUrl;      // project_url, SPIDER_PROJECT_URL: the page the review prompt opens
  std::string leaderboardId;   // leaderboard_id, SPIDER_LEADERBOARD_ID
  std::string tokenPassPhrase; // token_passphrase, SPIDER_TOKEN_PASSPHRASE: 32 bytes, else the save key
  bool analytics = true;       // analytics, SPIDER_ANALYTICS: "off" records and sends nothing
  bool interstitials = true;   // interstitials, SPIDER_INTERSTITIALS: "off" shows none
  bool reminders = true;       // reminders, SPIDER_REMINDERS: "off" schedules none

  using Env = std::function<const char*(const char*)>;
  static ServiceSettings Load(const std::filesystem::path& configFolder, const std::filesystem::path& dataFolder,
                              const Env& env = nullptr);
  // One `key = value` text applied over these settings; a refused value is logged and skipped.
  void Apply(const std::string& key, const std::string& value);
  void ApplyText(const std::string& text);

  const std::string& CollectorUrl() const { return collectorUrl.empty() ? serverUrl : collectorUrl; }
  const std::string& AdsUrl() const { return adsUrl.empty() ? serverUrl : adsUrl; }
};

// An http or https address without spaces or control characters.
bool IsWebAddress(const std::string& url);
// [A-Za-z0-9_-]{1,64}: the ids the server takes.
bool IsServerId(const std::string& id);

}  // namespace spider::services
