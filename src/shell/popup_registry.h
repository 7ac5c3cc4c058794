#pragma once

#include <functional>

#include "shell/player_services.h"
#include "shell/popup_setting.h"

namespace spider::shell {

class PopupManager;

// What the shell's popups act on, handed over by the composition root.
struct PopupServices {
  std::function<void()> onNewDeal;  // the result popups' way on
  PlayerServices player;            // the result and profile popups' view of the player
  SettingServices settings;
};

// Every popup type the game has, one line each. Adding a popup: write its class (a
// PopupBase), add its line here.
void RegisterPopups(PopupManager& manager, const PopupServices& services);

}  // namespace spider::shell
