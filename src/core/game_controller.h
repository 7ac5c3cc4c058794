#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "core/game_model.h"
#include "core/input_lock.h"
#include "core/ports.h"
#include "core/random_source.h"

namespace spider {

// Reads level maps for the controller (the map folders live with the deals).
class ILevelMaps {
 public:
  virtual ~ILevelMaps() = default;
  // The map of a suit setting by name; also remembers its path for a replay.
  virtual std::optional<std::vector<int32_t>> ReadMap(int32_t typeMap, const std::string& nameMap) = 0;
  virtual std::optional<std::vector<int32_t>> ReadMapWithSource(const std::string& path) = 0;
};

// Chooses the next classic deal and builds stage boards; the deals layer implements it.
class IDealSource {
 public:
  virtual ~IDealSource() = default;
  // The map name of the next classic deal; winRate receives its table win rate (-1 when none).
  virtual std::string GetNameMap(int32_t typeMap, int32_t totalDealPlayed, int32_t winningStreak,
                                 int32_t losingStreak, int32_t& winRate) = 0;
  virtual DeckData GenCardByLevel(int32_t stage) = 0;
  // Suits and sets in play of a stage's board.
  virtual StageModel GetStageModel(int32_t) { return StageModel{}; }
};

// Prices of the theme items by id; above 999999 a price is in stars.
struct ThemePrices {
  std::vector<int32_t> themes, faces, backs;
};

struct ControllerPorts {
  // Required: the controller is not made without them.
  IBoardView* board = nullptr;
  ISoundPlayer* sound = nullptr;
  IScheduler* scheduler = nullptr;
  // Optional: an absent port turns its feature off. No analytics; the clock reads as the
  // zero date; no maps or deal source, so a new deal keeps the board ("Can't load level
  // map"); no profile saves; no popups, so no stuck offer or result screen; no daily
  // calendar; no ads (the stuck offer says none is ready); no tutorial; no celebration, so a
  // win goes straight to its result screen.
  IEventSink* events = nullptr;
  IClock* clock = nullptr;
  ILevelMaps* maps = nullptr;
  IApplication* application = nullptr;
  IDealSource* deals = nullptr;
  IPopups* popups = nullptr;
  IDailyChallenge* daily = nullptr;
  IRewardedAds* ads = nullptr;
  ITutorial* tutorial = nullptr;
  IWinCelebration* celebration = nullptr;

  // The names of the required ports left out, comma-separated; empty when all are there.
  std::string MissingRequired() const;
};

// The one entry of the views into the rules: requests in, notifications out.
// Own it where the screens are made and pass it on by reference; the edges that need a static
// reach it through SingleInstance<GameController>.
class GameController {
 public:
  // Throws std::invalid_argument naming the required ports missing.
  GameController(GameModel& model, ControllerPorts ports);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;


  GameModel& Model() { return model_; }
  const SettingConfigManager& Settings() const { return model_.Settings(); }
  LocalDateTime CurrentTime;
  ThemePrices prices;

  // Notifications.
  Signal<int32_t, CardStatus, bool> OnStatusCardChange;
  Signal<int32_t, bool, int32_t> OnScaleCardChange;
  Signal<int32_t> OnReloadCardData;
  Signal<const ResultData&> OnUpdateResultUser;
  Signal<const std::string&> OnShowTextNotify;
  Signal<bool> OnBlockPannel;
  Signal<> OnActiveAutoComplete;
  Signal<> OnAutoComplete;
  Signal<int32_t> OnNextAutoComplete;
  Signal<> OnEndGame;
  Signal<> OnEndCinematic;
  Signal<bool> OnSoundChange;
  Signal<bool> OnLeftHandedChange;
  Signal<int32_t> OnSelectItemTheme, OnSelectItemFontCard, OnSelectItemBackCard;
  Signal<int32_t> OnBuyTheme, OnBuyFCard, OnBuyBCard;
  Signal<const std::string&, int32_t> OnItemChange;
  Signal<> OnRenewNotifyTheme;
  Signal<LocalDateTime> OnUnlockDailyChallenge;

  // Hint and undo: refused while anything holds the input lock.
  bool IsCanHint() const { return !input_.IsLocked(); }
  bool IsCanRedo() const { return !input_.IsLocked(); }

  // Board input and the item buttons are off while any hold is taken (input_lock.h). The
  // player's actions take one for their whole flight; the screen may take one for its own
  // animations (the opening deal).
  InputLock::Token LockInput(const char* what) { return input_.Take(what); }
  bool IsInputLocked() const { return input_.IsLocked(); }
  int InputHolds() const { return input_.Holds(); }

  // Wraps a continuation so that it does nothing once the board has been retired or replaced
  // (a new deal or a load): flights of the old board may still land after it.
  Action ForThisBoard(Action action);
  // Ends the board on screen before anything replaces or tears it down: its flights land
  // (a winning run still counts and a win under way keeps its result), then its celebration,
  // routines, delayed calls and holds stop, and nothing of it runs again. First in every new
  // deal or load, and before the screen goes.
  void RetireBoard();
  uint64_t BoardGeneration() const { return boardGeneration_; }

  // Requests that only read or forward.
  void RequestGetDeckData(const std::function<void(DeckData&)>& onCompleted) { onCompleted(model_.deskData); }
  void RequestDelayAction(float time, Action onCompleted);
  void RequestShowBoardTextInfo(const std::string& info, float duration);
  void RequestCloseBoardTextInfo();
  void RequestShowNotify(const std::string& info) { OnShowTextNotify.Raise(info); }
  void RequestBlockInteract(bool isBlock) { OnBlockPannel.Raise(isBlock); }
  void RequestChangeSoundOption(const std::function<void(bool)>& onCompleted);
  void RequestChangeLeftHand(const std::function<void(bool)>& onCompleted);
  void RequestChangeUnrestrictedDeal(const std::function<void(bool)>& onCompleted);
  void RequestChangeUnrestrictedUndo(const std::function<void(bool)>& onCompleted);
  void RequestChangeAutoHints(const std::function<void(bool)>& onCompleted);
  void RequestChangeAutoComplete(const std::function<void(bool)>& onCompleted);
  bool IsLeftHanded() const { return model_.isLeftHandedOn; }
  void RequestSelectThemes(int32_t id);
  void RequestSelectFontCard(int32_t id);
  void RequestSelectBackCard(int32_t id);
  int32_t IdThemeSelected() const { return model_.idThemeSelected; }
  int32_t IdFontCardSelected() const { return model_.idFontCardSelected; }
  int32_t IdBackCardSelected() const { return model_.idBackCardSelected; }
  const std::vector<int32_t>& ListThemeSeen() const { return model_.ListThemeSeen; }
  int32_t RequestGetItemAmount(const std::string& itemId) const { return model_.GetItemAmount(itemId); }
  void RequestAddItem(const std::string& itemId, int32_t value);
  void RequestMinusItem(const std::string& itemId, int32_t value);
  void NotifyItemChange(const std::string& itemId, int32_t value);
  void RequestBuyThemeItem(int32_t id);
  void RequestBuyFCardItem(int32_t id);
  void RequestBuyBCardItem(int32_t id);
  void UpdateTimePlayGame(float seconds) { model_.totalSecondsPlayed += seconds; }
  void quitGame();

  // Entering a deal.
  void InitGamePlayScene(const std::string& nameMap, bool isReplay);
  void LoadMapWithNameMap(const std::string& nameMap);
  void LoadMapWithPath(const std::string& path);
  // Builds a board from a map's card list (-1 a hole); ids are list positions.
  DeckData CreateDeckDataFromListCard(const std::vector<int32_t>& listCard) const;
  // The same with the pile layout given: the deal tools build boards of their own sizes.
  // A value that is no card face is left out, and its place still counts.
  static DeckData BuildDeck(const std::vector<int32_t>& listCard, int32_t totalPile, int32_t totalCardInPile);
  // A list the board builder can deal: at most 104 faces or holes, and a card on every pile.
  bool IsPlayableListCard(const std::vector<int32_t>& listCard) const;
  // Loads a card list as a map would be; false (with the notice) when it cannot be dealt.
  bool LoadListCard(const std::vector<int32_t>& listCard, const std::string& name);

  // Starting the next deal.
  void RequestLoadNewDeal();
  void RequestLoadNewDealPopupResult();
  void RequestLoadNewDealStage(int32_t stage);
  void RequestChangeTypeCard(int32_t type, const Action& onCompleted);
  bool IsFirstPlay() const;

  // Queries.
  bool IsCanDragCard(int32_t cardId) const;
  bool RequestCheckCardCanMove(const CardData& data) const;
  void RequestGetLastCardInPile(int32_t id, const std::function<void(const CardRef&)>& onCompleted);
  void RequestGetLastCardInPileFromStock(int32_t id, const std::function<void(const CardRef&)>& onCompleted);

  // Moves and their follow-ups. A caller that animates the move holds the input lock until
  // its follow-ups have run; a completed run and the win take their own.
  bool RequestMoveCardToNewPile(int32_t id, int32_t nextPile, bool isFromStock, const Action& onCompleted,
                                const Action& onFail);
  void RecheckToOpenLastCardInPile(int32_t indexPile, bool isNotify);
  void RequestCheckPackCard(int32_t idPile, const Action& onFail);
  void RequestMoveCardKToFoundation(int32_t idPile);
  void RequestRemovePackCardOnBoard(int32_t idPile);
  void RequestCheckCompletedGame();
  void DoComplete(bool isComplete);
  void RequestTrackingLoseGame();
  void RequestUpdateStepMove();
  // The last step of a move chain: carry on auto-complete, or the watchers; the caller's
  // lock then gives input back.
  void ContinueAfterMove();

  // Pile spacing.
  void RequestChangePaddingPile(int32_t idPile);
  void RequestReloadPaddingPile(int32_t idPile);
  void RequestAutoChangeNormalPadding(int32_t idPile);

  // Dealing from the stock. Input is locked only while this runs: a caller that flies the
  // cards holds its own lock until they have landed.
  void RequestClickOnStockCard(const std::function<void(const std::vector<CardRef>&)>& onCompleted,
                               const Action& onFail, bool isCheckEmpty);

  // Undo.
  void RequestUndo();
  bool RequestMoveCardToNewPileNoCondition(int32_t id, int32_t nextPile, bool isFromStock, CardStatus parentStatus,
                                           const Action& onCompleted);
  void RequestUndoCardToOldPileFromShuffling(int32_t id, int32_t oldChild, int32_t index, bool flip,
                                             const std::function<void(int32_t, int32_t)>& onComplete);

  // Hints and the idle watcher.
  void RequestHint();
  void RequestAutoHint();
  void UpdateTimeInteractGame(float deltaTime);
  void ResetTimeInteractGame();
  // The deal's clock and the idle watcher, while the board is in front of the player (the
  // screen does not call it while another screen covers the board). It stops with the last
  // completed run, before any celebration.
  void AdvanceDealClock(double seconds);
  // The completed-run candidate for a card, else its longer-run candidate.
  std::optional<StepData> GetBestStepCanMove(int32_t idCard) const;
  bool IsShowedHintAfk = false;

  // Watchers run after every change of the board.
  void RecheckActiveAutoComplete();
  void RecheckStuck(bool isRecheck);

  // Shuffle when stuck.
  void AskToShuffling();
  void RequestShuffling(bool isReshufflng);
  void RequestMoveCardToNewPileFromShuffling(int32_t id, int32_t nextPile,
                                             const std::function<void(CardStatus, int32_t, int32_t)>& onComplete);
  // The planner's draws; tools and tests seed it.
  RandomSource& Random() { return random_; }
  const std::vector<ShuffData>& LastShufflePlan() const { return lastShufflePlan_; }
  // Automatic re-shuffles in a row before the ordinary offer is made instead.
  static constexpr int kMaxAutomaticReshuffles = 3;

  // Auto-complete.
  // Auto-complete locks input from here until the chain stops or the deal is won.
  void RequestActiveAutoComplete();
  void RequestAutoComplete();
  // Ends a chain that cannot go on: both flags cleared, input and items back.
  void StopAutoComplete();
  std::vector<CardRef> GetAllFirstCardInAllPile(bool IncludeEmptyPile) const;

  // Results.
  void RequestEndStage();
  void RequestShowPopupResult(bool isDailyChallenge);
  void RequestShowPopupResultStage();

 private:
  void OnInputLockChange(bool locked);
  // An action to be called `count` times (at least once); the last call runs `then`.
  static Action CountDown(size_t count, Action then);
  static void ReleaseHold(InputLock::Token& hold) {
    if (hold) hold->Release();
    hold.reset();
  }
  // Takes back the newest record as the undo button does, once its checks have passed.
  void UndoNewest();
  void ShowBanner(const std::string& key);
  CardStatus StatusOfTop(const PileData& pile) const;
  void RaiseScaleForPile(const PileData& pile, bool isScaled);
  void StorePileUsing(int32_t idPile, bool isScaled);
  void UndoMove(const StepUserMove& step, InputLock::Token hold);
  void UndoDeal(const StepUserMove& step, InputLock::Token hold);
  void UndoPack(const StepUserMove& step, InputLock::Token hold);
  void UndoShuffle(const StepUserMove& step, InputLock::Token hold);
  EventParams GameResultParams() const;
  void FinishShuffle(const InputLock::Token& hold);
  void OnWinCelebrationEnded();
  // The best result and the day's count of a won deal, once, with or without its popup.
  void RecordWinResult();
  void OnBoardReplaced();
  void BuyItem(const std::vector<int32_t>& priceList, int32_t id, std::vector<int32_t>& owned,
               Signal<int32_t>& onBought);

  GameModel& model_;
  ControllerPorts ports_;
  RandomSource random_;
  std::vector<ShuffData> lastShufflePlan_;
  int automaticReshuffles_ = 0;
  InputLock input_;
  InputLock::Token autoCompleteHold_, winHold_;
  uint64_t boardGeneration_ = 0;
  bool winResultPending_ = false;  // won, and the result not yet recorded
  ScopedConnection boardReplaced_;
};

}  // namespace spider
