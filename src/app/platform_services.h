#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/ports.h"
#include "services/service_settings.h"

namespace spider {
class GameController;
class GameModel;
class IPreferences;
class IResourceStore;
class ProfileModel;
class CloudDatabaseManager;
class ICloudTree;
}  // namespace spider
namespace spider::engine {
class App;
}
namespace spider::content {
class RemoteConfigService;
}
namespace spider::shell {
class PopupManager;
}
namespace spider::services {
class AdsManager;
class GameServicesManager;
class HouseAdProvider;
class LocalPushManager;
class INotificationScheduler;
class ReviewGame;
class TrackingLog;
}  // namespace spider::services

namespace spider::app {

// The platform services of the game, made and wired together: analytics, house ads, sign-in
// and the leaderboard, the review prompt, reminders and the cloud copy. Offline unless the
// settings name a server.
class PlatformServices {
 public:
  struct Needs {
    engine::App* app = nullptr;
    shell::PopupManager* popups = nullptr;
    GameModel* model = nullptr;
    ProfileModel* profile = nullptr;
    IPreferences* preferences = nullptr;
    const IResourceStore* store = nullptr;
    content::RemoteConfigService* remote = nullptr;
    std::filesystem::path dataFolder, configFolder;
    std::function<void(const std::string& action)> onAdAction;  // daily, themes, stages, classic
    std::function<LocalDateTime()> now;
    std::function<std::string(const std::string& key)> translate;
    // Tests hand a scheduler of their own; none: systemd user timers.
    services::INotificationScheduler* scheduler = nullptr;
  };
  PlatformServices(Needs needs, const services::ServiceSettings& settings);
  ~PlatformServices();

  IEventSink& Events();
  IRewardedAds& RewardedAds();
  services::TrackingLog& Tracking() { return *tracking_; }
  services::AdsManager& Ads() { return *ads_; }
  services::GameServicesManager& GameServices() { return *gameServices_; }
  services::ReviewGame& Review() { return *review_; }
  services::LocalPushManager& Reminders() { return *push_; }
  const services::ServiceSettings& Settings() const { return settings_; }

  void Start();
  void Update(double dt);
  // A new deal is on the board: the rating prompt when due, else an interstitial a second later.
  void OnNewDealLaidOut();
  void ShowLeaderboard();
  // The game closes: reminders are handed to the desktop.
  void OnQuit();

  // The player's choices, kept in the preferences.
  static constexpr const char* kAnalyticsKey = "KEY_PREF_ANALYTICS";
  static constexpr const char* kInterstitialKey = "KEY_PREF_INTERSTITIAL_ADS";
  void SetAnalyticsEnabled(bool on);
  bool AnalyticsEnabled() const;
  void SetInterstitialsEnabled(bool on);
  bool InterstitialsEnabled() const;

 private:
  Needs needs_;
  services::ServiceSettings settings_;
  std::unique_ptr<services::TrackingLog> tracking_;
  std::unique_ptr<services::HouseAdProvider> provider_;
  std::unique_ptr<services::AdsManager> ads_;
  std::unique_ptr<services::GameServicesManager> gameServices_;
  std::unique_ptr<ICloudTree> cloudTree_;
  std::unique_ptr<CloudDatabaseManager> cloud_;
  std::unique_ptr<services::ReviewGame> review_;
  std::unique_ptr<services::INotificationScheduler> ownScheduler_;
  std::unique_ptr<services::LocalPushManager> push_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool started_ = false;
};

}  // namespace spider::app
