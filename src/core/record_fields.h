#pragma once

// The members of each board and game record, listed once, in file order. Every JSON form of
// the records (the driver's and tools' nlohmann values in record_json, the save files'
// streaming writer and reader in profile) walks these lists, so a member added here is
// written and read everywhere.
//
// VisitFields(record, v) calls, for each member in order, one of:
//   v.Field(name, member)               a number, flag, text, optional text (null when
//                                       absent), list, card list or nested record
//   v.Enum(name, member, last)          an enum kept as its number, 0 to last
//   v.FieldIf(name, member, present)    written only when present; read whenever given
//   v.AsText(name, member, format, parse)  kept as the text format(member); parse(text)
//                                       answers the value or none (refused)
// The record may be const (writers) or not (readers). After a reader has filled a record
// it calls AfterRead(record).

#include <optional>
#include <type_traits>
#include <vector>

#include "core/deck_data.h"
#include "core/game_model.h"
#include "core/game_state.h"
#include "core/hint_data.h"
#include "core/result_data.h"

namespace spider {

// What the record walkers need to know of a member's type.
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// R is T, or const T.
template <typename R, typename T>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, T>;

template <RecordOf<CardData> R, typename V>
void VisitFields(R& c, V& v) {
  v.Field("ID", c.ID);
  v.Field("NumberID", c.NumberID);
  v.Enum("Status", c.Status, 1);
  v.Enum("Location", c.Location, 2);
  v.Field("CurrentPileStay", c.CurrentPileStay);
  v.Field("LastPileStay", c.LastPileStay);
}

template <RecordOf<PileData> R, typename V>
void VisitFields(R& p, V& v) {
  v.Field("Id", p.Id);
  v.Field("ListCardInPile", p.ListCardInPile);
}

template <RecordOf<StockData> R, typename V>
void VisitFields(R& s, V& v) {
  v.Field("ListCardInStock", s.ListCardInStock);
}

template <RecordOf<Foundation> R, typename V>
void VisitFields(R& f, V& v) {
  v.Field("ListCard", f.ListCard);
}

template <RecordOf<DeckData> R, typename V>
void VisitFields(R& d, V& v) {
  v.Field("CardStock", d.CardStock);
  v.Field("ListPile", d.ListPile);
  v.Field("ListFoundation", d.ListFoundation);
}

// A board always has its eight foundation slots, even from a file that lists fewer.
inline void AfterRead(DeckData& d) {
  if (d.ListFoundation.size() < kFoundationSlots) d.ListFoundation.resize(kFoundationSlots);
}

template <RecordOf<StickMagicData> R, typename V>
void VisitFields(R& m, V& v) {
  v.Field("CardId", m.CardId);
  v.Field("ChildCardId", m.ChildCardId);
  v.Field("Index", m.Index);
  v.Field("Flip", m.Flip);
}

template <RecordOf<StepUserMove> R, typename V>
void VisitFields(R& s, V& v) {
  v.Field("IdCard", s.IdCard);
  v.Field("OldPile", s.OldPile);
  v.Field("IsPack", s.IsPack);
  v.Field("IsMagicStick", s.IsMagicStick);
  v.Field("IsReshuffling", s.IsReshuffling);
  v.Field("magicStickData", s.magicStickData);
  v.Enum("ParentStatus", s.ParentStatus, 1);
  // Records that predate it lack it and mean a full row (-1).
  v.FieldIf("DealtCount", s.DealtCount, s.IsDeal() && s.DealtCount >= 0);
}

template <RecordOf<StageModel> R, typename V>
void VisitFields(R& s, V& v) {
  v.Field("gameType", s.gameType);
  v.Field("amountCardK", s.amountCardK);
}

template <RecordOf<GameState> R, typename V>
void VisitFields(R& g, V& v) {
  v.Field("isDailyChallenge", g.isDailyChallenge);
  v.Field("stage", g.stage);
  v.Field("NameMap", g.NameMap);
  v.Field("Winrate", g.Winrate);
  v.Field("TrackingGameMode", g.TrackingGameMode);
  v.Field("ReplayMapString", g.ReplayMapString);
  v.Field("stageModel", g.stageModel);
  v.Field("moveHistory", g.moveHistory);
  v.Field("_DateTimeSelected", g._DateTimeSelected);
  v.Field("maxTime", g.maxTime);
}

template <RecordOf<ResultData> R, typename V>
void VisitFields(R& r, V& v) {
  v.Field("PlayScore", r.PlayScore);
  v.Field("Time", r.Time);
  v.Field("Moves", r.Moves);
  v.Field("Undo", r.Undo);
  v.Field("Hint", r.Hint);
}

template <RecordOf<HintData> R, typename V>
void VisitFields(R& h, V& v) {
  v.Field("IdCard", h.IdCard);
  v.Field("IdPileTarget", h.IdPileTarget);
}

template <RecordOf<AutoHintData> R, typename V>
void VisitFields(R& a, V& v) {
  v.Field("type", a.type);
  v.Field("value", a.value);
}

template <RecordOf<StepData> R, typename V>
void VisitFields(R& s, V& v) {
  v.Field("Id", s.Id);
  v.Field("IdCard", s.IdCard);
  v.Field("IndexCardOnPile", s.IndexCardOnPile);
  v.Field("IdPile", s.IdPile);
  v.Field("ListPileCanMove", s.ListPileCanMove);
  v.Field("IsStockCard", s.IsStockCard);
}

template <RecordOf<Stage> R, typename V>
void VisitFields(R& s, V& v) {
  v.Field("bestScore", s.bestScore);
  v.Field("star", s.star);
}

// Records with nothing to finish after reading.
template <typename R>
void AfterRead(R&) {}

}  // namespace spider
