// The save records read from JSON.
#include "profile/profile_codec.h"

#include "profile/fast_json.h"

namespace spider {

using namespace std::string_view_literals;

namespace {
// Reading. Each reader walks the members of one object; a null value keeps the default.

template <typename OnMember>
void ReadObject(JsonReader& r, OnMember&& onMember) {
  std::string key;
  r.StartObject();
  while (r.NextKey(key)) {
    if (r.TakeNull()) continue;
    if (!onMember(key)) r.Skip();
  }
}

template <typename OnItem>
void ReadArray(JsonReader& r, OnItem&& onItem) {
  r.StartArray();
  while (r.NextItem()) onItem();
}

void Read(JsonReader& r, CardData& c) {
  ReadObject(r, [&](const std::string& key) {
    if (key == "ID"sv) c.ID = r.Int32();
    else if (key == "NumberID"sv) c.NumberID = r.Int32();
    else if (key == "Status"sv) c.Status = r.Int32() == 1 ? CardStatus::Close : CardStatus::Open;
    else if (key == "Location"sv) {
      const int32_t location = r.Int32();
      c.Location = location == 2 ? CardLocation::InFoundation
                                 : (location == 1 ? CardLocation::InPile : CardLocation::InStock);
    } else if (key == "CurrentPileStay"sv) c.CurrentPileStay = r.Int32();
    else if (key == "LastPileStay"sv) c.LastPileStay = r.Int32();
    else return false;
    return true;
  });
}

void ReadCards(JsonReader& r, std::vector<CardRef>& cards) {
  cards.clear();
  ReadArray(r, [&] {
    CardData card;
    Read(r, card);
    cards.push_back(MakeCard(card));
  });
}

void Read(JsonReader& r, DeckData& d) {
  d = DeckData();
  ReadObject(r, [&](const std::string& key) {
    if (key == "CardStock"sv) {
      ReadObject(r, [&](const std::string& k) {
        if (k != "ListCardInStock"sv) return false;
        ReadCards(r, d.CardStock.ListCardInStock);
        return true;
      });
    } else if (key == "ListPile"sv) {
      d.ListPile.clear();
      ReadArray(r, [&] {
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
  if (d.ListFoundation.size() < kFoundationSlots) d.ListFoundation.resize(kFoundationSlots);
}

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
      ReadObject(r, [&](const std::string& k) {
        if (k == "gameType"sv) g.stageModel.gameType = r.Int32();
        else if (k == "amountCardK"sv) g.stageModel.amountCardK = r.Int32();
        else return false;
        return true;
      });
    } else if (key == "moveHistory"sv) {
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

void ReadInts(JsonReader& r, std::vector<int32_t>& values) {
  values.clear();
  ReadArray(r, [&] { values.push_back(r.Int32()); });
}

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
      DataChallengeMonth december;
      Read(r, december);
      y.PreviousDecember = std::move(december);
    } else {
      return false;
    }
    return true;
  });
}

template <typename T>
T FromText(std::string_view text) {
  JsonReader r(text);
  T value{};
  Read(r, value);
  r.Finish();
  return value;
}

}  // namespace

ProfileData ProfileDataFromJson(std::string_view text) { return FromText<ProfileData>(text); }
DeckData DeckDataFromJson(std::string_view text) { return FromText<DeckData>(text); }
GameState GameStateFromJson(std::string_view text) { return FromText<GameState>(text); }
ResultData ResultDataFromJson(std::string_view text) { return FromText<ResultData>(text); }
DataChallengeYear DataChallengeYearFromJson(std::string_view text) { return FromText<DataChallengeYear>(text); }

}  // namespace spider
