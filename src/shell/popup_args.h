#pragma once

// The data each popup type is opened with (PopupArgs holds one of these).
//   Popup_Notifcation                    NotificationPopupData (core/ports.h)
//   Popup_Noti, Popup_AskAds, Popup_StuckWithAds, Popup_StuckWithMagicStick, Popup_WaitAds
//                                        PopupData (core/ports.h)
//   MessageBox                           MessageBoxArgs
//   Popup_Result                         ResultArgs
//   Popup_Result_Stage, Popup_Menu, Popup_HowToPlay, Popup_Profile, ToolsAdmin   nothing
//   Popup_Setting                        SettingArgs
//   Popup_Stage                          StageArgs
//   Popup_DailyChallenge                 DailyChallengeArgs, or anything (PopupData)
//   Popup_HouseAd                        AdArgs
//   Popup_Leaderboard                    LeaderboardArgs

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ports.h"
#include "core/result_data.h"
#include "engine/color.h"

namespace spider::shell {

struct MessageBoxArgs {
  std::string title, text;  // keys or texts
  struct Choice {
    std::string label;  // key or text
    std::function<void()> onClick;
    // Unset: the kit's colours (the last choice primary, the others secondary).
    std::optional<engine::Color> nameColor = std::nullopt, backgroundColor = std::nullopt;
  };
  // Each closes the box, then runs; the last is the primary one. None: one OK button.
  std::vector<Choice> choices;
};

struct ResultArgs {
  ResultData current, best;
  bool isDailyChallenge = false;
};

struct SettingArgs {
  bool isGameplay = true;  // opened from the board (not from the home screen)
};

struct StageArgs {
  std::function<void(int32_t stage)> onChosen;  // after the stage is dealt
  // Before the stage is dealt, while the running deal is still on the board.
  std::function<void(int32_t stage)> onBeforeDeal;
};

struct DailyChallengeArgs {
  // After the chosen day's deal has started (the calendar opened from the home screen hides it).
  std::function<void()> onPlay;
};

struct AdArgs {
  std::string title, text;  // keys or texts
  std::string actionLabel;  // key of the offer's button
  int32_t seconds = 5;      // the countdown
  bool rewarded = false;    // the reward is earned only when the countdown ends
  std::function<void()> onShown;
  // Once, after it closed: watched (the countdown ended), action (the offer was taken).
  std::function<void(bool watched, bool action)> onClosed;
};

struct LeaderboardArgs {
  struct Row {
    std::string rank, name, score;
    bool me = false;
  };
  std::vector<Row> rows;  // best first
  std::string rank;       // the player's own rank ("" when unranked)
  std::string score;      // the player's own score
  bool online = false;    // false: this machine's player only
};

}  // namespace spider::shell
