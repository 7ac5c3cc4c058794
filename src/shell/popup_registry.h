#pragma once

#include <functional>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/texture.h"

namespace spider {
class DailyChallengeController;
class GameController;
class IEventSink;
}  // namespace spider

#include "shell/player_services.h"
#include "shell/popup_setting.h"
#include "shell/themes_dialog.h"

namespace spider::shell {

class PopupManager;

// What the shell's popups act on, handed over by the composition root.
struct PopupServices {
  std::function<void()> onNewDeal;  // the result popups' way on
  PlayerServices player;            // the result and profile popups' view of the player
  SettingServices settings;
  // The rules (made after the popups are registered): the menu's, the stage list's and the
  // counters'.
  std::function<GameController*()> controller;
  IEventSink* events = nullptr;
  // The home screen; unset: the menu has no home entry.
  std::function<void()> onHome;
  // The daily challenge calendar; unset: the menu has no daily entry.
  std::function<void()> onDailyChallenge;
  // The admin panel; unset (a release build without --admin): nothing opens it.
  std::function<void()> onAdmin;
  // The leaderboard (the services layer's); unset: the settings' and the calendar's
  // leaderboard buttons are hidden.
  std::function<void()> showLeaderboard;
  // The daily challenge calendar's requests (made after the popups are registered); unset or
  // null: the calendar shows no days.
  std::function<DailyChallengeController*()> daily;
  // What the admin panel runs: the near-final board (false when it cannot be had), and a map
  // of a suit setting by name.
  std::function<bool()> onNearFinalBoard;
  std::function<void(int32_t suits, const std::string& name)> onLoadMap;
  // The celebration test: that celebration (0 to 9) on a won board; unset: no such row.
  std::function<void(int32_t index)> onPlayCelebration;
  // A packaged resource by path ("HowToPlay/HowToPlay"), and the drawn interface pictures.
  std::function<std::optional<std::string>(const std::string& path)> readResource;
  std::function<engine::Sprite(const std::string& name)> art;
  // The themes dialog's previews and content server.
  ThemeShopServices themes;
};

// Every popup type the game has, one line each. Adding a popup: write its class (a
// PopupBase), add its line here.
void RegisterPopups(PopupManager& manager, const PopupServices& services);

}  // namespace spider::shell
