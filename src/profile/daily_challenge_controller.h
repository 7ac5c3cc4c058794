#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/game_controller.h"
#include "deals/daily_challenge.h"
#include "profile/profile_model.h"

namespace spider {

struct DailyChallengePorts {
  IBoardView* board = nullptr;
  ILevelMaps* maps = nullptr;
  IEventSink* events = nullptr;
  IPopups* popups = nullptr;
  IClock* clock = nullptr;
};

// The daily challenge requests of the game controller, over the profile's calendar.
class DailyChallengeController : public IDailyChallenge {
 public:
  DailyChallengeController(GameController& controller, ProfileModel& profile,
                           const DailyChallengeConfigManager& config, DailyChallengePorts ports)
      : controller_(controller), profile_(profile), config_(config), ports_(ports) {}

  void RequestInitDataDailyChallenge();
  // Reads the clock: when the local date has moved on since the start (or the last call),
  // the calendar and the controller's CurrentTime take the new day. Answers whether it did.
  bool RequestFollowLocalDate();
  void RequestGetNewestDayNotUnlocked(int32_t month, const std::function<void(LocalDateTime)>& onCompleted);
  void RequestGetNextDate(const LocalDateTime& date, const std::function<void(LocalDateTime)>& onCompleted) override;
  void RequestUnlockDataDailyChallenge(const LocalDateTime& date) override;
  // Starts the day's deal; a day without a readable deal leaves the game as it was (with
  // the notice).
  void RequestLoadGamePlayDailyChallenge(const LocalDateTime& date, bool isReplayGame) override;
  // Puts the challenge of the date on the board; false (with the notice) when it has no map.
  bool LoadMapDailyChallenge(const LocalDateTime& date);
  // The calendar popup; it shows ListDataChallengeMonth().
  void RequestShowPoupDailyChallenge();
  void RequestShowDailyChallengeResultPopup() { RequestShowPoupDailyChallenge(); }
  void RequestHidePopupDailyChallenge();
  // The two months in view, the previous one first; empty before the profile is loaded.
  std::vector<DataChallengeMonth*> ListDataChallengeMonth() const;
  void NotifyOnUnlockDailyChallenge(const LocalDateTime& date) { controller_.OnUnlockDailyChallenge.Raise(date); }

 private:
  GameController& controller_;
  ProfileModel& profile_;
  const DailyChallengeConfigManager& config_;
  std::optional<std::vector<int32_t>> ReadMapDailyChallenge(const LocalDateTime& date);

  DailyChallengePorts ports_;
};

}  // namespace spider
