/*
 * Ties popup types to the factories that build them, so that the manager can open a popup by type
 * without knowing its class. Registering builds no popup; a factory does that when it is called.
 * The factories that need services capture a copy of the whole struct, so what the popups act on
 * is fixed at registration, and later changes to the caller's struct do not reach them.
 */
#include "shell/popup_registry.h"

#include <memory>

#include "shell/ad_popup.h"
#include "shell/dialog_popup.h"
#include "shell/leaderboard_popup.h"
#include "shell/how_to_play_popup.h"
#include "shell/menu_popup.h"
#include "shell/popup_daily_challenge.h"
#include "shell/popup_manager.h"
#include "shell/profile_popup.h"
#include "shell/popup_setting.h"
#include "shell/result_popup.h"
#include "shell/result_stage_popup.h"
#include "shell/stage_popup.h"
#include "shell/themes_dialog.h"
#include "shell/tools_admin_popup.h"

namespace spider::shell {

// A type left out here also shows elsewhere: the settings ask IsRegistered before they show their
// guide and profile entries.
void RegisterPopups(PopupManager& m, const PopupServices& services) {
  // Returns a factory that holds the bare pointer, not a copy of the text, so the wording must
  // outlive the manager; the string literals passed below do.
  auto dialog = [](const char* wording) { return [wording] { return std::make_unique<DialogPopup>(wording); }; };
  // Three types share one wording, but each has its own factory and so its own popup object.
  m.Register(PopupType::MessageBox, dialog("Popup_Noti"));
  m.Register(PopupType::Popup_Notifcation, dialog("Popup_Noti"));
  m.Register(PopupType::Popup_Noti, dialog("Popup_Noti"));
  m.Register(PopupType::Popup_AskAds, dialog("Popup_AskAds"));
  m.Register(PopupType::Popup_StuckWithAds, dialog("Popup_StuckWithAds"));
  m.Register(PopupType::Popup_StuckWithMagicStick, dialog("Popup_StuckWithMagicStick"));
  m.Register(PopupType::Popup_WaitAds, dialog("Popup_WaitAds"));
  m.Register(PopupType::Popup_Result, [services] { return std::make_unique<ResultPopup>(services.player, services.onNewDeal); });
  m.Register(PopupType::Popup_Result_Stage, [services] { return std::make_unique<ResultStagePopup>(services.player); });
  m.Register(PopupType::Popup_Profile, [services] { return std::make_unique<ProfilePopup>(services.player); });
  m.Register(PopupType::Popup_Setting, [services] { return std::make_unique<PopupSetting>(services.settings); });
  m.Register(PopupType::Popup_Menu, [services] { return std::make_unique<MenuPopup>(services); });
  m.Register(PopupType::Popup_Stage, [services] { return std::make_unique<StagePopup>(services); });
  m.Register(PopupType::Popup_DailyChallenge, [services] { return std::make_unique<PopupDailyChallenge>(services); });
  m.Register(PopupType::Popup_HowToPlay, [services] { return std::make_unique<HowToPlayPopup>(services); });
  m.Register(PopupType::Popup_Buy, dialog("Popup_Buy"));
  m.Register(PopupType::Popup_Store, [services] { return std::make_unique<Themes2Dialog>(services.player, services.themes); });
  m.Register(PopupType::Popup_HouseAd, [] { return std::make_unique<AdPopup>(); });
  m.Register(PopupType::Popup_Leaderboard, [] { return std::make_unique<LeaderboardPopup>(); });
  // The admin panel exists only where the game was started to offer it.
  if (services.onAdmin)
    m.Register(PopupType::ToolsAdmin, [services] { return std::make_unique<ToolsAdminPopup>(services); });
}

}  // namespace spider::shell
