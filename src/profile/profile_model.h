#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_model.h"
#include "deals/daily_challenge.h"
#include "profile/level_config.h"
#include "profile/profile_service.h"

namespace spider {

namespace ProfileKey {
// The profile's preference keys (the options and counters are in PrefKey); defaults in the
// comments are those the readers pass.
inline constexpr const char* FirstInit = "KEY_FIRST_INIT";                 // int, 0 = new player
inline constexpr const char* Name = "KEY_NAME";                            // text, ""
inline constexpr const char* RuleNumberOfSuit = "KEY_PREF_RULE_NUMBEROFSUIT";  // text, ""
inline constexpr const char* Notification = "KEY_PREF_NOTIFICATION";       // int, 0
inline constexpr const char* CountNotification = "KEY_COUNT_NOTIFICATION"; // int, 0
inline constexpr const char* Rating = "KEY_RATING";                        // int, 0
inline constexpr const char* ForceDeleteProfile = "ForceDeleteProfile";    // int, 0
inline constexpr const char* FirstAutochange = "FirstAutochange";          // int, absent
inline constexpr const char* FirstTheme = "FirstTheme";                    // text, absent
inline constexpr const char* FirstTheme0CardBack = "first_theme0_cardback";  // int, -1
inline constexpr const char* WatchedTutorial = "is_watched_tutorial";      // int, absent
inline constexpr const char* PlayerRef = "PlayerRef";                      // int, 0
inline constexpr const char* LocalPushPermissionRequested = "LocalPushPermissionRequested";  // int, absent
inline constexpr const char* IOSRequestAuthorization = "IOS_RequestAuthorization";           // int, absent
}  // namespace ProfileKey

struct ProfileOptions {
  std::filesystem::path dataFolder;
  std::string passPhrase;
  std::string deviceId;
};

// The player's lasting state beside the game model: level, experience, titles, avatar,
// name and trophies, and the copying between the model and the profile file.
class ProfileModel {
 public:
  // today: the controller's CurrentTime, taken once at start.
  ProfileModel(GameModel& model, const LevelUserConfigManager& levels, const TitlesData& titles,
               ProfileOptions options, LocalDateTime today);

  // Boot: loads both files, starts a new player or restores a returning one, and loads the
  // calendar. Raises the theme renewal on the controller when one is given.
  void RequestLoadLocalProfileUser(GameController* controller = nullptr);
  bool LoadProfileData();
  void ParseProfileDataToModel();
  // Writes the profile (and the calendar with the flag) at once; false when a write failed.
  bool SaveProfileUser(bool isSaveDataChallenge);
  static void FixDataUser(ProfileData& data);
  // Rebuilds the calendar's months in view from the record (a record of another year, or an
  // incomplete one, is replaced by a fresh one).
  void LoadDataDailyChallenge();
  void InitDataUser(int32_t level, int32_t exp);

  int32_t TotalTrophy() const { return service_ ? service_->Profile().TotalTrophy : 0; }
  void SetTotalTrophy(int32_t value);
  void AddTrophy(int32_t value);
  void CheatTrophy(int32_t tp) { AddTrophy(tp); }
  int32_t UseStar(int32_t amount) { return model_.AddItem(ItemName::STAR_USED, amount); }

  void ChangeOrientation(bool isPotrait);
  void ChangeOri(int32_t oriID);
  void SetNameUser(const std::string& name);
  bool IsTurnOnNotification() const;
  void TurnOnNotification();
  void RefuseTurnOnNotification();
  int32_t GetTimeRefusedTurnOnNotification() const;
  bool IsRated() const;
  bool IsEditedName() const;

  // Levels and titles.
  void AddExpUser(int32_t value, Vector3Int& current, Vector3Int& next);
  void RequestAddExpForUser(Vector3Int& current, Vector3Int& next) {
    AddExpUser(levels_.ExpNewDealAdd, current, next);
  }
  Vector3Int GetLevelInfo() const;
  void SetNewTitle();
  bool CheckUnLockNewTitle() const;
  void SetShowNotiTitle(bool isShow) { isNewNotiTitle = isShow; }
  std::string GetAuToChangeTitleName();
  void AddLevelUserForCheat(int32_t amount);
  void CheatLevel(int32_t lv);

  ProfileService* Service() { return service_.get(); }
  DailyCalendar* Calendar() { return calendar_ ? &*calendar_ : nullptr; }
  const LocalDateTime& Today() const { return today_; }
  // The local date moved on: the calendar follows it (DailyCalendar::ChangeToday). A date
  // before today changes nothing until the next start.
  bool ChangeToday(const LocalDateTime& today);

  int32_t levelUser = 1;
  int32_t expUser = 0;
  int32_t idTitleSelected = 0;
  int32_t idAvataSelected = 0;
  bool isNewNotiTitle = false;
  bool IsNewUser = false;
  std::string idUser;
  std::string userName;
  RuleNumberOfSuit ruleNumberOfSuit;
  // Posts a new level to the leaderboard.
  std::function<void(int32_t)> OnLevelUp;

 private:
  int32_t MaxLevel() const { return std::max(levels_.MaxLevelUser, 1); }
  std::vector<Item> WalletLines() const;

  GameModel& model_;
  IPreferences& preferences_;
  const LevelUserConfigManager& levels_;
  const TitlesData& titles_;
  ProfileOptions options_;
  LocalDateTime today_;
  std::unique_ptr<ProfileService> service_;
  std::optional<DailyCalendar> calendar_;
  std::vector<std::string> itemOrder_;  // wallet ids in the order the file lists them
};

}  // namespace spider
