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
  state._DateTimeSelected = 0x4000000000000123;
  const GameState back = Json(state).get<GameState>();
  EXPECT_EQ(back, state);

  const auto old = Json::parse(R"({"IdCard":-99,"OldPile":0,"IsPack":false,"ParentStatus":0})").get<StepUserMove>();
  EXPECT_TRUE(old.IsDeal());
  EXPECT_EQ(old.DealtCount, -1);
}

}  // namespace
}  // namespace spider
