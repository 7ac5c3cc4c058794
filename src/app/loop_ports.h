#pragma once

// The small ports of the rules that the frame loop and the machine serve directly.

#include <functional>

#include "core/ports.h"

namespace spider::app {

// The machine's local date and time.
class SystemClock : public IClock {
 public:
  LocalDateTime Now() const override;
};

// Analytics events go to the platform services once they are made, else to the log.
class LogEvents : public IEventSink {
 public:
  IEventSink* target = nullptr;
  void LogEvent(const std::string& name, const EventParams& params) override;
};

// Rewarded ads through the platform services once they are made; before that (or without
// them) none is ever ready, and asking for one grants nothing.
class NoRewardedAds : public IRewardedAds {
 public:
  IRewardedAds* target = nullptr;
  bool isRewardedAdReady() const override { return target && target->isRewardedAdReady(); }
  void ShowRewardedAd(std::function<void(bool)> complete) override {
    if (target)
      target->ShowRewardedAd(std::move(complete));
    else if (complete)
      complete(false);
  }
};

// The application port: saving and quitting through the callbacks the composition root gives.
class CallbackApplication : public IApplication {
 public:
  std::function<void(bool)> save;
  std::function<void(int32_t)> addRuleNumberSuit;
  std::function<void()> quit;
  void SaveProfileUser(bool isSaveDataChallenge) override {
    if (save) save(isSaveDataChallenge);
  }
  void AddRuleNumberSuit(int32_t typeMap) override {
    if (addRuleNumberSuit) addRuleNumberSuit(typeMap);
  }
  void Quit() override {
    if (quit) quit();
  }
};

}  // namespace spider::app
