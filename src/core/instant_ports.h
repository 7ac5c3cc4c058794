#pragma once

// Ports for tests and the command-line tools: flights land at once, delayed calls run when
// the owner advances time, and everything the rules showed is recorded.

#include <map>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/ports.h"

namespace spider {

class ManualScheduler : public IScheduler {
 public:
  DelayId DelayCall(float seconds, Action action, const void* owner) override;
  void Cancel(DelayId id) override;
  void CancelOwner(const void* owner) override;
  // Runs every call due within the next `seconds`, in time order (ties in call order).
  void AdvanceBy(double seconds);
  // Runs calls until none is left; answers false if more than maxCalls ran (a loop).
  bool RunUntilIdle(int maxCalls = 100000);
  double Now() const { return now_; }
  size_t Pending() const { return queue_.size(); }

 private:
  struct Entry {
    double due;
    DelayId id;  // also the call order
    const void* owner;
    Action action;
  };
  bool RunNext(double limit);
  std::vector<Entry> queue_;
  double now_ = 0;
  DelayId lastId_ = 0;
};

class InstantBoardView : public IBoardView {
 public:
  void SetBoardInputEnabled(bool enabled) override { inputEnabled = enabled; }
  void ShowBoardText(const std::string& text, float) override { banners.push_back(text); }
  void CloseBoardText() override {}
  void ShowMapLabel(const std::string& label) override { mapLabel = label; }
  void ClearCardViews() override {}
  void SetGamePlayed() override { gamePlayed = true; }
  void LoadUIGamePlay() override {
    ++boardsBuilt;
    gamePlayed = false;
  }
  bool IsGamePlayed() const override { return gamePlayed; }
  void StopHintAnimations() override {}
  bool IsPileCompressed(int32_t pile) const override;
  void SetPileCompressed(int32_t pile, bool compressed) override { compressed_[pile] = compressed; }
  void FlyCardsToPile(int32_t, int32_t, float, Action onLanded) override { Land(onLanded); }
  void FlyDealtCard(int32_t, int32_t, float, Action onLanded) override { Land(onLanded); }
  void FlyCardsToStock(const std::vector<int32_t>&, Action onAllLanded) override { Land(onAllLanded); }
  void FlyRunToFoundation(int32_t, int32_t, Action onLanded) override { Land(onLanded); }
  void FlyRunToPile(int32_t, int32_t, Action onLanded) override { Land(onLanded); }
  void FlyShuffledCard(int32_t, int32_t, float, Action onLanded) override { Land(onLanded); }
  void ShakeCard(int32_t cardId) override { shaken.push_back(cardId); }
  void ShowHintCard(const std::vector<HintData>& list) override { hints = list; }
  void ShowAutoHintCard(const std::vector<AutoHintData>& list) override { autoHints = list; }
  void HintThisPile(int32_t pile) override { flashedPiles.push_back(pile); }
  void HintStock() override { stockFlashed = true; }
  bool IsHintPlaying() const override { return hintPlaying; }

  bool inputEnabled = true;
  bool gamePlayed = false;
  int boardsBuilt = 0;
  int flights = 0;
  std::string mapLabel;
  std::vector<std::string> banners;
  std::vector<int32_t> shaken;
  std::vector<HintData> hints;
  std::vector<AutoHintData> autoHints;
  std::vector<int32_t> flashedPiles;
  bool stockFlashed = false;
  bool hintPlaying = false;

 private:
  void Land(const Action& onLanded) {
    ++flights;
    if (onLanded) onLanded();
  }
  std::map<int32_t, bool> compressed_;
};

class CountingTutorial : public ITutorial {
 public:
  void CheckShowTutorialPopup() override { ++checks; }
  int checks = 0;
};

// A celebration that is over at once.
class InstantCelebration : public IWinCelebration {
 public:
  void StartWinCelebration(Action onEnded) override {
    ++started;
    if (onEnded) onEnded();
  }
  int started = 0;
};

// Records the popups; a test answers a yes/no popup by running its stored action.
class RecordingPopups : public IPopups {
 public:
  struct Shown {
    PopupType type;
    PopupData data;
  };
  void RequestShowPopupNotificaiton(const NotificationPopupData& data) override { notifications.push_back(data); }
  void HidePopup(bool) override { ++hidden; }
  void ShowPopup(PopupType type, const PopupData& data) override { shown.push_back({type, data}); }
  void ShowPopupResult(const ResultData& current, const ResultData& best, bool isDaily) override {
    results.push_back({current, best, isDaily});
  }
  void ShowPopupResultStage() override { ++stageResults; }
  // The last popup of that type, or none.
  const Shown* Last(PopupType type) const;

  struct Result {
    ResultData current, best;
    bool isDailyChallenge;
  };
  std::vector<NotificationPopupData> notifications;
  std::vector<Shown> shown;
  std::vector<Result> results;
  int stageResults = 0;
  int hidden = 0;
};

// An ad that is ready or not, and grants its reward or not, at once.
class InstantAds : public IRewardedAds {
 public:
  bool isRewardedAdReady() const override { return ready; }
  void ShowRewardedAd(std::function<void(bool)> complete) override {
    ++shown;
    if (complete) complete(rewarded);
  }
  bool ready = true;
  bool rewarded = true;
  int shown = 0;
};

// Counts profile saves and records the suit counts of the deals won.
class RecordingApplication : public IApplication {
 public:
  void SaveProfileUser(bool isSaveDataChallenge) override { saves.push_back(isSaveDataChallenge); }
  void AddRuleNumberSuit(int32_t typeMap) override { wonSuits.push_back(typeMap); }
  void Quit() override { quit = true; }
  std::vector<bool> saves;
  std::vector<int32_t> wonSuits;
  bool quit = false;
};

class MemoryPreferences : public IPreferences {
 public:
  bool HasKey(const std::string& key) const override { return ints_.count(key) || texts_.count(key); }
  int32_t GetInt(const std::string& key, int32_t fallback) const override;
  void SetInt(const std::string& key, int32_t value) override { ints_[key] = value; }
  std::string GetString(const std::string& key, const std::string& fallback) const override;
  void SetString(const std::string& key, const std::string& value) override { texts_[key] = value; }
  void DeleteKey(const std::string& key) override {
    ints_.erase(key);
    texts_.erase(key);
  }

 private:
  std::map<std::string, int32_t> ints_;
  std::map<std::string, std::string> texts_;
};

class RecordingSound : public ISoundPlayer {
 public:
  void PlaySoundFx(TypeSound sound) override { played.push_back(sound); }
  std::vector<TypeSound> played;
};

class RecordingEvents : public IEventSink {
 public:
  void LogEvent(const std::string& name, const EventParams& params) override { events.push_back({name, params}); }
  std::vector<std::pair<std::string, EventParams>> events;
};

class FixedClock : public IClock {
 public:
  explicit FixedClock(LocalDateTime now = {2026, 1, 1, 12, 0, 0}) : now_(now) {}
  LocalDateTime Now() const override { return now_; }
  void Set(LocalDateTime now) { now_ = now; }

 private:
  LocalDateTime now_;
};

// Every instant port at once, and the controller's ports over them; add the maps, deals and
// daily calendar a caller needs to what Ports() answers.
struct InstantPorts {
  ControllerPorts Ports() {
    ControllerPorts ports;
    ports.board = &board;
    ports.sound = &sound;
    ports.scheduler = &scheduler;
    ports.events = &events;
    ports.clock = &clock;
    ports.popups = &popups;
    ports.ads = &ads;
    ports.application = &application;
    ports.tutorial = &tutorial;
    ports.celebration = &celebration;
    return ports;
  }

  InstantBoardView board;
  ManualScheduler scheduler;
  RecordingSound sound;
  RecordingEvents events;
  FixedClock clock;
  RecordingPopups popups;
  InstantAds ads;
  RecordingApplication application;
  CountingTutorial tutorial;
  InstantCelebration celebration;
};

}  // namespace spider
