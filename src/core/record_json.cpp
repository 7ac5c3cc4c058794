#include "core/record_json.h"

#include <limits>
#include <type_traits>

#include "core/json_input.h"

namespace spider {

namespace {
[[noreturn]] void Refuse(const char* name, const std::string& why) {
  throw Json::out_of_range::create(406, std::string("\"") + name + "\" " + why, nullptr);
}

void RequireObject(const Json& j, const char* record) {
  if (!j.is_object()) throw Json::type_error::create(302, std::string(record) + " must be an object", nullptr);
}

// Members a record may lack keep their defaults, so older saves still read. Whole numbers
// must be integers that fit the field: no 1.9, no true, nothing that wraps.
template <typename T>
void Read(const Json& j, const char* name, T& field) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    static_assert(std::is_signed_v<T>, "record fields are signed");
    const auto v = JsonInteger(*it, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!v) Refuse(name, "must be an integer that fits the field");
    field = static_cast<T>(*v);
  } else {
    it->get_to(field);
  }
}

// An enum member stored as its number: only the values the enum has.
template <typename E>
void ReadEnum(const Json& j, const char* name, E& field, int32_t last) {
  int32_t value = static_cast<int32_t>(field);
  Read(j, name, value);
  if (value < 0 || value > last) Refuse(name, "is not one of its values");
  field = static_cast<E>(value);
}

void ReadCards(const Json& j, const char* name, std::vector<CardRef>& cards) {
  cards.clear();
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) Refuse(name, "must be a list of cards");
  for (const auto& c : *it) cards.push_back(MakeCard(c.get<CardData>()));
}

Json WriteCards(const std::vector<CardRef>& cards) {
  Json list = Json::array();
  for (const auto& c : cards) list.push_back(*c);
  return list;
}
}  // namespace

void to_json(Json& j, const CardData& v) {
  j = Json{{"ID", v.ID},
           {"NumberID", v.NumberID},
           {"Status", static_cast<int32_t>(v.Status)},
           {"Location", static_cast<int32_t>(v.Location)},
           {"CurrentPileStay", v.CurrentPileStay},
           {"LastPileStay", v.LastPileStay}};
}

void from_json(const Json& j, CardData& v) {
  RequireObject(j, "a card");
  v.Status = CardStatus::Open;
  v.Location = CardLocation::InStock;
  Read(j, "ID", v.ID);
  Read(j, "NumberID", v.NumberID);
  ReadEnum(j, "Status", v.Status, 1);
  ReadEnum(j, "Location", v.Location, 2);
  Read(j, "CurrentPileStay", v.CurrentPileStay);
  Read(j, "LastPileStay", v.LastPileStay);
}

void to_json(Json& j, const PileData& v) { j = Json{{"Id", v.Id}, {"ListCardInPile", WriteCards(v.ListCardInPile)}}; }

void from_json(const Json& j, PileData& v) {
  RequireObject(j, "a pile");
  Read(j, "Id", v.Id);
  ReadCards(j, "ListCardInPile", v.ListCardInPile);
}

void to_json(Json& j, const StockData& v) { j = Json{{"ListCardInStock", WriteCards(v.ListCardInStock)}}; }

void from_json(const Json& j, StockData& v) {
  RequireObject(j, "the stock");
  ReadCards(j, "ListCardInStock", v.ListCardInStock);
}

void to_json(Json& j, const Foundation& v) { j = Json{{"ListCard", WriteCards(v.ListCard)}}; }

void from_json(const Json& j, Foundation& v) {
  RequireObject(j, "a foundation slot");
  ReadCards(j, "ListCard", v.ListCard);
}

void to_json(Json& j, const DeckData& v) {
  j = Json{{"CardStock", v.CardStock}, {"ListPile", v.ListPile}, {"ListFoundation", v.ListFoundation}};
}

void from_json(const Json& j, DeckData& v) {
  RequireObject(j, "a board");
  v = DeckData();
  Read(j, "CardStock", v.CardStock);
  Read(j, "ListPile", v.ListPile);
  Read(j, "ListFoundation", v.ListFoundation);
  if (v.ListFoundation.size() < kFoundationSlots) v.ListFoundation.resize(kFoundationSlots);
}

void to_json(Json& j, const StickMagicData& v) {
  j = Json{{"CardId", v.CardId}, {"ChildCardId", v.ChildCardId}, {"Index", v.Index}, {"Flip", v.Flip}};
}

void from_json(const Json& j, StickMagicData& v) {
  RequireObject(j, "a shuffle record");
  Read(j, "CardId", v.CardId);
  Read(j, "ChildCardId", v.ChildCardId);
  Read(j, "Index", v.Index);
  Read(j, "Flip", v.Flip);
}

void to_json(Json& j, const StepUserMove& v) {
  j = Json{{"IdCard", v.IdCard},
           {"OldPile", v.OldPile},
           {"IsPack", v.IsPack},
           {"IsMagicStick", v.IsMagicStick},
           {"IsReshuffling", v.IsReshuffling},
           {"magicStickData", v.magicStickData},
           {"ParentStatus", static_cast<int32_t>(v.ParentStatus)}};
  if (v.IsDeal() && v.DealtCount >= 0) j["DealtCount"] = v.DealtCount;
}

void from_json(const Json& j, StepUserMove& v) {
  RequireObject(j, "an undo record");
  v.ParentStatus = CardStatus::Open;
  Read(j, "IdCard", v.IdCard);
  Read(j, "OldPile", v.OldPile);
  Read(j, "IsPack", v.IsPack);
  Read(j, "IsMagicStick", v.IsMagicStick);
  Read(j, "IsReshuffling", v.IsReshuffling);
  Read(j, "magicStickData", v.magicStickData);
  ReadEnum(j, "ParentStatus", v.ParentStatus, 1);
  v.DealtCount = -1;
  Read(j, "DealtCount", v.DealtCount);
}

void to_json(Json& j, const StageModel& v) { j = Json{{"gameType", v.gameType}, {"amountCardK", v.amountCardK}}; }

void from_json(const Json& j, StageModel& v) {
  RequireObject(j, "a stage size");
  Read(j, "gameType", v.gameType);
  Read(j, "amountCardK", v.amountCardK);
}

void to_json(Json& j, const GameState& v) {
  j = Json{{"isDailyChallenge", v.isDailyChallenge}, {"stage", v.stage},
           {"NameMap", v.NameMap},                   {"Winrate", v.Winrate},
           {"TrackingGameMode", v.TrackingGameMode}, {"ReplayMapString", v.ReplayMapString},
           {"stageModel", v.stageModel},             {"moveHistory", v.moveHistory},
           {"_DateTimeSelected", v._DateTimeSelected}, {"maxTime", v.maxTime}};
}

void from_json(const Json& j, GameState& v) {
  RequireObject(j, "a game state");
  Read(j, "isDailyChallenge", v.isDailyChallenge);
  Read(j, "stage", v.stage);
  Read(j, "NameMap", v.NameMap);
  Read(j, "Winrate", v.Winrate);
  Read(j, "TrackingGameMode", v.TrackingGameMode);
  Read(j, "ReplayMapString", v.ReplayMapString);
  Read(j, "stageModel", v.stageModel);
  Read(j, "moveHistory", v.moveHistory);
  Read(j, "_DateTimeSelected", v._DateTimeSelected);
  Read(j, "maxTime", v.maxTime);
}

void to_json(Json& j, const ResultData& v) {
  j = Json{{"PlayScore", v.PlayScore}, {"Time", v.Time}, {"Moves", v.Moves}, {"Undo", v.Undo}, {"Hint", v.Hint}};
}

void from_json(const Json& j, ResultData& v) {
  RequireObject(j, "a result");
  Read(j, "PlayScore", v.PlayScore);
  Read(j, "Time", v.Time);
  Read(j, "Moves", v.Moves);
  Read(j, "Undo", v.Undo);
  Read(j, "Hint", v.Hint);
}

void to_json(Json& j, const HintData& v) { j = Json{{"IdCard", v.IdCard}, {"IdPileTarget", v.IdPileTarget}}; }

void from_json(const Json& j, HintData& v) {
  RequireObject(j, "a hint");
  Read(j, "IdCard", v.IdCard);
  Read(j, "IdPileTarget", v.IdPileTarget);
}

void to_json(Json& j, const AutoHintData& v) {
  j = Json{{"type", static_cast<int32_t>(v.type)}, {"value", v.value}};
}

void to_json(Json& j, const StepData& v) {
  j = Json{{"Id", v.Id},         {"IdCard", v.IdCard},
           {"IndexCardOnPile", v.IndexCardOnPile}, {"IdPile", v.IdPile},
           {"ListPileCanMove", v.ListPileCanMove}, {"IsStockCard", v.IsStockCard}};
}

}  // namespace spider
