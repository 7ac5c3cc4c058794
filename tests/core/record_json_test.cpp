/*
 * Checks that boards and undo records survive the trip through JSON and that damaged ones are
 * refused. Good records are converted there and back and compared. For the bad ones a single
 * member of a good record is overwritten, and reading it has to throw instead of converting the
 * value.
 */
#include <gtest/gtest.h>

#include "core/record_json.h"
#include "support/board_text.h"

namespace spider {
namespace {

TEST(RecordJson, BoardRoundTripsWithItsMemberNames) {
  DeckData deck = test::BoardFromText("0: #Ks 5h\n3: 9d\nS: Ah 2c\nF: s");
  const Json json = deck;
  EXPECT_EQ(json.begin().key(), "CardStock");
  EXPECT_TRUE(json["ListPile"][0]["ListCardInPile"][0].contains("CurrentPileStay"));
  const DeckData back = json.get<DeckData>();
  EXPECT_TRUE(SameBoard(deck, back));
  EXPECT_EQ(back.ListFoundation.size(), 8u);
}

TEST(RecordJson, UndoRecordsKeepEveryFieldAndOlderDealsReadAsAFullRow) {
  StepUserMove shuffle(0, 0, false, CardStatus::Open);
  shuffle.IsMagicStick = true;
  shuffle.IsReshuffling = true;
  shuffle.magicStickData = {{4, 9, 2, true}};
  StepUserMove deal(kDealMarker, 0, false, CardStatus::Open);
  deal.DealtCount = 4;
  GameState state;
  state.moveHistory = {StepUserMove(12, 3, false, CardStatus::Close), shuffle, deal};
  state.stage = 7;
  // Beyond 2^53 a double cannot hold every integer, so the low digits 0x123 would be lost if this
  // value passed through floating point.
  state._DateTimeSelected = 0x4000000000000123;
  const GameState back = Json(state).get<GameState>();
  EXPECT_EQ(back, state);

  // This text has no DealtCount member. Reading it must still succeed and give -1, which sets it
  // apart from a known count such as the 4 above.
  const auto old = Json::parse(R"({"IdCard":-99,"OldPile":0,"IsPack":false,"ParentStatus":0})").get<StepUserMove>();
  EXPECT_TRUE(old.IsDeal());
  EXPECT_EQ(old.DealtCount, -1);
}

// A board member that is not an integer of its field's range is refused, not converted.
TEST(RecordJson, RefusesMembersThatAreNotIntegersOfTheirRange) {
  const Json good = test::BoardFromText("0: 5h");
  const std::vector<std::pair<std::string, Json>> cases = {
      {"/ListPile/0/ListCardInPile/0/ID", Json(1099511627776LL)},            // 2^40
      {"/ListPile/0/ListCardInPile/0/ID", Json(18446744073709551615ULL)},    // would wrap to -1
      {"/ListPile/0/ListCardInPile/0/NumberID", Json(1.9)},
      {"/ListPile/0/ListCardInPile/0/NumberID", Json(true)},
      {"/ListPile/0/ListCardInPile/0/Status", Json(7)},
      {"/ListPile/0/ListCardInPile/0/Location", Json(-1)},
      {"/ListPile/0/ListCardInPile/0/CurrentPileStay", Json("0")},
      {"/ListPile/0/ListCardInPile/0", Json(5)},
      {"/ListPile/0/ListCardInPile", Json(5)},
      {"/ListPile/0/Id", Json(2.5)},
      {"/ListPile/1", Json::array()},
      {"/CardStock/ListCardInStock", Json::object()},
  };
  for (const auto& [pointer, value] : cases) {
    // Each case starts from the good board, so the throw comes from this one member; the check
    // after the loop shows that the good board reads.
    Json bad = good;
    bad[Json::json_pointer(pointer)] = value;
    EXPECT_THROW(bad.get<DeckData>(), nlohmann::json::exception) << pointer << " = " << value.dump();
  }
  EXPECT_NO_THROW(good.get<DeckData>());

  const Json step = Json(StepUserMove(12, 3, false, CardStatus::Close));
  // 4294967296 is 2^32 and would become 0 in 32 bits, 1.5 would be cut to 1 and false would turn
  // into 0.
  for (const auto& [member, value] : std::vector<std::pair<std::string, Json>>{
           {"IdCard", Json(4294967296LL)}, {"OldPile", Json(1.5)}, {"ParentStatus", Json(2)}, {"DealtCount", Json(false)}}) {
    Json bad = step;
    bad[member] = value;
    EXPECT_THROW(bad.get<StepUserMove>(), nlohmann::json::exception) << member;
  }
}

}  // namespace
}  // namespace spider
