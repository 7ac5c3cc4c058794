#include "profile/profile_data.h"

namespace spider {

namespace {
template <typename T>
void Read(const Json& j, const char* name, T& field) {
  auto it = j.find(name);
  if (it != j.end() && !it->is_null()) it->get_to(field);
}

void ReadText(const Json& j, const char* name, std::optional<std::string>& field) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null())
    field.reset();
  else
    field = it->get<std::string>();
}

Json Text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }
}  // namespace

void ProfileData::Renew() {
  ScoreLeaderboard = 0;
  Level = 1;
  Exp = 0;
  IdThemeSelected = IdBackcardSelected = IdFontCardSelected = IdTitleSelected = IdAvatarSelected = 0;
  IsNewNotiTitle = false;
  ListThemeSeen.clear();
  HighestResult = ResultData{};
  DeskDataJson = MyResultJson = GamestateJson = std::string();
  IdThemes = IdFCards = IdBCards = {0};
  Items.clear();
  StageData.clear();
}

void to_json(Json& j, const Item& v) { j = Json{{"itemid", v.itemid}, {"number", v.number}}; }

void from_json(const Json& j, Item& v) {
  Read(j, "itemid", v.itemid);
  Read(j, "number", v.number);
}

void to_json(Json& j, const Stage& v) { j = Json{{"bestScore", v.bestScore}, {"star", v.star}}; }

void from_json(const Json& j, Stage& v) {
  Read(j, "bestScore", v.bestScore);
  Read(j, "star", v.star);
}

void to_json(Json& j, const ProfileData& v) {
  j = Json{{"TotalTrophy", v.TotalTrophy},
           {"ScoreLeaderboard", v.ScoreLeaderboard},
           {"Level", v.Level},
           {"Exp", v.Exp},
           {"IdThemeSelected", v.IdThemeSelected},
           {"IdBackcardSelected", v.IdBackcardSelected},
           {"IdFontCardSelected", v.IdFontCardSelected},
           {"IdTitleSelected", v.IdTitleSelected},
           {"IdAvatarSelected", v.IdAvatarSelected},
           {"IsNewNotiTitle", v.IsNewNotiTitle},
           {"ListThemeSeen", v.ListThemeSeen},
           {"HighestResult", v.HighestResult},
           {"DeskDataJson", Text(v.DeskDataJson)},
           {"MyResultJson", Text(v.MyResultJson)},
           {"GamestateJson", Text(v.GamestateJson)},
           {"IdThemes", v.IdThemes},
           {"IdFCards", v.IdFCards},
           {"IdBCards", v.IdBCards},
           {"Items", v.Items},
           {"StageData", v.StageData},
           {"StarUsed", v.StarUsed}};
}

void from_json(const Json& j, ProfileData& v) {
  if (!j.is_object()) throw Json::type_error::create(302, "a profile is an object", &j);
  Read(j, "TotalTrophy", v.TotalTrophy);
  Read(j, "ScoreLeaderboard", v.ScoreLeaderboard);
  Read(j, "Level", v.Level);
  Read(j, "Exp", v.Exp);
  Read(j, "IdThemeSelected", v.IdThemeSelected);
  Read(j, "IdBackcardSelected", v.IdBackcardSelected);
  Read(j, "IdFontCardSelected", v.IdFontCardSelected);
  Read(j, "IdTitleSelected", v.IdTitleSelected);
  Read(j, "IdAvatarSelected", v.IdAvatarSelected);
  Read(j, "IsNewNotiTitle", v.IsNewNotiTitle);
  Read(j, "ListThemeSeen", v.ListThemeSeen);
  Read(j, "HighestResult", v.HighestResult);
  ReadText(j, "DeskDataJson", v.DeskDataJson);
  ReadText(j, "MyResultJson", v.MyResultJson);
  ReadText(j, "GamestateJson", v.GamestateJson);
  Read(j, "IdThemes", v.IdThemes);
  Read(j, "IdFCards", v.IdFCards);
  Read(j, "IdBCards", v.IdBCards);
  Read(j, "Items", v.Items);
  Read(j, "StageData", v.StageData);
  Read(j, "StarUsed", v.StarUsed);
}

void to_json(Json& j, const RuleNumberOfSuit& v) {
  j = Json{{"IsUsed", v.IsUsed}, {"ListNumberSuit", v.ListNumberSuit}};
}

void from_json(const Json& j, RuleNumberOfSuit& v) {
  Read(j, "IsUsed", v.IsUsed);
  Read(j, "ListNumberSuit", v.ListNumberSuit);
}

}  // namespace spider
