/*
 * Answers the game's daily challenge requests by passing them between the profile's calendar, the
 * game controller and the optional ports. Each port is checked before use, and without a calendar
 * the date queries answer with a default date. Starting a day's deal reads and checks the deal
 * first, and only then changes the game state, the board and the event log.
 */
#include "profile/daily_challenge_controller.h"

#include "base/log.h"
#include "deals/handle_text_file.h"

namespace spider {

void DailyChallengeController::RequestInitDataDailyChallenge() {
  if (DailyCalendar* calendar = profile_.Calendar()) calendar->Load();
}

// Without a clock, or when the profile refuses the change, CurrentTime keeps its value, so it
// moves only together with the profile's day.
bool DailyChallengeController::RequestFollowLocalDate() {
  if (!ports_.clock) return false;
  const LocalDateTime now = ports_.clock->Now();
  if (!profile_.ChangeToday(now)) return false;
  controller_.CurrentTime = now;
  return true;
}

// The callback runs before this returns, even without a calendar, so it must hold a function.
void DailyChallengeController::RequestGetNewestDayNotUnlocked(int32_t month,
                                                              const std::function<void(LocalDateTime)>& onCompleted) {
  const DailyCalendar* calendar = profile_.Calendar();
  onCompleted(calendar ? calendar->GetNewestDayNotUnlocked(month) : LocalDateTime{});
}

void DailyChallengeController::RequestGetNextDate(const LocalDateTime& date,
                                                  const std::function<void(LocalDateTime)>& onCompleted) {
  const DailyCalendar* calendar = profile_.Calendar();
  onCompleted(calendar ? calendar->GetNextDate(date) : LocalDateTime{});
}

void DailyChallengeController::RequestUnlockDataDailyChallenge(const LocalDateTime& date) {
  DailyCalendar* calendar = profile_.Calendar();
  // The trophy and the notification both depend on Unlock succeeding, so a refused date earns
  // nothing.
  if (!calendar || !calendar->Unlock(date)) return;
  profile_.AddTrophy(1);
  NotifyOnUnlockDailyChallenge(date);
}

void DailyChallengeController::RequestShowPoupDailyChallenge() {
  if (ports_.popups) ports_.popups->ShowPopup(PopupType::Popup_DailyChallenge, PopupData{});
}

std::vector<DataChallengeMonth*> DailyChallengeController::ListDataChallengeMonth() const {
  const DailyCalendar* calendar = profile_.Calendar();
  return calendar ? calendar->ListDataChallengeMonth() : std::vector<DataChallengeMonth*>{};
}

void DailyChallengeController::RequestHidePopupDailyChallenge() {
  if (ports_.popups) ports_.popups->HidePopup(true);
}

void DailyChallengeController::RequestLoadGamePlayDailyChallenge(const LocalDateTime& date, bool isReplayGame) {
  Log("show daily card");
  // A day whose deal cannot be had changes nothing: switching to it over the board in play
  // would let a win of that board be recorded as the day's.
  const auto list = ReadMapDailyChallenge(date);
  if (!list) return;
  controller_.RetireBoard();
  GameModel& model = controller_.Model();
  // Counted only after the deal has been read, so a day without a deal does not raise the total.
  model.SetTotalDealPlayed(model.totalDealPlayed() + 1);
  model.ResetAutoCompleteFeature();
  model.gameState.ChangeToDailyChallenge();
  // The time of day is dropped before the conversion, so the selection names a day and not a
  // moment.
  model.gameState._DateTimeSelected = TicksFromDateTime(DateOnly(date));
  RequestHidePopupDailyChallenge();
  controller_.LoadListCard(*list, config_.GetNameMap(date));
  if (ports_.board) ports_.board->LoadUIGamePlay();
  model.gameState.TrackingGameMode = isReplayGame ? "daily_replay" : "daily";
  // The game is already running here; without an event sink only the report is left out.
  if (!ports_.events) return;
  // Without a clock the event carries hour 0, the same as a start just after midnight.
  const int32_t hour = ports_.clock ? ports_.clock->Now().hour : 0;
  ports_.events->LogEvent("gameplay_start", {{"time", std::to_string(hour)},
                                             {"theme", std::to_string(model.idThemeSelected)},
                                             {"suit", std::to_string(model.typeMap)},
                                             {"mode", model.gameState.TrackingGameMode},
                                             {"unrestricted_deal", model.isUnrestrictedDeal ? "on" : "off"}});
}

std::optional<std::vector<int32_t>> DailyChallengeController::ReadMapDailyChallenge(const LocalDateTime& date) {
  const std::string name = config_.GetNameMap(date);
  const std::string path = std::string(HandleTextFile::kDaily) + name;
  // An empty name or a missing map source skips the read and ends in the same notice as an
  // unplayable deal.
  auto list = !name.empty() && ports_.maps ? ports_.maps->ReadMapWithSource(path) : std::nullopt;
  if (!list || !controller_.IsPlayableListCard(*list)) {
    controller_.RequestShowNotify("Can't load level map : " + name);
    return std::nullopt;
  }
  return list;
}

// Unlike RequestLoadGamePlayDailyChallenge, this only loads the cards: no board is retired, no
// deal counted and no event logged.
bool DailyChallengeController::LoadMapDailyChallenge(const LocalDateTime& date) {
  auto list = ReadMapDailyChallenge(date);
  return list && controller_.LoadListCard(*list, config_.GetNameMap(date));
}

}  // namespace spider
