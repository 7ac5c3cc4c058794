/*
 * Converts save records to JSON text and back through member lists spelled out by hand. Going out,
 * a public function estimates the size, ToText puts a writer over a string, and the Write overload
 * for the type emits its members in a fixed order, calling other overloads for nested records.
 * Coming in, FromText starts from a default record and the matching Read overload fills it through
 * ReadObject and ReadArray, which hand members and items to a lambda. The two directions share
 * nothing but key names and enum numbers, so a member added to a Write also needs a branch in its
 * Read, or loading skips it.
 */
#include "profile/profile_codec.h"

#include "profile/fast_json.h"

namespace spider {

using namespace std::string_view_literals;

namespace {

// Writing.

void Write(JsonWriter& w, const CardData& c) {
  // Status and Location go out as the numbers of their enums, and Read tests for those numbers, so
  // renumbering either enum changes what existing saves mean.
  w.StartObject();
  w.Member("ID", c.ID);
  w.Member("NumberID", c.NumberID);
  w.Member("Status", static_cast<int32_t>(c.Status));
  w.Member("Location", static_cast<int32_t>(c.Location));
  w.Member("CurrentPileStay", c.CurrentPileStay);
  w.Member("LastPileStay", c.LastPileStay);
  w.EndObject();
}

// Writes the key and then the cards in list order. Each reference is followed without a check, so
// the list must not hold an empty one.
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
  // Pile order is kept by the array itself; the Id is written as well but nothing here sorts or
  // looks up by it.
  for (const auto& pile : d.ListPile) {
    w.StartObject();
    w.Member("Id", pile.Id);
    WriteCards(w, "ListCardInPile", pile.ListCardInPile);
    w.EndObject();
  }
  w.EndArray();
  w.Key("ListFoundation");
  w.StartArray();
  // A slot without cards still becomes an object with an empty array, so the slots after it keep
  // their positions when read back.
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
  // The count is left out unless the step is a deal with a known count: 0 is written, -1 is not. A
  // reader then finds no such key and keeps the default of a new step.
  if (s.IsDeal() && s.DealtCount >= 0) w.Member("DealtCount", s.DealtCount);
  w.EndObject();
}

void Write(JsonWriter& w, const GameState& g) {
  w.StartObject();
  w.Member("isDailyChallenge", g.isDailyChallenge);
  w.Member("stage", g.stage);
  // The comma joins a key and its value into one statement; a key must be followed by exactly one
  // value before the next key.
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

// An absent text is written as null and an empty one as an empty string, so the two stay distinct
// after a round trip. Leaving the key in place also keeps the set of keys the same for each
// profile.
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
  // These three texts go in as string values, not as nested objects, so quotes inside them are
  // escaped and the text grows; ProfileDataToJson allows for that growth.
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
    // The day is stored as text, and it must be a form DateFromIso accepts, since Read throws on a
    // date it can't parse.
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
  // The comma puts both calls under the if. Split into two statements, the second would run
  // without the check and follow an empty optional. Unlike the profile texts, an absent month
  // leaves no key at all.
  if (y.PreviousDecember) w.Key("PreviousDecember"), Write(w, *y.PreviousDecember);
  w.EndObject();
}

// The reserve is only a hint to avoid regrowing the string; a longer text still fits, at the cost
// of reallocations. The inner block destroys the writer before the string is returned, so whatever
// its destructor does is finished by then.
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

// Reading. Each reader walks the members of one object; a null value keeps the default.

template <typename OnMember>
void ReadObject(JsonReader& r, OnMember&& onMember) {
  // The handler returns true once it has consumed the value, and false only if it has read
  // nothing, because Skip then passes over that same value. Breaking this rule puts the reader out
  // of step with the text. Nulls are taken before the handler runs, so a handler can't react to
  // one.
  std::string key;
  r.StartObject();
  while (r.NextKey(key)) {
    if (r.TakeNull()) continue;
    if (!onMember(key)) r.Skip();
  }
}

// The handler must consume exactly one item per call. A null item is not filtered out as a null
// member is; it reaches the handler like any other item.
template <typename OnItem>
void ReadArray(JsonReader& r, OnItem&& onItem) {
  r.StartArray();
  while (r.NextItem()) onItem();
}

void Read(JsonReader& r, CardData& c) {
  ReadObject(r, [&](const std::string& key) {
    // Unknown numbers don't fail here: Status 1 gives Close and anything else, such as 7, gives
    // Open.
    if (key == "ID"sv) c.ID = r.Int32();
    else if (key == "NumberID"sv) c.NumberID = r.Int32();
    else if (key == "Status"sv) c.Status = r.Int32() == 1 ? CardStatus::Close : CardStatus::Open;
    else if (key == "Location"sv) {
      // The number is read once into a local because the reader moves on with each call. 2 gives
      // InFoundation, 1 gives InPile, and 0 or any other number gives InStock.
      const int32_t location = r.Int32();
      c.Location = location == 2 ? CardLocation::InFoundation
                                 : (location == 1 ? CardLocation::InPile : CardLocation::InStock);
    } else if (key == "CurrentPileStay"sv) c.CurrentPileStay = r.Int32();
    else if (key == "LastPileStay"sv) c.LastPileStay = r.Int32();
    else return false;
    return true;
  });
}

// Replaces the list instead of adding to it, so a key that occurs twice leaves the last list, not
// both joined. Each item starts as a new CardData, so a member missing from one card can't take
// the value of the card before it.
void ReadCards(JsonReader& r, std::vector<CardRef>& cards) {
  cards.clear();
  ReadArray(r, [&] {
    CardData card;
    Read(r, card);
    cards.push_back(MakeCard(card));
  });
}

void Read(JsonReader& r, DeckData& d) {
  // The whole deck is reset first, so nothing of an earlier deck survives when the text lacks one
  // of the lists.
  d = DeckData();
  ReadObject(r, [&](const std::string& key) {
    if (key == "CardStock"sv) {
      // The stock is an object around a single list, so a second ReadObject handles the inner
      // level with its own key; its return value concerns only that inner member.
      ReadObject(r, [&](const std::string& k) {
        if (k != "ListCardInStock"sv) return false;
        ReadCards(r, d.CardStock.ListCardInStock);
        return true;
      });
    } else if (key == "ListPile"sv) {
      d.ListPile.clear();
      ReadArray(r, [&] {
        // A new pile per item keeps lists from running into each other; it is moved into the deck
        // once its object has been read to the end.
        PileData pile;
        ReadObject(r, [&](const std::string& k) {
          if (k == "Id"sv) pile.Id = r.Int32();
          else if (k == "ListCardInPile"sv) ReadCards(r, pile.ListCardInPile);
          else return false;
          return true;
        });
        d.ListPile.push_back(std::move(pile));
      });
    } else if (key == "ListFoundation"sv) {
      d.ListFoundation.clear();
      ReadArray(r, [&] {
        Foundation slot;
        ReadObject(r, [&](const std::string& k) {
          if (k != "ListCard"sv) return false;
          ReadCards(r, slot.ListCard);
          return true;
        });
        d.ListFoundation.push_back(std::move(slot));
      });
    } else {
      return false;
    }
    return true;
  });
  // Done after all members, because the key may be missing or its list short. Empty slots are
  // appended until there are kFoundationSlots, so code may index that many; slots already read
  // keep their places, and a longer list is not cut.
  if (d.ListFoundation.size() < kFoundationSlots) d.ListFoundation.resize(kFoundationSlots);
}

// Members not in the text keep what the step already holds, which matters for DealtCount: the
// writer omits it for steps that aren't deals or whose count is negative.
void Read(JsonReader& r, StepUserMove& s) {
  ReadObject(r, [&](const std::string& key) {
    if (key == "IdCard"sv) s.IdCard = r.Int32();
    else if (key == "OldPile"sv) s.OldPile = r.Int32();
    else if (key == "IsPack"sv) s.IsPack = r.Bool();
    else if (key == "IsMagicStick"sv) s.IsMagicStick = r.Bool();
    else if (key == "IsReshuffling"sv) s.IsReshuffling = r.Bool();
    else if (key == "ParentStatus"sv) s.ParentStatus = r.Int32() == 1 ? CardStatus::Close : CardStatus::Open;
    else if (key == "DealtCount"sv) s.DealtCount = r.Int32();
    else if (key == "magicStickData"sv) {
      // Cleared before filling so that a repeated key replaces the entries.
      s.magicStickData.clear();
      ReadArray(r, [&] {
        StickMagicData m;
        ReadObject(r, [&](const std::string& k) {
          if (k == "CardId"sv) m.CardId = r.Int32();
          else if (k == "ChildCardId"sv) m.ChildCardId = r.Int32();
          else if (k == "Index"sv) m.Index = r.Int32();
          else if (k == "Flip"sv) m.Flip = r.Bool();
          else return false;
          return true;
        });
        s.magicStickData.push_back(m);
      });
    } else {
      return false;
    }
    return true;
  });
}

void Read(JsonReader& r, GameState& g) {
  // maxTime is read as a double and narrowed to float. A value that began as a float comes back
  // unchanged as long as the text carries enough digits.
  ReadObject(r, [&](const std::string& key) {
    if (key == "isDailyChallenge"sv) g.isDailyChallenge = r.Bool();
    else if (key == "stage"sv) g.stage = r.Int32();
    else if (key == "NameMap"sv) g.NameMap = r.String();
    else if (key == "Winrate"sv) g.Winrate = r.String();
    else if (key == "TrackingGameMode"sv) g.TrackingGameMode = r.String();
    else if (key == "ReplayMapString"sv) g.ReplayMapString = r.String();
    else if (key == "_DateTimeSelected"sv) g._DateTimeSelected = r.Int64();
    else if (key == "maxTime"sv) g.maxTime = static_cast<float>(r.Double());
    else if (key == "stageModel"sv) {
      // stageModel is filled in place, so an object holding only gameType leaves amountCardK as it
      // was.
      ReadObject(r, [&](const std::string& k) {
        if (k == "gameType"sv) g.stageModel.gameType = r.Int32();
        else if (k == "amountCardK"sv) g.stageModel.amountCardK = r.Int32();
        else return false;
        return true;
      });
    } else if (key == "moveHistory"sv) {
      // Steps are appended in text order, which keeps the history in the order it was written.
      g.moveHistory.clear();
      ReadArray(r, [&] {
        StepUserMove step;
        Read(r, step);
        g.moveHistory.push_back(std::move(step));
      });
    } else {
      return false;
    }
    return true;
  });
}

void Read(JsonReader& r, ResultData& v) {
  ReadObject(r, [&](const std::string& key) {
    if (key == "PlayScore"sv) v.PlayScore = r.Int32();
    else if (key == "Time"sv) v.Time = r.Double();
    else if (key == "Moves"sv) v.Moves = r.Int32();
    else if (key == "Undo"sv) v.Undo = r.Int32();
    else if (key == "Hint"sv) v.Hint = r.Int32();
    else return false;
    return true;
  });
}

// The clear matters when the list has default content: an empty array in the text must give an
// empty list, and [3, 5] must give just those two, not the defaults followed by them.
void ReadInts(JsonReader& r, std::vector<int32_t>& values) {
  values.clear();
  ReadArray(r, [&] { values.push_back(r.Int32()); });
}

// The texts are reset before the walk because ReadObject drops nulls before the handler sees them,
// so no branch below could turn a null into an absent text.
void Read(JsonReader& r, ProfileData& p) {
  // Texts that are absent stay absent; a null one is absent too.
  p.DeskDataJson.reset(), p.MyResultJson.reset(), p.GamestateJson.reset();
  ReadObject(r, [&](const std::string& key) {
    if (key == "TotalTrophy"sv) p.TotalTrophy = r.Int32();
    else if (key == "ScoreLeaderboard"sv) p.ScoreLeaderboard = r.Int32();
    else if (key == "Level"sv) p.Level = r.Int32();
    else if (key == "Exp"sv) p.Exp = r.Int32();
    else if (key == "IdThemeSelected"sv) p.IdThemeSelected = r.Int32();
    else if (key == "IdBackcardSelected"sv) p.IdBackcardSelected = r.Int32();
    else if (key == "IdFontCardSelected"sv) p.IdFontCardSelected = r.Int32();
    else if (key == "IdTitleSelected"sv) p.IdTitleSelected = r.Int32();
    else if (key == "IdAvatarSelected"sv) p.IdAvatarSelected = r.Int32();
    else if (key == "IsNewNotiTitle"sv) p.IsNewNotiTitle = r.Bool();
    else if (key == "ListThemeSeen"sv) ReadInts(r, p.ListThemeSeen);
    else if (key == "HighestResult"sv) Read(r, p.HighestResult);
    else if (key == "DeskDataJson"sv) p.DeskDataJson = r.String();
    else if (key == "MyResultJson"sv) p.MyResultJson = r.String();
    else if (key == "GamestateJson"sv) p.GamestateJson = r.String();
    else if (key == "IdThemes"sv) ReadInts(r, p.IdThemes);
    else if (key == "IdFCards"sv) ReadInts(r, p.IdFCards);
    else if (key == "IdBCards"sv) ReadInts(r, p.IdBCards);
    else if (key == "StarUsed"sv) p.StarUsed = r.Int32();
    else if (key == "Items"sv) {
      // Replaces any items already there; an item whose number is missing keeps the default count
      // of a new Item.
      p.Items.clear();
      ReadArray(r, [&] {
        Item item;
        ReadObject(r, [&](const std::string& k) {
          if (k == "itemid"sv) item.itemid = r.String();
          else if (k == "number"sv) item.number = r.Int32();
          else return false;
          return true;
        });
        p.Items.push_back(std::move(item));
      });
    } else if (key == "StageData"sv) {
      p.StageData.clear();
      // Stages carry no id of their own, so the position in the array is all that tells them apart
      // and must be kept.
      ReadArray(r, [&] {
        Stage stage;
        ReadObject(r, [&](const std::string& k) {
          if (k == "bestScore"sv) stage.bestScore = r.Int32();
          else if (k == "star"sv) stage.star = r.Int32();
          else return false;
          return true;
        });
        p.StageData.push_back(stage);
      });
    } else {
      return false;
    }
    return true;
  });
}

void Read(JsonReader& r, DataChallengeMonth& m) {
  ReadObject(r, [&](const std::string& key) {
    if (key == "IndexMonth"sv) m.IndexMonth = r.Int32();
    else if (key == "IsCompleted"sv) m.IsCompleted = r.Bool();
    else if (key == "IsRewarded"sv) m.IsRewarded = r.Bool();
    else if (key == "TotalUnlocked"sv) m.TotalUnlocked = r.Int32();
    else if (key == "ListDayChallengeData"sv) {
      m.ListDayChallengeData.clear();
      ReadArray(r, [&] {
        DataChallenge day;
        ReadObject(r, [&](const std::string& k) {
          if (k == "CurrentDateTime"sv) {
            // The text is kept in a local so the error can quote it. An unreadable date ends the
            // whole read instead of leaving a default day in the calendar; a null or missing date
            // does keep the default.
            const std::string text = r.String();
            auto date = DateFromIso(text);
            if (!date) throw JsonReadError("a bad date " + text);
            day.CurrentDateTime = *date;
          } else if (k == "IsUnlocked"sv) {
            day.IsUnlocked = r.Bool();
          } else {
            return false;
          }
          return true;
        });
        m.ListDayChallengeData.push_back(day);
      });
    } else {
      return false;
    }
    return true;
  });
}

void Read(JsonReader& r, DataChallengeYear& y) {
  ReadObject(r, [&](const std::string& key) {
    if (key == "Year"sv) y.Year = r.Int32();
    else if (key == "ListDataChallengeMonth"sv) {
      y.ListDataChallengeMonth.clear();
      ReadArray(r, [&] {
        DataChallengeMonth month;
        Read(r, month);
        y.ListDataChallengeMonth.push_back(std::move(month));
      });
    } else if (key == "PreviousDecember"sv) {
      // Only an object counts as a month. Peek leaves the value unread, so returning false for,
      // say, a number lets ReadObject skip it and the optional stays as it was.
      if (r.Peek() != JsonReader::Kind::Object) return false;
      DataChallengeMonth december;
      Read(r, december);
      y.PreviousDecember = std::move(december);
    } else {
      return false;
    }
    return true;
  });
}

// Value-initialising the record is what gives missing members their defaults. An exception from
// any reader passes straight through, so a caller gets a whole record or none.
template <typename T>
T FromText(std::string_view text) {
  JsonReader r(text);
  T value{};
  Read(r, value);
  r.Finish();
  return value;
}

}  // namespace

std::string ProfileDataToJson(const ProfileData& data) {
  // Starts with 1024 for the plain members and adds 9/8 of each text, the extra eighth being room
  // for escapes. Texts of 16000 and 800 bytes with the third absent give 1024 + 18000 + 900 =
  // 19924. Multiplying before dividing keeps the rounding loss below one byte per text.
  size_t size = 1024;
  for (const auto* text : {&data.DeskDataJson, &data.MyResultJson, &data.GamestateJson})
    if (*text) size += (*text)->size() * 9 / 8;
  return ToText(data, size);
}
std::string DeckDataToJson(const DeckData& deck) { return ToText(deck, 16384); }
// Allows 140 bytes per step on top of 512, so a history of 100 moves reserves 14512.
std::string GameStateToJson(const GameState& state) { return ToText(state, 512 + state.moveHistory.size() * 140); }
std::string ResultDataToJson(const ResultData& result) { return ToText(result, 128); }
std::string DataChallengeYearToJson(const DataChallengeYear& year) { return ToText(year, 40000); }

ProfileData ProfileDataFromJson(std::string_view text) { return FromText<ProfileData>(text); }
DeckData DeckDataFromJson(std::string_view text) { return FromText<DeckData>(text); }
GameState GameStateFromJson(std::string_view text) { return FromText<GameState>(text); }
ResultData ResultDataFromJson(std::string_view text) { return FromText<ResultData>(text); }
DataChallengeYear DataChallengeYearFromJson(std::string_view text) { return FromText<DataChallengeYear>(text); }

}  // namespace spider
