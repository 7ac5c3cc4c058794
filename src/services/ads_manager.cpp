/*
 * Runs the interstitial and rewarded ads of one provider: loading, retrying, showing and telling
 * the caller how it ended. Start installs the listener, and loading begins once the provider is
 * initialised. Update must be called each frame, as it drives the clock behind retries, the
 * interval between interstitials and the display timeout.
 */
#include "services/ads_manager.h"

#include <algorithm>

#include "base/log.h"

namespace spider::services {

AdsManager::AdsManager(IAdProvider& provider, Options options) : provider_(provider), options_(std::move(options)) {}

void AdsManager::Start() {
  IAdProvider::Listener l;
  l.onLoaded = [this](AdKind kind) { (kind == AdKind::Interstitial ? retryAttempt : retryRewardedAttempt) = 0; };
  l.onLoadFailed = [this](AdKind kind, const std::string& why) {
    // Counted per kind, and raised before the delay is worked out, so the first failure asks for
    // the delay of attempt 1. A successful load sets it back to 0.
    int& n = kind == AdKind::Interstitial ? retryAttempt : retryRewardedAttempt;
    ++n;
    Log("ads: load failed ({}); again in {} s", why, RetryDelay(n));
    LoadLater(kind, RetryDelay(n));
  };
  l.onDisplayed = [this](AdKind kind) {
    if (kind == AdKind::Interstitial) waitingDisplay_ = false;
  };
  l.onDisplayFailed = [this](AdKind kind) {
    provider_.Load(kind);
    if (kind == AdKind::Interstitial) {
      Log("ads: the interstitial failed to show");
      waitingDisplay_ = false;
      CloseInterstitial();
      return;
    }
    Log("OnRewardedAdFailedToDisplayEvent");
    // A moved-from function has no defined content, so the member is cleared explicitly; a later
    // event then finds it empty and the caller is answered once.
    if (auto cb = std::move(CurrentAdRewardedEvent)) {
      CurrentAdRewardedEvent = nullptr;
      Post([cb] { cb(false); });
    }
  };
  l.onHidden = [this](AdKind kind) {
    provider_.Load(kind);
    if (kind == AdKind::Interstitial) {
      waitingDisplay_ = false;
      CloseInterstitial();
      return;
    }
    Log("OnRewardedAdHiddenEvent");
    if (auto cb = std::move(CurrentAdRewardedEvent)) {
      CurrentAdRewardedEvent = nullptr;
      // The reward flag is copied now, because another ShowRewardedAd could reset it before the
      // posted call runs.
      Post([cb, granted = adReceivedReward] { cb(granted); });
    }
  };
  l.onRewardReceived = [this] {
    Log("OnRewardedAdReceivedRewardEvent");
    adReceivedReward = true;
  };
  provider_.SetListener(std::move(l));
  provider_.Initialize([this] {
    Log("ads: initialised");
    initialized_ = true;
    provider_.Load(AdKind::Rewarded);
    provider_.Load(AdKind::Interstitial);
  });
}

void AdsManager::CloseInterstitial() {
  if (auto cb = std::move(_onClose)) {
    _onClose = nullptr;
    Post(cb);
  }
}

void AdsManager::LoadLater(AdKind kind, double seconds) { loads_.push_back({kind, time_ + seconds}); }

void AdsManager::Update(double dt) {
  time_ += dt;
  // Taken out first, so an action queued by one of these waits for the next Update and the list is
  // not changed while it is walked.
  auto due = std::move(nextFrame_);
  nextFrame_.clear();
  for (auto& action : due) action();
  for (size_t i = 0; i < loads_.size();) {
    if (loads_[i].due <= time_) {
      const AdKind kind = loads_[i].kind;
      // Removed before loading, since a failure may append a new entry; the index stays, as the
      // next entry has moved into its place.
      loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
      provider_.Load(kind);
    } else {
      ++i;
    }
  }
  // Ends the wait when no display event arrives. A later hidden event finds _onClose empty, so the
  // caller is not called twice.
  if (waitingDisplay_) {
    displayWait_ += dt;
    if (displayWait_ >= options_.displayTimeoutSeconds) {
      LogWarning("ads: the interstitial did not show within {} s; its cover closes", options_.displayTimeoutSeconds);
      waitingDisplay_ = false;
      CloseInterstitial();
    }
  }
  provider_.Update(dt);
}

int32_t AdsManager::timeDelayShowinterstitial() const {
  return options_.intervalSeconds ? options_.intervalSeconds() : 119;
}

bool AdsManager::enoughTimeDelay() const {
  // With the last one shown at 200 and an interval of 119, the next is allowed from 319.
  const bool enough = time_ >= _lastTimeShowInterstitial + timeDelayShowinterstitial();
  Log("Time enough Time Delay: {} {} {}", time_, _lastTimeShowInterstitial, timeDelayShowinterstitial());
  Log("Time enough status : {}", enough);
  return enough;
}

// On false neither callback runs, so the caller must carry on by itself.
bool AdsManager::ShowInterstitial(Action onClose, bool isShow, Action beforeShow) {
  if (options_.interstitialsAllowed && !options_.interstitialsAllowed()) return false;
  if (!initialized_ || !enoughTimeDelay() || !isShow || !provider_.IsReady(AdKind::Interstitial)) return false;
  if (beforeShow) beforeShow();
  // The state is set before Show, so that the provider's events find it in place.
  _lastTimeShowInterstitial = time_;
  _onClose = std::move(onClose);
  waitingDisplay_ = true;
  displayWait_ = 0;
  provider_.Show(AdKind::Interstitial);
  return true;
}

bool AdsManager::isRewardedAdReady() const { return initialized_ && provider_.IsReady(AdKind::Rewarded); }

void AdsManager::ShowRewardedAd(std::function<void(bool)> complete) {
  if (!isRewardedAdReady()) {
    // Answered at once, inside this call, unlike the other outcomes, which are posted.
    if (complete) complete(false);
    return;
  }
  adReceivedReward = false;
  // A second request while one waits takes its place; the first still hears no once.
  if (auto previous = std::move(CurrentAdRewardedEvent)) Post([previous] { previous(false); });
  CurrentAdRewardedEvent = std::move(complete);
  provider_.Show(AdKind::Rewarded);
}

}  // namespace spider::services
