#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/game_model.h"
#include "core/record_json.h"
#include "core/result_data.h"

namespace spider {

// One wallet line.
struct Item {
  std::string itemid;
  int32_t number = 0;
  bool operator==(const Item&) const = default;
};

// The profile file's record, members in file order. A record made by its constructor has
// every number 0, every list empty and the three texts absent (written as null).
struct ProfileData {
  int32_t TotalTrophy = 0;
  int32_t ScoreLeaderboard = 0;
  int32_t Level = 0;
  int32_t Exp = 0;
  int32_t IdThemeSelected = 0;
  int32_t IdBackcardSelected = 0;
  int32_t IdFontCardSelected = 0;
  int32_t IdTitleSelected = 0;
  int32_t IdAvatarSelected = 0;
  bool IsNewNotiTitle = false;
  std::vector<int32_t> ListThemeSeen;
  ResultData HighestResult;
  std::optional<std::string> DeskDataJson;
  std::optional<std::string> MyResultJson;
  std::optional<std::string> GamestateJson;
  std::vector<int32_t> IdThemes;
  std::vector<int32_t> IdFCards;
  std::vector<int32_t> IdBCards;
  std::vector<Item> Items;
  std::vector<Stage> StageData;
  int32_t StarUsed = 0;

  // The values of a new player; the trophies and StarUsed are kept.
  void Renew();
  bool operator==(const ProfileData&) const = default;
};

// The suit-rule record kept in the preferences: the suit counts of the deals won.
struct RuleNumberOfSuit {
  bool IsUsed = false;
  std::vector<int32_t> ListNumberSuit;
  bool operator==(const RuleNumberOfSuit&) const = default;
};

// The members, in file order (see core/record_fields.h).
template <RecordOf<Item> R, typename V>
void VisitFields(R& i, V& v) {
  v.Field("itemid", i.itemid);
  v.Field("number", i.number);
}

template <RecordOf<ProfileData> R, typename V>
void VisitFields(R& p, V& v) {
  v.Field("TotalTrophy", p.TotalTrophy);
  v.Field("ScoreLeaderboard", p.ScoreLeaderboard);
  v.Field("Level", p.Level);
  v.Field("Exp", p.Exp);
  v.Field("IdThemeSelected", p.IdThemeSelected);
  v.Field("IdBackcardSelected", p.IdBackcardSelected);
  v.Field("IdFontCardSelected", p.IdFontCardSelected);
  v.Field("IdTitleSelected", p.IdTitleSelected);
  v.Field("IdAvatarSelected", p.IdAvatarSelected);
  v.Field("IsNewNotiTitle", p.IsNewNotiTitle);
  v.Field("ListThemeSeen", p.ListThemeSeen);
  v.Field("HighestResult", p.HighestResult);
  v.Field("DeskDataJson", p.DeskDataJson);
  v.Field("MyResultJson", p.MyResultJson);
  v.Field("GamestateJson", p.GamestateJson);
  v.Field("IdThemes", p.IdThemes);
  v.Field("IdFCards", p.IdFCards);
  v.Field("IdBCards", p.IdBCards);
  v.Field("Items", p.Items);
  v.Field("StageData", p.StageData);
  v.Field("StarUsed", p.StarUsed);
}

template <RecordOf<RuleNumberOfSuit> R, typename V>
void VisitFields(R& r, V& v) {
  v.Field("IsUsed", r.IsUsed);
  v.Field("ListNumberSuit", r.ListNumberSuit);
}

void to_json(Json& j, const Item& v);
void from_json(const Json& j, Item& v);
void to_json(Json& j, const ProfileData& v);
void from_json(const Json& j, ProfileData& v);
void to_json(Json& j, const RuleNumberOfSuit& v);
void from_json(const Json& j, RuleNumberOfSuit& v);

}  // namespace spider
