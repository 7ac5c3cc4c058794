// Starting the next deal: a prepared classic map, the next daily date, or a stage board.
#include "core/game_controller.h"

#include "base/log.h"

namespace spider {

namespace {
constexpr const char* kWatchedTutorial = "is_watched_tutorial";

// The deal source picks the map from the player's record and fills in winRate, which stays -1
// without a source. Other values go through an integer division by ten, so 457 becomes "45".
void ChooseMap(GameModel& model, IDealSource* deals) {
  int32_t winRate = -1;
  const std::string name = deals ? deals->GetNameMap(model.typeMap, model.totalDealPlayed(), model.TotalWinningStreak,
                                                     model.TotalLosingStreak, winRate)
                                 : std::string();
  model.gameState.NameMap = name;
  model.gameState.Winrate = winRate == -1 ? "-1" : std::to_string(winRate / 10);
  model.gameState.TrackingGameMode = "random";
}

// Call after ChooseMap, since mode and winrate are read from the game state it fills. Without a
// clock the hour is sent as 0.
void SendGameplayStart(const ControllerPorts& ports, const GameModel& model) {
  if (!ports.events) return;
  const int32_t hour = ports.clock ? ports.clock->Now().hour : 0;
  ports.events->LogEvent("gameplay_start", {{"time", std::to_string(hour)},
                                            {"theme", std::to_string(model.idThemeSelected)},
                                            {"suit", std::to_string(model.typeMap)},
                                            {"mode", model.gameState.TrackingGameMode},
                                            {"unrestricted_deal", model.isUnrestrictedDeal ? "on" : "off"},
                                            {"winrate", model.gameState.Winrate}});
}
// A player who keeps dealing: the third, fourth and fifth deal.
void SendLoyalUser(const ControllerPorts& ports, const GameModel& model) {
  // Callers raise the count first, so 3 here means that the third deal is about to start.
  const int32_t played = model.totalDealPlayed();
  if (ports.events && played >= 3 && played <= 5) ports.events->LogEvent("loyal_user", {});
}
}  // namespace


// RetireBoard goes first because it may still record the old board's win, which depends on the
// game mode that ChangeToClassic is about to change. The deal count is an input to ChooseMap, so
// it is raised before that call.
void GameController::RequestLoadNewDeal() {
  RetireBoard();
  model_.SetTotalDealPlayed(model_.totalDealPlayed() + 1);
  SendLoyalUser(ports_, model_);
  model_.ResetAutoCompleteFeature();
  model_.gameState.ChangeToClassic();
  ChooseMap(model_, ports_.deals);
  InitGamePlayScene(model_.gameState.NameMap, false);
  ports_.board->LoadUIGamePlay();
  SendGameplayStart(ports_, model_);
  if (ports_.tutorial) ports_.tutorial->CheckShowTutorialPopup();
}

// A daily game goes on to another date; other modes, stages included, go on to a classic map.
void GameController::RequestLoadNewDealPopupResult() {
  RetireBoard();
  model_.SetTotalDealPlayed(model_.totalDealPlayed() + 1);
  SendLoyalUser(ports_, model_);
  if (model_.gameState.isDailyChallenge) {
    if (!ports_.daily) {
      LogError("No daily challenge calendar for the next daily deal");
      return;
    }
    // Copied into the callback, so the answer is handled against the date that was played even if
    // the selection has changed by then.
    const LocalDateTime played = DateTimeFromTicks(model_.gameState._DateTimeSelected);
    ports_.daily->RequestGetNextDate(played, [this, played](LocalDateTime next) {
      // A default LocalDateTime stands for no next date: the played date is loaded again, and the
      // popup is not hidden from here.
      if (next == LocalDateTime{}) {
        ports_.daily->RequestLoadGamePlayDailyChallenge(played, true);
        return;
      }
      if (ports_.popups) ports_.popups->HidePopup(true);
      ports_.daily->RequestLoadGamePlayDailyChallenge(next, false);
    });
    return;
  }
  if (ports_.popups) ports_.popups->HidePopup(true);
  model_.gameState.ChangeToClassic();
  ChooseMap(model_, ports_.deals);
  model_.ResetAutoCompleteFeature();
  InitGamePlayScene(model_.gameState.NameMap, false);
  ports_.board->LoadUIGamePlay();
  SendGameplayStart(ports_, model_);
}

// The source is checked before RetireBoard, so without one the current board stays in play. A
// stage deal does not raise the count of deals played and sends no gameplay_start from here.
void GameController::RequestLoadNewDealStage(int32_t stage) {
  if (!ports_.deals) {
    LogError("No deal source for stage " + std::to_string(stage));
    return;
  }
  RetireBoard();
  model_.ResetAutoCompleteFeature();
  DeckData deck = ports_.deals->GenCardByLevel(stage);
  model_.gameState.ChangeToStage(stage, ports_.deals->GetStageModel(stage));
  model_.gameState.TrackingGameMode = "stage";
  model_.ReplaceDeckData(std::move(deck), true);
  model_.ResetScore();
  ports_.board->LoadUIGamePlay();
}

// Stores the suit choice and shows a notice, but starts no deal itself. The callback runs without
// waiting for the player to answer the popup.
void GameController::RequestChangeTypeCard(int32_t type, const Action& onCompleted) {
  model_.ChangeTypeMap(type);
  if (ports_.popups) {
    NotificationPopupData notice;
    notice.title = "Popup_Number_of_suit_title";
    notice.text = "Popup_Number_of_suit_text";
    notice.noButton = "Popup_default_key";
    notice.yesButton = "Popup_Number_of_suit_choice";
    notice.isClosable = true;
    notice.isShowNoButton = false;
    ports_.popups->RequestShowPopupNotificaiton(notice);
  }
  if (onCompleted) onCompleted();
}

// Tests whether the key is missing; the value stored under it is not read.
bool GameController::IsFirstPlay() const { return !model_.Preferences().HasKey(kWatchedTutorial); }

}  // namespace spider
