#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/ports.h"
#include "services/ad_provider.h"

namespace spider::services {

// Interstitials between deals at most once per interval, and rewarded ads whose answer is
// one yes or no on the frame after the ad closes. One ad of each kind is kept loading or
// loaded; a failed load is tried again after 2, 4, 8, 16, 32, then 64 s.
class AdsManager : public IRewardedAds {
 public:
  struct Options {
    std::function<int32_t()> intervalSeconds;      // read each time; unset: 119
    std::function<bool()> interstitialsAllowed;    // the player's setting; unset: allowed
    // An interstitial not on screen this long after it was asked for (or one that failed to
    // show) answers onClose, so the cover opened for it never stays up.
    double displayTimeoutSeconds = 5.0;
  };

  AdsManager(IAdProvider& provider, Options options);
  void Start();
  // Once a frame, with the application time in seconds.
  void Update(double dt);

  bool ShowInterstitial(Action onClose, bool isShow, Action beforeShow);
  bool isRewardedAdReady() const override;
  void ShowRewardedAd(std::function<void(bool)> complete) override;
  void ShowBanner(bool) {}
  void HideBanner() {}
  bool enoughTimeDelay() const;
  int32_t timeDelayShowinterstitial() const;

  static double RetryDelay(int attempt) { return static_cast<double>(1 << std::min(6, std::max(attempt, 0))); }

  double Time() const { return time_; }
  int retryAttempt = 0;
  int retryRewardedAttempt = 0;
  bool adReceivedReward = false;
  double _lastTimeShowInterstitial = -10;

 private:
  void Post(Action action) { nextFrame_.push_back(std::move(action)); }
  void LoadLater(AdKind kind, double seconds);
  void CloseInterstitial();

  IAdProvider& provider_;
  Options options_;
  double time_ = 0;
  bool initialized_ = false;
  Action _onClose;
  bool waitingDisplay_ = false;
  double displayWait_ = 0;
  std::function<void(bool)> CurrentAdRewardedEvent;
  std::vector<Action> nextFrame_;
  struct Timer {
    AdKind kind;
    double due;
  };
  std::vector<Timer> loads_;
};

}  // namespace spider::services
