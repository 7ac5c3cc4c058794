/*
 * Checks how a board is dealt and which moves it accepts. The builder tests feed a flat list of
 * 104 numbers to the controller and look at piles, stock and ids. The others load small text
 * boards, make a request and read the outcome from the model: pile contents, score, undo history
 * and signals. A refused list or drop has to leave the board as it was. Signals are connected
 * after loading, so what they record comes from the request itself.
 */
#include <numeric>

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

// Each of the 52 faces appears twice, numbered 0 to 51; a card's position in the list becomes its
// id.
std::vector<int32_t> FullList() {
  std::vector<int32_t> list(104);
  for (int i = 0; i < 104; ++i) list[i] = i % 52;
  return list;
}

TEST(BoardBuilder, DealsSixAndFiveCardPilesWithOnlyTheTopFaceUp) {
  GameHarness h;
  DeckData deck = h.controller.CreateDeckDataFromListCard(FullList());
  // Cards go out row by row: 4 x 6 + 6 x 5 = 54 in the piles, so the stock gets the other 50,
  // starting at id 54.
  const std::vector<int> sizes = {6, 6, 6, 6, 5, 5, 5, 5, 5, 5};
  for (int p = 0; p < 10; ++p) {
    const auto& pile = deck.ListPile[p];
    ASSERT_EQ(pile.Count(), sizes[p]) << "pile " << p;
    EXPECT_EQ(pile.GetTotalCardOpen(), 1) << "pile " << p;
    EXPECT_TRUE(pile.ListCardInPile.back()->IsOpen());
    EXPECT_EQ(pile.ListCardInPile[0]->ID, p);  // ids are list positions
  }
  ASSERT_EQ(deck.CardStock.Count(), 50);
  EXPECT_EQ(deck.CardStock.ListCardInStock[0]->ID, 54);
  for (const auto& c : deck.CardStock.ListCardInStock) EXPECT_TRUE(c->IsOpen());
}

TEST(BoardBuilder, AHoleShortensItsPileAndTakesNoId) {
  GameHarness h;
  auto list = FullList();
  // Position 12 falls in pile 2 (12 mod 10), and 60 is past the 54 pile cards and so in the stock.
  // The other cards keep their positions as ids, which leaves 104 - 2 = 102 of them.
  list[12] = -1;
  list[60] = -1;
  DeckData deck = h.controller.CreateDeckDataFromListCard(list);
  EXPECT_EQ(deck.ListPile[2].Count(), 5);
  EXPECT_EQ(deck.CardStock.Count(), 49);
  h.model.SetDeskData(deck);
  EXPECT_EQ(h.model.FindCard(12), nullptr);
  EXPECT_EQ(h.model.FindCard(60), nullptr);
  EXPECT_EQ(h.model.dicCard.size(), 102u);
}

TEST(BoardBuilder, RefusesListsItCannotDealAndKeepsThePreviousBoard) {
  GameHarness h;
  ASSERT_TRUE(h.controller.LoadListCard(FullList(), "good"));
  const DeckData before = h.model.deskData.DeepCopy();
  auto tooLong = FullList();
  tooLong.push_back(3);
  auto badFace = FullList();
  // Faces end at 51, and -1 is accepted as a hole; 52 and the -2 below are the nearest values
  // outside the range.
  badFace[7] = 52;
  auto negative = FullList();
  negative[7] = -2;
  auto emptyPile = FullList();
  for (int i = 3; i < 54; i += 10) emptyPile[i] = -1;  // pile 3 gets nothing
  for (const auto& [name, list] : std::vector<std::pair<std::string, std::vector<int32_t>>>{
           {"tooLong", tooLong}, {"badFace", badFace}, {"negative", negative}, {"emptyPile", emptyPile}, {"empty", {}}}) {
    h.notices.clear();
    EXPECT_FALSE(h.controller.LoadListCard(list, name)) << name;
    EXPECT_EQ(h.notices, (std::vector<std::string>{"Can't load level map : " + name}));
    EXPECT_TRUE(SameBoard(h.model.deskData, before)) << name;
  }
  auto holes = FullList();
  holes[13] = -1;
  EXPECT_TRUE(h.controller.LoadListCard(holes, "holes"));
}

struct DropCase {
  const char* name;
  const char* target;  // pile 1
  bool accepted;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }


class DropRuleTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropRuleTest, AcceptsOneRankHigherOfAnySuitOrAnEmptyPile) {
  GameHarness h;
  h.Load(std::string("0: #2d 7s\n1: ") + GetParam().target + "\n2: 3c");
  const int32_t seven = h.CardOn(0, "7s");
  EXPECT_EQ(h.Drop(seven, 1), GetParam().accepted);
  EXPECT_EQ(h.model.FindCard(seven)->CurrentPileStay, GetParam().accepted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, DropRuleTest,
                         ::testing::Values(DropCase{"redEight", "8h", true}, DropCase{"blackEight", "8s", true},
                                           DropCase{"nine", "9h", false}, DropCase{"six", "6h", false},
                                           DropCase{"empty", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveRule, LiftsTheRunAboveTheCardInOrder) {
  GameHarness h;
  h.Load("0: #Kh 5s 4s 3s\n1: 6d");
  ASSERT_TRUE(h.Drop(h.CardOn(0, "5s"), 1));
  EXPECT_EQ(h.Board().substr(0, 20), "0: Kh\n1: 6d 5s 4s 3s");
  EXPECT_EQ(h.model.MyResult.Moves, 1);
}

TEST(MoveRule, ACardThatCannotBeLiftedIsNotMoved) {
  GameHarness h;
  // 5s would fit on 6d by rank, but the 4h above it breaks the suit, so the refusal comes from
  // lifting and not from the target.
  h.Load("0: 5s 4h 3s\n1: 6d");
  const std::string before = h.Board();
  EXPECT_FALSE(h.Drop(h.CardOn(0, "5s"), 1));
  EXPECT_EQ(h.Board(), before);
  EXPECT_TRUE(h.model.gameState.moveHistory.empty());
  EXPECT_TRUE(h.controller.IsCanHint());  // input given back
}

TEST(MoveProtocol, UncoveringAFaceDownCardTurnsItUpAndScores) {
  GameHarness h;
  h.Load("0: #9d 5s\n1: 6h");
  std::vector<std::tuple<int32_t, CardStatus, bool>> flips;
  h.controller.OnStatusCardChange.Connect(
      [&](int32_t id, CardStatus s, bool flipped) { flips.emplace_back(id, s, flipped); });
  const int32_t nine = h.model.deskData.ListPile[0].ListCardInPile[0]->ID;
  ASSERT_TRUE(h.Drop(h.CardOn(0, "5s"), 1));
  ASSERT_EQ(h.model.gameState.moveHistory.size(), 1u);
  // The step stores the state of the card beneath as it was before the move, Close, although that
  // card is open by now. Undo needs the old state to turn it back.
  EXPECT_EQ(h.model.gameState.moveHistory[0], StepUserMove(h.CardOn(1, "5s"), 0, false, CardStatus::Close));
  EXPECT_EQ(h.model.MyResult.PlayScore, h.model.Settings().AmountAddScorePlay);
  EXPECT_EQ(flips, (std::vector<std::tuple<int32_t, CardStatus, bool>>{{nine, CardStatus::Open, true}}));
  EXPECT_TRUE(h.board.inputEnabled);
  EXPECT_TRUE(h.controller.IsCanRedo());
}

TEST(MoveProtocol, ACompletedRunLeavesAndTurnsUpTheCardBeneath) {
  GameHarness h;
  // Eleven spades wait on pile 0, and 2s As complete them to thirteen. Slot 0 is taken by the
  // hearts run, so the new one lands in slot 1.
  h.Load("0: #4d Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s\n1: 2s As\nS: 9h\nF: h");
  ASSERT_TRUE(h.Drop(h.CardOn(1, "2s"), 0));
  EXPECT_EQ(h.model.deskData.ListPile[0].Count(), 1);
  EXPECT_TRUE(h.model.deskData.ListPile[0].ListCardInPile[0]->IsOpen());
  const auto& slot = h.model.deskData.ListFoundation[1].ListCard;
  ASSERT_EQ(slot.size(), 13u);
  // The run is put away from its top, ace first, which leaves the king last; the pack step names
  // that king as its card.
  EXPECT_EQ(slot.front()->NumberID, test::Face("As"));
  EXPECT_EQ(slot.back()->NumberID, test::Face("Ks"));
  const auto& history = h.model.gameState.moveHistory;
  ASSERT_EQ(history.size(), 2u);
  EXPECT_TRUE(history[1].IsPack);
  EXPECT_EQ(history[1].IdCard, slot.back()->ID);
  EXPECT_EQ(history[1].ParentStatus, CardStatus::Close);
  const auto& s = h.model.Settings();
  EXPECT_EQ(h.model.MyResult.PlayScore, s.AmountScorePack + s.AmountAddScorePlay);
  EXPECT_TRUE(test::CheckBoardInvariants(h.model).empty());
}

TEST(MoveProtocol, TheLastRunWinsOnlyWithAnEmptyStock) {
  for (bool stockEmpty : {true, false}) {
    GameHarness h;
    // Seven runs are already away and As completes the eighth, so the single 9h in the stock is
    // all that keeps the deal from ending.
    h.Load(std::string("0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\nS:") + (stockEmpty ? "" : " 9h"));
    int endGames = 0;
    h.controller.OnEndGame.Connect([&] { ++endGames; });
    ASSERT_TRUE(h.Drop(h.CardOn(1, "As"), 0));
    EXPECT_EQ(endGames, stockEmpty ? 1 : 0);
    EXPECT_EQ(h.controller.IsCanRedo(), !stockEmpty);  // a won board stays locked
  }
}

TEST(PileSpacing, ToggleOnlyLongPilesAndReportEveryCard) {
  SettingConfigManager settings;
  settings.TotalCardCanScale = 3;
  GameHarness h(settings);
  h.Load("0: #9d #8d 5s 4h\n1: 5h 4h");
  std::vector<std::tuple<int32_t, bool, int32_t>> scaled;
  h.controller.OnScaleCardChange.Connect([&](int32_t id, bool s, int32_t open) { scaled.emplace_back(id, s, open); });
  h.controller.RequestChangePaddingPile(1);
  EXPECT_TRUE(scaled.empty());
  h.controller.RequestChangePaddingPile(0);
  ASSERT_EQ(scaled.size(), 4u);
  // All four cards of pile 0 are reported, the face-down ones too. The last value is the number of
  // face-up cards in the pile, 2 for 5s and 4h.
  EXPECT_EQ(scaled[0], std::make_tuple(h.model.deskData.ListPile[0].ListCardInPile[0]->ID, true, 2));
  EXPECT_TRUE(h.board.IsPileCompressed(0));
  ASSERT_EQ(h.model.ListPileUsing.size(), 1u);
  EXPECT_TRUE(h.model.ListPileUsing[0].IsScaled);
}

TEST(GiveUp, ReportsRoundedFiguresOnlyOnceThePlayerHasActed) {
  GameHarness h;
  h.Load("0: 5s");
  h.controller.RequestTrackingLoseGame();
  EXPECT_TRUE(h.events.events.empty());
  h.board.SetGamePlayed();
  // Time and moves are cut down to tens and the score to hundreds: 87.9 gives 80, 57 gives 50 and
  // 1234 gives 1200. Undo and hint counts go out as they are.
  h.model.MyResult = {1234, 87.9, 57, 2, 3};
  h.controller.RequestTrackingLoseGame();
  ASSERT_EQ(h.events.events.size(), 1u);
  EXPECT_EQ(h.events.events[0].first, "gameplay_give_up");
  EventParams expected{{"data_time", "80"}, {"data_score", "1200"}, {"data_move", "50"}, {"theme", "0"},
                       {"suit", "1"},       {"mode", "random"},      {"unrestricted_deal", "on"},
                       {"winrate", "-1"},   {"undo_use", "2"},       {"hint_use", "3"}};
  EXPECT_EQ(h.events.events[0].second, expected);
}

}  // namespace
}  // namespace spider
