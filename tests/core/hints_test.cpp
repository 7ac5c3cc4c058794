/*
 * Checks how moves are found and how they are offered to the player. The search functions are run
 * on boards written as text, and their results are turned back into text for comparison. The later
 * tests go through a whole game harness: a pressed hint, the automatic hint, and the idle time
 * that triggers it. Both kinds of hint use fallbacks when no card can move, so the boards are
 * built to close off one possibility after another.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/hint_search.h"
#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

// Candidates as "face@pile>targets", e.g. "9s@1>0" or "5s@0>1,2".
std::string Describe(const DeckData& deck, const std::vector<StepData>& candidates) {
  // Both strings are indexed by the card's own numbers: rank 0 is the Ace and 12 the King, and the
  // suits follow the order of the type values.
  static const std::string kRanks = "A23456789TJQK", kSuits = "sdhc";
  std::string out;
  for (const auto& c : candidates) {
    // A candidate carries only the card's id, so the pile it lies on is looked up in the deck. A
    // card that is not found would leave its "face@pile>" part out of the text.
    for (const auto& pile : deck.ListPile)
      for (const auto& card : pile.ListCardInPile)
        if (card->ID == c.IdCard)
          out += std::string(out.empty() ? "" : " ") + kRanks[card->Rank()] + kSuits[card->GetTypeCard()] + "@" +
                 std::to_string(pile.Id) + ">";
    for (size_t i = 0; i < c.ListPileCanMove.size(); ++i)
      out += (i ? "," : "") + std::to_string(c.ListPileCanMove[i]);
  }
  return out;
}

using Search = std::vector<StepData> (*)(const DeckData&);
struct SearchCase {
  const char* name;
  const char* board;
  Search search;
  const char* expected;
};
// GoogleTest picks this up to print the parameter, which puts the name of the case in a failure
// message in place of raw pointers.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, FindsTheCandidatesInOrder) {
  const DeckData deck = test::BoardFromText(GetParam().board);
  EXPECT_EQ(Describe(deck, GetParam().search(deck)), GetParam().expected) << GetParam().board;
}

// 9s starts the whole missing part 9 to A, so it can join K to T and finish the run. The case
// without the 6s breaks that part and must give nothing.
const char* kRunAndRest = "0: Ks Qs Js Ts\n1: 9s 8s 7s 6s 5s 4s 3s 2s As";
// 6h already lies on the 7h of its own suit, so moving it gains nothing; 7h can go to the 8h.
const char* kNaturalParent = "0: 7h 6h\n1: 8h";
// With the 7h below it face down, 6h does not count as placed, and the same-suit search offers the
// open 7h on pile 1. The any-suit search looks at the rank alone and leaves 6h where it is.
const char* kClosedParent = "0: #7h 6h\n1: 7h";
// 5s fits on both 6s, but on pile 2 it would continue a run of three cards and on pile 1 a single
// card, so the search for one option keeps pile 2.
const char* kTwoTargets = "0: 5s\n1: 6s\n2: 8s 7s 6s";
const char* kTie = "0: 5s\n1: 7s 6s\n2: 7s 6s";
// Pile 0 descends in one suit all the way, even though the Ts is closed, so nothing is gained by
// splitting it. On pile 1 the 9s lies on a 5h, and pile 2 is the first empty pile it can go to.
const char* kFill = "0: #Ts 9s 8s\n1: 5h 9s 8s\n3: 4c";

// The name of each case becomes part of the test name, where GoogleTest allows only letters,
// digits and underscores; hence the run-together names.
INSTANTIATE_TEST_SUITE_P(
    Boards, SearchTest,
    ::testing::Values(
        SearchCase{"packJoinsTheRun", kRunAndRest, hints::FindCardWithPackOption, "9s@1>0"},
        SearchCase{"packNeedsTheWholeRest", "0: Ks Qs Js Ts\n1: 9s 8s 7s 5s 4s 3s 2s As", hints::FindCardWithPackOption,
                   ""},
        SearchCase{"bestSkipsACardOnItsNaturalParent", kNaturalParent, hints::FindCardToMoveBest, "7h@0>1"},
        SearchCase{"anySuitSkipsItToo", kNaturalParent, hints::FindCardWithDifferentTypeCard, "7h@0>1"},
        SearchCase{"aClosedParentIsNotNatural", kClosedParent, hints::FindCardToMoveBest, "6h@0>1"},
        SearchCase{"anySuitRefusesARankHigherParent", kClosedParent, hints::FindCardWithDifferentTypeCard, ""},
        SearchCase{"bestListsEveryTargetInWalkingOrder", kTwoTargets, hints::FindCardToMoveBest, "5s@0>1,2"},
        SearchCase{"oneOptionKeepsTheLongerRun", kTwoTargets, hints::FindForHighestPackOneOption, "5s@0>2"},
        SearchCase{"oneOptionKeepsTheFirstOnATie", kTie, hints::FindForHighestPackOneOption, "5s@0>1"},
        SearchCase{"highestPackListsBoth", kTie, hints::FindForHighestPack, "5s@0>1,2"},
        SearchCase{"fillSkipsAnOrderlyPileEvenFaceDown", kFill, hints::FindCardWithFillBoard, "9s@1>2"},
        SearchCase{"fillNeedsAnEmptyPile", "0: 5h 9s 8s\n1: Kh\n2: Kh\n3: Kh\n4: Kh\n5: Kh\n6: Kh\n7: Kh\n8: Kh\n9: Kh",
                   hints::FindCardWithFillBoard, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupPack, FindsTheCardThatCompletesTheRun) {
  const DeckData deck = test::BoardFromText("0: Kh 6s 5s 4s 3s 2s As");
  const auto& pile = deck.ListPile[0];
  // Index 1 is the 6s: from there to the top the pile holds 6 to A, which is what a 7s needs
  // beneath it. The King at index 0 is not part of that. The 7h has the wrong suit, and nothing
  // continues an Ace.
  EXPECT_EQ(hints::GetIndexCardToGroupPack(test::Face("7s"), pile), 1);
  EXPECT_EQ(hints::GetIndexCardToGroupPack(test::Face("7h"), pile), -1);
  EXPECT_EQ(hints::GetIndexCardToGroupPack(test::Face("As"), pile), -1);
}

// A board where nothing moves between piles: Kings everywhere, plus what the case adds.
std::string Stuck(const std::string& extra, int kings = 10) {
  // A King fits on no other card and the Queens are closed, so no pile can take anything. Fewer
  // than ten Kings leave the remaining piles empty.
  std::string board;
  for (int p = 0; p < kings; ++p) board += std::to_string(p) + ": #Qd Kh\n";
  return board + extra;
}

TEST(HintRequest, ShowsRunCompletionsAndCountsThePress) {
  GameHarness h;
  h.Load(kRunAndRest);
  h.Hint();
  ASSERT_FALSE(h.board.hints.empty());
  EXPECT_EQ(h.board.hints[0], (HintData{h.CardOn(1, "9s"), 0}));
  EXPECT_EQ(h.model.MyResult.Hint, 1);
  EXPECT_EQ(h.sound.played.back(), TypeSound::hint);
}

TEST(HintRequest, TakesTargetsPassByPassThenAnySuitUpToFive) {
  GameHarness h;
  h.Load("0: 5s\n1: 6s\n2: 6s\n3: 4h\n4: 5h\n5: 5h");
  h.Hint();
  const int32_t s5 = h.CardOn(0, "5s"), h4 = h.CardOn(3, "4h"), h5a = h.CardOn(4, "5h"), h5b = h.CardOn(5, "5h");
  // Same suit: first targets, then second targets; then other suits until five or more.
  const std::vector<HintData> expected = {{s5, 1}, {h4, 4}, {s5, 2}, {h4, 5}, {h5a, 1}, {h5b, 1}};
  EXPECT_EQ(h.board.hints, expected);
}

TEST(HintRequest, FallsBackToEmptyPilesThenStockThenShuffle) {
  {
    SCOPED_TRACE("an empty pile on an unsorted board flashes");
    GameHarness h;
    // With unrestricted dealing off, the empty pile has to be filled before the stock is of use,
    // so the hint points at pile 9 and leaves the stock alone.
    h.model.ChangeUnrestrictedDeal(false);
    h.Load(Stuck("S: 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc", 9));
    h.Hint();
    EXPECT_TRUE(h.board.hints.empty());
    EXPECT_EQ(h.board.flashedPiles, (std::vector<int32_t>{9}));
    EXPECT_EQ(h.board.banners, (std::vector<std::string>{"TEXT_MOVE_CARD_TO_EMPTY_STACK"}));
    EXPECT_FALSE(h.board.stockFlashed);
  }
  {
    SCOPED_TRACE("no empty pile: the stock flashes");
    GameHarness h;
    h.Load(Stuck("S: 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc"));
    h.Hint();
    EXPECT_TRUE(h.board.stockFlashed);
    EXPECT_TRUE(h.popups.shown.empty());
  }
  {
    SCOPED_TRACE("nothing at all: a shuffle is offered");
    GameHarness h;
    h.Load(Stuck(""));
    h.Hint();
    EXPECT_FALSE(h.board.stockFlashed);
    ASSERT_EQ(h.popups.shown.size(), 1u);
    EXPECT_EQ(h.popups.shown[0].type, PopupType::Popup_StuckWithAds);
  }
}

TEST(HintRequest, DoesNothingWhileItemsAreLocked) {
  GameHarness h;
  h.Load(kRunAndRest);
  // Kept in a variable so that the lock lasts through the press. A refused press must not raise
  // the hint counter either.
  const auto hold = h.controller.LockInput("test");
  h.Hint();
  EXPECT_TRUE(h.board.hints.empty());
  EXPECT_EQ(h.model.MyResult.Hint, 0);
}

TEST(AutoHint, NamesEachCardOnceAndFallsBackToFillAndStock) {
  GameHarness h;
  h.Load(kTwoTargets);
  h.controller.RequestAutoHint();
  // 5s has two targets on this board but appears once, because an automatic hint names the card
  // and not where it should go.
  EXPECT_EQ(h.board.autoHints, (std::vector<AutoHintData>{AutoHintData::CreateFromCard(h.CardOn(0, "5s"))}));

  h.Load(kFill);
  h.controller.RequestAutoHint();
  EXPECT_EQ(h.board.autoHints, (std::vector<AutoHintData>{AutoHintData::CreateFromCard(h.CardOn(1, "9s"))}));

  h.Load(Stuck("S: 2c 3c 4c 5c 6c 7c 8c 9c Tc Jc"));
  h.controller.RequestAutoHint();
  EXPECT_EQ(h.board.autoHints, (std::vector<AutoHintData>{AutoHintData::CreateFromStock()}));

  // The stock hint of the previous board is removed first, since the request below is expected to
  // add nothing and the list is then checked for being empty.
  h.board.autoHints.clear();
  h.Load(Stuck(""));
  h.controller.RequestAutoHint();
  EXPECT_TRUE(h.board.autoHints.empty());
}

TEST(IdleWatcher, ShowsOnceAfterTheLimitUntilThePlayerActs) {
  GameHarness h;
  h.Load(kTwoTargets);
  const float limit = h.model.Settings().TimeInteractGame;
  // Half a second short of the limit, then one more second, so the limit is passed by half a
  // second and the hint must come in between.
  h.Idle(limit - 0.5);
  EXPECT_TRUE(h.board.autoHints.empty());
  h.Idle(1);
  ASSERT_EQ(h.board.autoHints.size(), 1u);

  h.board.autoHints.clear();
  h.Idle(limit * 3);
  EXPECT_TRUE(h.board.autoHints.empty()) << "shown again without a player action";

  // Dropping 5s on its own pile is refused as a move but still counts as activity: the idle time
  // goes back to 0 and another hint becomes possible.
  EXPECT_FALSE(h.Drop(h.CardOn(0, "5s"), 0));  // picked up and put back: still an action
  EXPECT_EQ(h.model.TimeInteractGame, 0);
  h.Idle(limit - 0.5);
  EXPECT_TRUE(h.board.autoHints.empty());
  h.Idle(1);
  EXPECT_FALSE(h.board.autoHints.empty());
}

TEST(IdleWatcher, HoldsStillWhenOffAndStaysAtZeroDuringAutoCompleteOrAWin) {
  GameHarness h;
  h.Load(kTwoTargets);
  h.model.ChangeAutoHints(false);
  // With automatic hints off the time is neither counted nor reset, so the 3 must survive; an
  // initial 0 could not tell the two apart.
  h.model.TimeInteractGame = 3;
  h.Idle(100);
  EXPECT_EQ(h.model.TimeInteractGame, 3);
  EXPECT_TRUE(h.board.autoHints.empty());

  h.model.ChangeAutoHints(true);
  h.model.UsingAutoComplete = true;
  h.Idle(100);
  EXPECT_EQ(h.model.TimeInteractGame, 0);

  h.model.UsingAutoComplete = false;
  // An empty board counts as won here, so the idle time must stay at 0 however long the player
  // waits.
  h.Load("");
  h.Idle(100);
  EXPECT_EQ(h.model.TimeInteractGame, 0);
  EXPECT_TRUE(h.board.autoHints.empty());
}

}  // namespace
}  // namespace spider
