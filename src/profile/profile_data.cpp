/*
 * Resets a profile to its starting values and ties the profile types to the JSON library through
 * to_json and from_json, which pass the work to shared record helpers.
 */
#include "profile/profile_data.h"

namespace spider {

void ProfileData::Renew() {
  ScoreLeaderboard = 0;
  Level = 1;
  Exp = 0;
  IdThemeSelected = IdBackcardSelected = IdFontCardSelected = IdTitleSelected = IdAvatarSelected = 0;
  IsNewNotiTitle = false;
  ListThemeSeen.clear();
  HighestResult = ResultData{};
  // The texts become present but empty, which is not the same as absent.
  DeskDataJson = MyResultJson = GamestateJson = std::string();
  // Each list starts with 0, the id selected above.
  IdThemes = IdFCards = IdBCards = {0};
  Items.clear();
  StageData.clear();
}

void to_json(Json& j, const Item& v) { j = record_json::Write(v); }
void from_json(const Json& j, Item& v) { RecordFromJson(j, v, "a wallet line"); }
void to_json(Json& j, const ProfileData& v) { j = record_json::Write(v); }
void from_json(const Json& j, ProfileData& v) { RecordFromJson(j, v, "a profile"); }
void to_json(Json& j, const RuleNumberOfSuit& v) { j = record_json::Write(v); }
void from_json(const Json& j, RuleNumberOfSuit& v) { RecordFromJson(j, v, "the suit rule"); }

}  // namespace spider
