#pragma once

#include "shell/dialog_popup.h"

namespace spider::shell {

// The leaderboard: the best players with their scores and the player's own rank; offline,
// this machine's player alone.
class LeaderboardPopup : public DialogPopup {
 public:
  LeaderboardPopup() : DialogPopup("Popup_Leaderboard") {}
  void OnCustomShow(const PopupArgs& data) override;
  static constexpr size_t kRows = 8;
  static constexpr size_t kLandscapeRows = 5;
};

}  // namespace spider::shell
