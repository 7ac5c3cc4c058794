// The end of a deal: the win sequence, stage results, result screens and their analytics.
#include "base/log.h"
#include "core/game_controller.h"

namespace spider {

// Checks the model for a win and hands over the outcome. A board that is not won only gets
// isCanRedo switched back on.
void GameController::RequestCheckCompletedGame() { DoComplete(model_.IsWinGame()); }

void GameController::DoComplete(bool isComplete) {
  if (!isComplete) return;
  OnEndGame.Raise();
  // The board stays locked until the next one; auto-complete, if it ran, ends here.
  if (!winHold_) winHold_ = LockInput("win");
  ReleaseHold(autoCompleteHold_);
  model_.ResetAutoCompleteFeature();
  winResultPending_ = true;
  ++model_.totalDealWinSession;
  model_.SetTotalDealWin(model_.totalDealWin() + 1);
  if (ports_.application) ports_.application->AddRuleNumberSuit(model_.typeMap);
  OnBlockPannel.Raise(true);
  model_.CaculateFinalScore();
  OnUpdateResultUser.Raise(model_.MyResult);

  const GameState& state = model_.gameState;
  if (state.IsStageMode()) {
    RequestEndStage();
  } else if (state.isDailyChallenge) {
    if (ports_.daily) ports_.daily->RequestUnlockDataDailyChallenge(DateTimeFromTicks(state._DateTimeSelected));
  } else {
    model_.WinNewGame();
  }

  ports_.sound->PlaySoundFx(TypeSound::cinematic_win);
  if (ports_.celebration)
    ports_.celebration->StartWinCelebration(ForThisBoard([this] { OnWinCelebrationEnded(); }));
  else
    OnWinCelebrationEnded();
  if (ports_.events) ports_.events->LogEvent("gamplay_win", GameResultParams());
}

// Follows the celebration, or runs straight from DoComplete when there is none; the result popup
// is then requested before the win event is logged.
void GameController::OnWinCelebrationEnded() {
  if (model_.gameState.IsStageMode())
    RequestShowPopupResultStage();
  else
    RequestShowPopupResult(model_.gameState.isDailyChallenge);
}

void GameController::RequestEndStage() {
  // EndStage may change the star balance, so it is read on both sides of the call and listeners
  // hear of it only when the two differ.
  const int32_t starsBefore = model_.StarRemain();
  const bool newBest = model_.EndStage(model_.gameState.stage, model_.MyResult.Time);
  // A new best reaches the file with the next save; otherwise nothing else would save now.
  if (!newBest && ports_.application) ports_.application->SaveProfileUser(true);
  const int32_t starsAfter = model_.StarRemain();
  if (starsAfter != starsBefore) OnItemChange.Raise(ItemName::STAR_USED, starsAfter);
}

void GameController::RecordWinResult() {
  if (!winResultPending_) return;
  winResultPending_ = false;
  model_.SetTimeDealInDay(model_.timeDealInDay() + 1);
  if (!model_.gameState.IsStageMode()) model_.SaveHighestResult();
}

void GameController::RequestShowPopupResult(bool isDailyChallenge) {
  // The popup shows the best result as it stood before this deal.
  const ResultData best = model_.highestResult;
  winResultPending_ = true;
  RecordWinResult();
  if (ports_.popups) ports_.popups->ShowPopupResult(model_.MyResult, best, isDailyChallenge);
}

void GameController::RequestShowPopupResultStage() {
  winResultPending_ = true;
  RecordWinResult();
  if (ports_.popups) ports_.popups->ShowPopupResultStage();
}

EventParams GameController::GameResultParams() const {
  const ResultData& r = model_.MyResult;
  // Rounded down to steps, so the reports group similar games.
  const auto down = [](long long value, long long step) { return std::to_string(value / step * step); };
  return {
      {"data_time", down(static_cast<long long>(r.Time), 10)},
      {"data_score", down(r.PlayScore, 100)},
      {"data_move", down(r.Moves, 10)},
      {"theme", std::to_string(model_.idThemeSelected)},
      {"suit", std::to_string(model_.typeMap)},
      {"mode", model_.gameState.TrackingGameMode},
      {"unrestricted_deal", model_.isUnrestrictedDeal ? "on" : "off"},
      {"winrate", model_.gameState.Winrate},
      {"undo_use", std::to_string(r.Undo)},
      {"hint_use", std::to_string(r.Hint)},
  };
}

// A deal the player has not touched is not reported as given up.
void GameController::RequestTrackingLoseGame() {
  if (!ports_.board->IsGamePlayed() || !ports_.events) return;
  ports_.events->LogEvent("gameplay_give_up", GameResultParams());
}

}  // namespace spider
