#pragma once

// The controller's only ways out to the screen, sound, analytics, the clock and the
// preferences. Presentation, shell, cinematic and services implement them; tests use the
// instant ones (instant_ports.h) and the deferred board (tests/support/deferred_board.h).
//
// The board port contract (IBoardView, and the celebration of IWinCelebration):
// - Every flight calls its completion exactly once: when its cards have landed, or at once
//   when the flight cannot run or its views are torn down (ClearCardViews, LoadUIGamePlay, the
//   screen closing, a card view going back to the pool). A completion is never dropped and
//   never called twice; the rules keep input locked until it runs. (A screen on the engine
//   wraps each in engine::NeverLost, which calls it if its tween or routine is ended.)
// - A completion may run before the Fly call returns (an instant board does so), or later on
//   the main loop; never on another thread.
// - Completions of flights started before the board was replaced still run; the controller
//   ignores those of an earlier board.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/hint_data.h"
#include "core/result_data.h"

namespace spider {

using Action = std::function<void()>;

enum class TypeSound : int32_t {
  sfx_button_click = 0,
  bgm_ingame = 1,
  open_popup = 2,
  close_popup = 3,
  wrong_card = 4,
  deal_card = 5,
  card_to_foundation = 6,
  hint = 7,
  undo = 8,
  winning = 9,
  tap = 10,
  level_up = 11,
  unlock = 12,
  tap_card = 13,
  cinematic_win = 14,
  card_to_Stockpile = 15,
  collect_coin = 16,
};
const char* TypeSoundName(TypeSound sound);

// The application around the rules: the player's profile and quitting.
class IApplication {
 public:
  virtual ~IApplication() = default;
  virtual void SaveProfileUser(bool isSaveDataChallenge) = 0;
  // The suit-rule record of the profile: the suit count of a deal won.
  virtual void AddRuleNumberSuit(int32_t typeMap) = 0;
  virtual void Quit() = 0;
};

using DelayId = uint64_t;

// Runs an action later on the main loop. The owner names who asked, so that all of its
// pending calls can be dropped at once (a new deal, a load, the owner going away). A
// cancelled call never runs, and its action is destroyed at once, so that whatever it holds
// (an input lock) is let go.
class IScheduler {
 public:
  virtual ~IScheduler() = default;
  virtual DelayId DelayCall(float seconds, Action action, const void* owner) = 0;
  virtual void Cancel(DelayId id) = 0;
  virtual void CancelOwner(const void* owner) = 0;
};

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual void PlaySoundFx(TypeSound sound) = 0;
};

using EventParams = std::vector<std::pair<std::string, std::string>>;

// Analytics events, parameters in the order given.
class IEventSink {
 public:
  virtual ~IEventSink() = default;
  virtual void LogEvent(const std::string& name, const EventParams& params) = 0;
};

// Key-value store of 32-bit integers and texts, written at once on every change.
class IPreferences {
 public:
  virtual ~IPreferences() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual int32_t GetInt(const std::string& key, int32_t fallback) const = 0;
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
};

struct LocalDateTime {
  int32_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual LocalDateTime Now() const = 0;
};

// The daily challenge date of GameState::_DateTimeSelected: 100 ns ticks since 0001-01-01 in
// the low 62 bits, the date's kind in the top two (written as 0, no zone).
int64_t TicksFromDateTime(const LocalDateTime& date);
LocalDateTime DateTimeFromTicks(int64_t ticks);

// The popups the rules open; the shell implements them.
struct NotificationPopupData {
  std::string title, text, noButton, yesButton;  // localization keys
  bool isClosable = true;
  bool isShowNoButton = true;
  Action onYes, onNo;
};

enum class PopupType : int16_t {
  MessageBox = -32768,
  Popup_Result = -32767,
  Popup_Setting = -32766,
  Popup_Menu = -32765,
  Popup_Theme = -32764,
  Popup_DailyChallenge = -32763,
  Popup_Notifcation = -32762,
  Popup_Leaderboard = -32761,
  Popup_HowToPlay = -32760,
  Popup_Profile = -32759,
  ToolsAdmin = -32758,
  Popup_Buy = -32757,
  Popup_Store = -32756,
  Popup_AskAds = -32755,
  Popup_Noti = -32754,
  Popup_StuckWithAds = -32753,
  Popup_StuckWithMagicStick = -32752,
  Popup_WaitAds = -32751,
  Popup_Stage = -32750,
  Popup_Result_Stage = -32749,
  Popup_HouseAd = -32748,  // our own full-screen advertisement
};

// The data of the yes/no and notice popups: an empty title hides the title line, an empty
// text keeps the template's own wording.
struct PopupData {
  std::string title, text;
  Action onYes, onNo;
};

class IPopups {
 public:
  virtual ~IPopups() = default;
  virtual void RequestShowPopupNotificaiton(const NotificationPopupData& data) = 0;
  // Closes the top popup.
  virtual void HidePopup(bool isPlaySound) = 0;
  // The stuck offers, the notices and the ad cover; a shell without the popup says so.
  virtual void ShowPopup(PopupType type, const PopupData& data);
  // The result screens, handed this deal's result and the best one.
  virtual void ShowPopupResult(const ResultData& current, const ResultData& best, bool isDailyChallenge);
  virtual void ShowPopupResultStage();
};

// Rewarded advertisements: the reward callback runs exactly once, true when it was earned.
class IRewardedAds {
 public:
  virtual ~IRewardedAds() = default;
  virtual bool isRewardedAdReady() const = 0;
  virtual void ShowRewardedAd(std::function<void(bool)> complete) = 0;
};

// The daily challenge calendar as the rules need it: the win sequence records the day, and
// the result screen moves on to the next date.
class IDailyChallenge {
 public:
  virtual ~IDailyChallenge() = default;
  virtual void RequestUnlockDataDailyChallenge(const LocalDateTime& date) = 0;
  // The date to offer after `date` was played; the empty (zero) date when there is none.
  virtual void RequestGetNextDate(const LocalDateTime& date, const std::function<void(LocalDateTime)>& onCompleted) = 0;
  virtual void RequestLoadGamePlayDailyChallenge(const LocalDateTime& date, bool isReplayGame) = 0;
};

// The gameplay screen as the rules see it: the input blocker, the banner, the pile views'
// compression, the card flights and the hints. See the contract at the top of this file.
class IBoardView {
 public:
  virtual ~IBoardView() = default;

  virtual void SetBoardInputEnabled(bool enabled) = 0;
  virtual void ShowBoardText(const std::string& text, float seconds) = 0;
  virtual void CloseBoardText() = 0;
  virtual void ShowMapLabel(const std::string& label) = 0;
  virtual void ClearCardViews() = 0;
  virtual void SetGamePlayed() = 0;
  virtual bool IsGamePlayed() const = 0;
  // A new deal: the screen rebuilds the board views and marks it started and not yet played.
  virtual void LoadUIGamePlay() = 0;
  virtual void StopHintAnimations() = 0;

  virtual bool IsPileCompressed(int32_t pile) const = 0;
  virtual void SetPileCompressed(int32_t pile, bool compressed) = 0;

  // A dropped or tapped card with the cards above it flies onto its new pile.
  virtual void FlyCardsToPile(int32_t cardId, int32_t pile, float seconds, Action onLanded) = 0;
  // A card dealt from the stock flies to its pile and turns face up.
  virtual void FlyDealtCard(int32_t cardId, int32_t pile, float seconds, Action onLanded) = 0;
  // Undone deal: the cards fly back to the stock, the last one given first.
  virtual void FlyCardsToStock(const std::vector<int32_t>& cardIds, Action onAllLanded) = 0;
  // A completed run, King first, flies to a foundation slot, and back for its undo.
  virtual void FlyRunToFoundation(int32_t kingId, int32_t slot, Action onLanded) = 0;
  virtual void FlyRunToPile(int32_t kingId, int32_t pile, Action onLanded) = 0;
  // One card of a shuffle, or of its undo, flies alone to its new place.
  virtual void FlyShuffledCard(int32_t cardId, int32_t pile, float seconds, Action onLanded) = 0;
  // A tapped card with nowhere to go.
  virtual void ShakeCard(int32_t cardId) = 0;

  // Hints: the requested ones one after another, the idle ones in a loop until stopped, the
  // empty piles' glow and the stock's flash. IsHintPlaying is true while a requested hint runs.
  virtual void ShowHintCard(const std::vector<HintData>& hints) = 0;
  virtual void ShowAutoHintCard(const std::vector<AutoHintData>& hints) = 0;
  virtual void HintThisPile(int32_t pile) = 0;
  virtual void HintStock() = 0;
  virtual bool IsHintPlaying() const = 0;
};

// The shell's first-play help: shows the how-to-play popup once to a new player.
class ITutorial {
 public:
  virtual ~ITutorial() = default;
  virtual void CheckShowTutorialPopup() = 0;
};

// The celebrations' side of a win: effect, then the celebration. onEnded runs exactly once
// when it is over, also when it is cut short.
class IWinCelebration {
 public:
  virtual ~IWinCelebration() = default;
  virtual void StartWinCelebration(Action onEnded) = 0;
  // The board it celebrates is going: ends at once, without calling onEnded.
  virtual void StopWinCelebration() {}
};

}  // namespace spider
