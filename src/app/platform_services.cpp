/*
 * Builds the service objects from the given needs and settings, joins them with callbacks, and
 * then drives them through Start, the per-frame Update and OnQuit. The constructor's order
 * matters: the tracking log comes first because later services take its pointer, and the ad
 * provider comes before the ads manager that refers to it. Popups, profile, preferences and the
 * clock may be missing, so the callbacks test for them when they run. Work delayed through the
 * app's timer checks a shared flag that the destructor clears.
 */
#include "app/platform_services.h"

#include "base/json_input.h"
#include "base/log.h"
#include "content/remote_config.h"
#include "core/game_model.h"
#include "deals/resource_store.h"
#include "engine/app.h"
#include "engine/device.h"
#include "profile/cloud_database_manager.h"
#include "profile/encryption_util.h"
#include "profile/profile_model.h"
#include "services/ads_manager.h"
#include "services/game_services_manager.h"
#include "services/house_ad_provider.h"
#include "services/local_push_manager.h"
#include "services/review_game.h"
#include "services/server_cloud_tree.h"
#include "services/tracking_log.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"

namespace spider::app {

PlatformServices::PlatformServices(Needs needs, const services::ServiceSettings& settings)
    : needs_(std::move(needs)), settings_(settings) {
  engine::HttpClient* http = needs_.app ? &needs_.app->Http() : nullptr;
  IPreferences* prefs = needs_.preferences;
  // Without a translator the key itself is shown.
  auto Tr = [this](const std::string& key) { return needs_.translate ? needs_.translate(key) : key; };
  const LocalDateTime now = needs_.now ? needs_.now() : LocalDateTime{};

  services::TrackingLog::Options t;
  t.folder = needs_.dataFolder / "analytics";
  t.collectorUrl = settings_.CollectorUrl();
  // The settings and the player's stored choice must both allow analytics; with no preferences, or
  // no stored value, the choice counts as yes.
  t.enabled = settings_.analytics && (!prefs || prefs->GetInt(kAnalyticsKey, 1) != 0);
  tracking_ = std::make_unique<services::TrackingLog>(http, t, now);

  std::vector<services::HouseAd> builtIn;
  // A missing file or JSON that does not parse leaves the built-in list empty, and the provider is
  // still made.
  if (needs_.store)
    if (auto text = needs_.store->Read("Config/HouseAds.json"))
      if (auto json = ParseJsonInput(*text)) builtIn = services::ParseHouseAds(*json);
  provider_ = std::make_unique<services::HouseAdProvider>(
      std::move(builtIn),
      [this](const services::HouseAd& ad, services::HouseAdView view) {
        if (!needs_.popups) return false;
        shell::AdArgs args;
        args.title = ad.title;
        args.text = ad.text;
        // The label is a key made from the action, so "daily" gives "Ad_action_daily".
        args.actionLabel = "Ad_action_" + ad.action;
        args.seconds = ad.seconds;
        args.rewarded = ad.kind == services::AdKind::Rewarded;
        args.onShown = view.onShown;
        args.onClosed = view.onClosed;
        needs_.popups->ShowPopup(PopupType::Popup_HouseAd, shell::PopupArgs(args));
        return true;
      },
      http, settings_.AdsUrl());
  // The delayed call may fire after this object is destroyed. It holds its own share of the flag,
  // so it can still read it and stop before touching a member.
  provider_->onAction = [this, alive = alive_](const std::string& action) {
    // After the ad's cover is gone.
    if (needs_.app)
      needs_.app->Delays().DelayCall(0.3, [this, alive, action] {
        if (*alive && needs_.onAdAction) needs_.onAdAction(action);
      });
  };
  services::AdsManager::Options a;
  // The value is read at each call, so one fetched later takes effect. std::stoi throws on empty,
  // non-numeric or out-of-range text, which gives 119; "90s" still reads as 90.
  a.intervalSeconds = [this] {
    const std::string v = needs_.remote ? needs_.remote->GetValue("interstitial_interval") : "119";
    try {
      return std::stoi(v);
    } catch (const std::exception&) {
      return 119;
    }
  };
  a.interstitialsAllowed = [this] {
    return settings_.interstitials && (!needs_.preferences || needs_.preferences->GetInt(kInterstitialKey, 1) != 0);
  };
  // The manager keeps to the provider passed by reference, so provider_ is declared before ads_
  // and is destroyed after it.
  ads_ = std::make_unique<services::AdsManager>(*provider_, a);

  services::GameServicesManager::Options g;
  g.serverUrl = settings_.serverUrl;
  g.leaderboardId = settings_.leaderboardId;
  g.folder = needs_.dataFolder / "services";
  g.passPhrase = settings_.tokenPassPhrase.empty() ? EncryptionUtil::PassPhraseSetting() : settings_.tokenPassPhrase;
  services::GameServicesManager::Ports gp;
  gp.events = tracking_.get();
  gp.notify = [this](const NotificationPopupData& d) {
    if (needs_.popups) needs_.popups->RequestShowPopupNotificaiton(d);
  };
  // Tr is a local of the constructor and this callback runs later, so it is captured by value.
  gp.showBoard = [this, Tr](const services::LeaderboardPage& page) {
    if (!needs_.popups) return;
    shell::LeaderboardArgs args;
    args.online = page.online;
    for (const auto& e : page.entries)
      args.rows.push_back({std::to_string(e.rank), e.name.empty() ? Tr("Popup_Leaderboard_you") : e.name, std::to_string(e.score),
                           page.me && (e.playerId == page.me->playerId)});
    if (page.me) {
      args.rank = std::to_string(page.me->rank);
      args.score = std::to_string(page.me->score);
    }
    needs_.popups->ShowPopup(PopupType::Popup_Leaderboard, shell::PopupArgs(args));
  };
  // A server on this machine needs no network.
  const std::string server = settings_.serverUrl;
  // rfind with position 0 can match only at the start of the string, which makes each test a
  // prefix check. The https form of these hosts does not match and goes through the network check.
  const bool local = server.rfind("http://127.", 0) == 0 || server.rfind("http://localhost", 0) == 0 ||
                     server.rfind("http://[::1]", 0) == 0;
  gp.networkReachable = [local] { return local || engine::Device::IsNetworkReachable(); };
  gp.playerName = [this] { return needs_.profile ? needs_.profile->userName : std::string(); };
  gp.localScore = [this] { return needs_.profile ? needs_.profile->levelUser : 1; };
  gameServices_ = std::make_unique<services::GameServicesManager>(http, g, gp);
  if (needs_.profile)
    needs_.profile->OnLevelUp = [this](int32_t level) { gameServices_->PostLeaderboard(level); };

  // The cloud copy needs an HTTP client, a server and a profile together. Otherwise cloud_ stays
  // null, which is why Update tests it.
  if (http && !settings_.serverUrl.empty() && needs_.profile) {
    cloudTree_ = std::make_unique<services::ServerCloudTree>(*http, settings_.serverUrl,
                                                             [this] { return gameServices_->Token(); });
    cloud_ = std::make_unique<CloudDatabaseManager>(*cloudTree_, ProfileLocalSide(*needs_.profile));
    cloud_->analyticsDoneInit = [this] { return tracking_->doneInit; };
    cloud_->analyticsReady = [this] { return tracking_->analyticsReady; };
    // The profile is loaded by user ID, so it waits for the login. The connection is made before
    // Start calls Activate, so a login during that call is not missed.
    gameServices_->LoginSuccess.Connect([this] { cloud_->LoadUserProfile(gameServices_->userID); });
  }

  services::ReviewGame::Ports rp;
  rp.events = tracking_.get();
  rp.ask = [this](Action onRate) {
    if (needs_.popups)
      needs_.popups->ShowChoice("Popup_Rate_title", "Popup_Rate_text", {{"Btn_rate_later", nullptr}, {"Btn_rate_now", onRate}});
  };
  rp.openUrl = [](const std::string& url) { return engine::Device::OpenUrl(url); };
  review_ = std::make_unique<services::ReviewGame>(settings_.projectUrl, rp);

  // A scheduler handed in stays with its owner; ownScheduler_ is set only when none was given, and
  // OnQuit drains only that one.
  services::INotificationScheduler* scheduler = needs_.scheduler;
  if (!scheduler) {
    ownScheduler_ = std::make_unique<services::SystemdNotificationScheduler>();
    scheduler = ownScheduler_.get();
  }
  services::LocalPushManager::Options p;
  // The reminder texts are translated once, here, in the language set at this moment.
  p.notificationTitle = Tr("Noti_reminder_title");
  p.notiStrings = {Tr("Noti_reminder_1"), Tr("Noti_reminder_2"), Tr("Noti_reminder_3")};
  p.enabled = settings_.reminders;
  push_ = std::make_unique<services::LocalPushManager>(*scheduler, prefs, p);
}

// Delayed calls still waiting in the app share this flag and return without doing anything once it
// is false.
PlatformServices::~PlatformServices() { *alive_ = false; }

IEventSink& PlatformServices::Events() { return *tracking_; }
IRewardedAds& PlatformServices::RewardedAds() { return *ads_; }

void PlatformServices::Start() {
  // A second call is ignored, so the services are started once.
  if (started_) return;
  started_ = true;
  ads_->Start();
  push_->Start();
  gameServices_->Activate();
}

void PlatformServices::Update(double dt) {
  tracking_->Update(dt);
  ads_->Update(dt);
  gameServices_->Update(dt);
  if (cloud_) cloud_->Update();
  push_->Update(dt);
}

void PlatformServices::OnNewDealLaidOut() {
  if (!needs_.model) return;
  // When the rating prompt takes this deal, the method ends here and no interstitial follows.
  if (review_->OnNewDeal(needs_.model->totalDealPlayed())) return;
  if (!needs_.app) return;
  // The first callback takes the waiting cover down and the last one raises it. The flag is tested
  // first because the object may have gone during the second of delay.
  needs_.app->Delays().DelayCall(1.0, [this, alive = alive_] {
    if (!*alive) return;
    ads_->ShowInterstitial(
        [this] {
          // The cover goes; a popup the player opened since stays.
          auto* top = needs_.popups ? needs_.popups->GetPopupOnTopStack() : nullptr;
          if (top && top->popupType == PopupType::Popup_WaitAds) needs_.popups->HidePopup(false);
        },
        true,
        [this] {
          if (needs_.popups) needs_.popups->ShowPopup(PopupType::Popup_WaitAds, PopupData{});
        });
  });
}

void PlatformServices::ShowLeaderboard() { gameServices_->ShowLeaderboard(); }

void PlatformServices::OnQuit() {
  // The reminders are handed over before the scheduler is drained, so that the drain covers them
  // too.
  if (needs_.now) push_->OnBackground(needs_.now());
  if (ownScheduler_) ownScheduler_->Drain(3.0);
}

// The choice is stored as given, but the log also needs the settings to allow it: with analytics
// off in the settings, turning it on stores 1 and the log stays off.
void PlatformServices::SetAnalyticsEnabled(bool on) {
  if (needs_.preferences) needs_.preferences->SetInt(kAnalyticsKey, on ? 1 : 0);
  tracking_->SetEnabled(on && settings_.analytics);
}

}  // namespace spider::app

namespace spider::app {

bool PlatformServices::AnalyticsEnabled() const { return tracking_->Enabled(); }

// Storing the value is enough, because the ads manager's interstitialsAllowed callback reads the
// preference each time it is asked.
void PlatformServices::SetInterstitialsEnabled(bool on) {
  if (needs_.preferences) needs_.preferences->SetInt(kInterstitialKey, on ? 1 : 0);
}

// This is the same condition as interstitialsAllowed in the constructor; the two must change
// together, or the switch would show a state that the ads do not follow.
bool PlatformServices::InterstitialsEnabled() const {
  return settings_.interstitials && (!needs_.preferences || needs_.preferences->GetInt(kInterstitialKey, 1) != 0);
}

}  // namespace spider::app
