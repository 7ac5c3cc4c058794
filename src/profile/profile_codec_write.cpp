// The save records written as JSON.
#include "profile/profile_codec.h"

#include "profile/fast_json.h"

namespace spider {

namespace {

// Writing.

void Write(JsonWriter& w, const CardData& c) {
  w.StartObject();
  w.Member("ID", c.ID);
  w.Member("NumberID", c.NumberID);
  w.Member("Status", static_cast<int32_t>(c.Status));
  w.Member("Location", static_cast<int32_t>(c.Location));
  w.Member("CurrentPileStay", c.CurrentPileStay);
  w.Member("LastPileStay", c.LastPileStay);
  w.EndObject();
}

void WriteCards(JsonWriter& w, const char* key, const std::vector<CardRef>& cards) {
  w.Key(key);
  w.StartArray();
  for (const auto& c : cards) Write(w, *c);
  w.EndArray();
}

void Write(JsonWriter& w, const DeckData& d) {
  w.StartObject();
  w.Key("CardStock");
  w.StartObject();
  WriteCards(w, "ListCardInStock", d.CardStock.ListCardInStock);
  w.EndObject();
  w.Key("ListPile");
  w.StartArray();
  for (const auto& pile : d.ListPile) {
    w.StartObject();
    w.Member("Id", pile.Id);
    WriteCards(w, "ListCardInPile", pile.ListCardInPile);
    w.EndObject();
  }
  w.EndArray();
  w.Key("ListFoundation");
  w.StartArray();
  for (const auto& slot : d.ListFoundation) {
    w.StartObject();
    WriteCards(w, "ListCard", slot.ListCard);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

void Write(JsonWriter& w, const StepUserMove& s) {
  w.StartObject();
  w.Member("IdCard", s.IdCard);
  w.Member("OldPile", s.OldPile);
  w.Member("IsPack", s.IsPack);
  w.Member("IsMagicStick", s.IsMagicStick);
  w.Member("IsReshuffling", s.IsReshuffling);
  w.Key("magicStickData");
  w.StartArray();
  for (const auto& m : s.magicStickData) {
    w.StartObject();
    w.Member("CardId", m.CardId);
    w.Member("ChildCardId", m.ChildCardId);
    w.Member("Index", m.Index);
    w.Member("Flip", m.Flip);
    w.EndObject();
  }
  w.EndArray();
  w.Member("ParentStatus", static_cast<int32_t>(s.ParentStatus));
  if (s.IsDeal() && s.DealtCount >= 0) w.Member("DealtCount", s.DealtCount);
  w.EndObject();
}

void Write(JsonWriter& w, const GameState& g) {
  w.StartObject();
  w.Member("isDailyChallenge", g.isDailyChallenge);
  w.Member("stage", g.stage);
  w.Key("NameMap"), w.String(g.NameMap);
  w.Key("Winrate"), w.String(g.Winrate);
  w.Key("TrackingGameMode"), w.String(g.TrackingGameMode);
  w.Key("ReplayMapString"), w.String(g.ReplayMapString);
  w.Key("stageModel");
  w.StartObject();
  w.Member("gameType", g.stageModel.gameType);
  w.Member("amountCardK", g.stageModel.amountCardK);
  w.EndObject();
  w.Key("moveHistory");
  w.StartArray();
  for (const auto& step : g.moveHistory) Write(w, step);
  w.EndArray();
  w.Member("_DateTimeSelected", g._DateTimeSelected);
  w.Key("maxTime"), w.Double(g.maxTime);
  w.EndObject();
}

void Write(JsonWriter& w, const ResultData& r) {
  w.StartObject();
  w.Member("PlayScore", r.PlayScore);
  w.Key("Time"), w.Double(r.Time);
  w.Member("Moves", r.Moves);
  w.Member("Undo", r.Undo);
  w.Member("Hint", r.Hint);
  w.EndObject();
}

void WriteInts(JsonWriter& w, const char* key, const std::vector<int32_t>& values) {
  w.Key(key);
  w.StartArray();
  for (int32_t v : values) w.Int(v);
  w.EndArray();
}

void WriteText(JsonWriter& w, const char* key, const std::optional<std::string>& text) {
  w.Key(key);
  if (text)
    w.String(*text);
  else
    w.Null();
}

void Write(JsonWriter& w, const ProfileData& p) {
  w.StartObject();
  w.Member("TotalTrophy", p.TotalTrophy);
  w.Member("ScoreLeaderboard", p.ScoreLeaderboard);
  w.Member("Level", p.Level);
  w.Member("Exp", p.Exp);
  w.Member("IdThemeSelected", p.IdThemeSelected);
  w.Member("IdBackcardSelected", p.IdBackcardSelected);
  w.Member("IdFontCardSelected", p.IdFontCardSelected);
  w.Member("IdTitleSelected", p.IdTitleSelected);
  w.Member("IdAvatarSelected", p.IdAvatarSelected);
  w.Member("IsNewNotiTitle", p.IsNewNotiTitle);
  WriteInts(w, "ListThemeSeen", p.ListThemeSeen);
  w.Key("HighestResult"), Write(w, p.HighestResult);
  WriteText(w, "DeskDataJson", p.DeskDataJson);
  WriteText(w, "MyResultJson", p.MyResultJson);
  WriteText(w, "GamestateJson", p.GamestateJson);
  WriteInts(w, "IdThemes", p.IdThemes);
  WriteInts(w, "IdFCards", p.IdFCards);
  WriteInts(w, "IdBCards", p.IdBCards);
  w.Key("Items");
  w.StartArray();
  for (const auto& item : p.Items) {
    w.StartObject();
    w.Key("itemid"), w.String(item.itemid);
    w.Member("number", item.number);
    w.EndObject();
  }
  w.EndArray();
  w.Key("StageData");
  w.StartArray();
  for (const auto& stage : p.StageData) {
    w.StartObject();
    w.Member("bestScore", stage.bestScore);
    w.Member("star", stage.star);
    w.EndObject();
  }
  w.EndArray();
  w.Member("StarUsed", p.StarUsed);
  w.EndObject();
}

void Write(JsonWriter& w, const DataChallengeMonth& m) {
  w.StartObject();
  w.Member("IndexMonth", m.IndexMonth);
  w.Key("ListDayChallengeData");
  w.StartArray();
  for (const auto& day : m.ListDayChallengeData) {
    w.StartObject();
    w.Key("CurrentDateTime"), w.String(DateToIso(day.CurrentDateTime));
    w.Member("IsUnlocked", day.IsUnlocked);
    w.EndObject();
  }
  w.EndArray();
  w.Member("IsCompleted", m.IsCompleted);
  w.Member("IsRewarded", m.IsRewarded);
  w.Member("TotalUnlocked", m.TotalUnlocked);
  w.EndObject();
}

void Write(JsonWriter& w, const DataChallengeYear& y) {
  w.StartObject();
  w.Member("Year", y.Year);
  w.Key("ListDataChallengeMonth");
  w.StartArray();
  for (const auto& month : y.ListDataChallengeMonth) Write(w, month);
  w.EndArray();
  if (y.PreviousDecember) w.Key("PreviousDecember"), Write(w, *y.PreviousDecember);
  w.EndObject();
}

template <typename T>
std::string ToText(const T& value, size_t reserve) {
  std::string out;
  out.reserve(reserve);
  {
    JsonWriter w(out);
    Write(w, value);
  }
  return out;
}

}  // namespace

std::string ProfileDataToJson(const ProfileData& data) {
  size_t size = 1024;
  for (const auto* text : {&data.DeskDataJson, &data.MyResultJson, &data.GamestateJson})
    if (*text) size += (*text)->size() * 9 / 8;
  return ToText(data, size);
}
std::string DeckDataToJson(const DeckData& deck) { return ToText(deck, 16384); }
std::string GameStateToJson(const GameState& state) { return ToText(state, 512 + state.moveHistory.size() * 140); }
std::string ResultDataToJson(const ResultData& result) { return ToText(result, 128); }
std::string DataChallengeYearToJson(const DataChallengeYear& year) { return ToText(year, 40000); }

}  // namespace spider
