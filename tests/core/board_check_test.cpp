/*
 * Checks the board and move-history validators by feeding them boards and records that are sound
 * except for one fault. Both validators answer with a string: empty means accepted, anything else
 * is a refusal. Boards come from short text, and the history tests start from a game really played
 * through the controller, so the accepted history is one the rules produced. The history check
 * works backwards: it takes records back from the newest to the oldest, starting at the final
 * board, and can hand out the board it ends on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/board_check.h"
#include "support/game_fixture.h"

namespace spider {
namespace {

using test::BoardFromText;

// The board each fault below is planted in: pile 0 has a face-down King under two open cards, the
// stock has two cards, and slots 0 and 1 hold full runs of spades and hearts. Piles are written
// bottom card first.
const char* kSound = "0: #Kh Qh 5s\n1: 6d\nS: 9h Th\nF: s h";

// Returns the live card, so writing to it changes the deck. Index 0 is the bottom of the pile;
// neither index is checked, so both must exist in kSound.
CardData& Card(DeckData& deck, int pile, int index) { return *deck.ListPile[pile].ListCardInPile[index]; }

// Each case plants one fault, so a refusal can be put down to the rule in its name.
TEST(BoardCheck, RefusesBoardsTheRulesCannotPlay) {
  const std::vector<std::pair<const char*, std::function<void(DeckData&)>>> cases = {
      {"the deal marker as a card id", [](DeckData& d) { Card(d, 1, 0).ID = kDealMarker; }},
      {"a negative card id", [](DeckData& d) { Card(d, 1, 0).ID = -1; }},
      {"two cards with one id", [](DeckData& d) { Card(d, 1, 0).ID = Card(d, 0, 0).ID; }},
      {"a face-down stock card", [](DeckData& d) { d.CardStock.ListCardInStock[0]->Status = CardStatus::Close; }},
      {"a foundation slot of random faces",
       [](DeckData& d) {
         // A fixed sequence, so the case fails the same way on each run: 3, 10, 17 and so on,
         // which are ranks 0, 2, 4 with suits 3, 2, 1. The faces are valid and distinct; only the
         // run they should form is broken.
         for (int i = 0; i < kRankCount; ++i) d.ListFoundation[0].ListCard[i]->NumberID = (i * 7 + 3) % 52;
       }},
      {"a foundation run of two suits", [](DeckData& d) { d.ListFoundation[1].ListCard[5]->NumberID = MakeNumberId(5, 0); }},
      {"a foundation run King first",
       [](DeckData& d) { std::reverse(d.ListFoundation[0].ListCard.begin(), d.ListFoundation[0].ListCard.end()); }},
      {"a face-down card in a foundation run", [](DeckData& d) { d.ListFoundation[0].ListCard[0]->Status = CardStatus::Close; }},
      {"a short foundation slot", [](DeckData& d) { d.ListFoundation[0].ListCard.pop_back(); }},
      {"a used slot after a free one", [](DeckData& d) { std::swap(d.ListFoundation[1], d.ListFoundation[2]); }},
      {"a face-down card above a face-up one", [](DeckData& d) { Card(d, 0, 2).Status = CardStatus::Close; }},
      {"a card naming another pile", [](DeckData& d) { Card(d, 1, 0).CurrentPileStay = 0; }},
      {"a stock card marked as in a pile", [](DeckData& d) { d.CardStock.ListCardInStock[1]->Location = CardLocation::InPile; }},
      {"a card without a face", [](DeckData& d) { Card(d, 0, 1).NumberID = 52; }},
  };
  // The untouched board has to pass first. If it were refused, the refusals expected in the loop
  // would prove nothing.
  DeckData sound = BoardFromText(kSound);
  ASSERT_EQ(CheckDeckData(sound, 10), "");
  for (const auto& [name, breakIt] : cases) {
    // A new board for each case keeps an earlier fault from causing a later refusal.
    DeckData deck = BoardFromText(kSound);
    breakIt(deck);
    EXPECT_NE(CheckDeckData(deck, 10), "") << name;
  }
}

// A save with no cards at all is accepted as no game. Empty piles alone do not earn that: once a
// foundation slot holds cards, its runs are checked, so a won board passes and a scrambled one is
// refused.
TEST(BoardCheck, ASavedBoardWithoutCardsIsNoGameButEmptyPilesBesideAFoundationAreChecked) {
  EXPECT_EQ(CheckSavedBoard(DeckData(), 10), "");
  DeckData wonLooking;  // no piles, foundation slots of random faces: not an empty board
  for (int32_t i = 0; i < kRankCount; ++i)
    wonLooking.ListFoundation[0].ListCard.push_back(MakeCard(CardData(i, (i * 5) % 52, CardStatus::Open, CardLocation::InFoundation)));
  // The slot has 13 open cards with distinct ids, but the faces go 0, 5, 10, that is spade Ace,
  // diamond two, heart three, so it is not a run of one suit.
  EXPECT_NE(CheckSavedBoard(wonLooking, 10), "");
  EXPECT_EQ(CheckSavedBoard(BoardFromText("F: s s h h d d c c"), 10), "") << "a won board";
}

// A game played through the controller: a move uncovering a face-down card, a move completing a
// run (with its completed-run record), a deal and a shuffle.
struct PlayedGame {
  test::GameHarness h;
  // The board as loaded, which a full rewind of the history has to reach again. It must be a deep
  // copy taken before the first move, or the moves would change it too.
  DeckData dealt;

  PlayedGame() {
    h.Load(
        "0: #Kh Qh 5s\n1: 6d\n2: #3c 8c\n3: As\n4: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n"
        "5: 9d\n6: Td\n7: Jd\n8: #4h 4h\n9: 7c\nS: Ah 2h 3h 4h 5h 6h 7h 8h 9h Th");
    dealt = h.model.deskData.DeepCopy();
    EXPECT_TRUE(h.Drop(h.CardOn(0, "5s"), 1));
    EXPECT_TRUE(h.Drop(h.CardOn(3, "As"), 4));
    EXPECT_EQ(h.Deal().size(), 10u);
    h.model.AddItem(ItemName::MAGIC_STICK, 1);
    h.controller.RequestShuffling(false);
    h.Settle();
  }
  // Oldest record first. It is the model's own list, so a test that wants to add a record copies
  // it first.
  std::vector<StepUserMove>& History() { return h.model.gameState.moveHistory; }
};

TEST(HistoryCheck, AGenuineHistoryRewindsToTheDeal) {
  PlayedGame game;
  // Two moves, one completed run, one deal and at least one shuffle make five; the shuffle may be
  // followed by automatic ones, hence no exact count.
  ASSERT_GE(game.History().size(), 5u);
  // The run completed by the second move has a record of its own right after that move: index 0 is
  // the five, 1 the Ace, 2 the run.
  EXPECT_TRUE(game.History()[2].IsPack);
  DeckData start;
  EXPECT_EQ(CheckMoveHistory(game.h.model.deskData, game.History(), 10, &start), "");
  EXPECT_TRUE(SameBoard(start, game.dealt)) << test::BoardToText(start);
}

// Each bad record is appended as the newest, so it is the first one the check takes back, against
// the board as it stands at the end of the game.
TEST(HistoryCheck, RefusesRecordsThatDoNotBelongToTheBoard) {
  // The arguments are the card id, the pile the card came from, whether the record is a completed
  // run, and the status the undo gives the card left on top of that pile. A deal has no card of
  // its own, so it carries the marker and pile -1.
  StepUserMove deal(kDealMarker, -1, false, CardStatus::Open);
  auto move = [](int32_t card, int32_t pile) { return StepUserMove(card, pile, false, CardStatus::Open); };
  auto withCount = [&](int32_t count) {
    StepUserMove d = deal;
    d.DealtCount = count;
    return d;
  };
  auto shuffle = [](int32_t card, int32_t child) {
    StepUserMove s;
    s.IsMagicStick = true;
    s.magicStickData = {{card, child, 0, false}};
    return s;
  };
  PlayedGame game;
  // Ids stay with their cards through moves, so ids read from the dealt board still name the same
  // cards in the final one.
  const int32_t kh = game.dealt.ListPile[0].ListCardInPile[0]->ID;  // face down on pile 0
  const int32_t qs = game.dealt.ListPile[4].ListCardInPile[1]->ID;  // in the run in the foundation
  const int32_t top5 = game.h.model.deskData.ListPile[5].ListCardInPile.back()->ID;
  // The pile is the one where the run was completed, but the record names the Queen where the
  // run's King belongs.
  StepUserMove wrongKing(qs, 4, true, CardStatus::Open);
  const std::vector<std::pair<const char*, StepUserMove>> appended = {
      {"a card that does not exist", move(999, 2)},
      {"a face-down card", move(kh, 5)},
      {"a card in the foundation", move(qs, 5)},
      {"back to its own pile", move(top5, 5)},
      {"back to no pile", move(top5, 10)},
      {"a deal of no cards", withCount(0)},
      {"a deal of eleven cards", withCount(11)},
      {"a completed run whose King is another card", wrongKing},
      {"a shuffle of a card that does not exist", shuffle(999, top5)},
      {"a shuffle under itself", shuffle(top5, top5)},
  };
  for (const auto& [name, record] : appended) {
    // This is a copy, although History returns a reference, so the bad records do not pile up in
    // the game.
    auto history = game.History();
    history.push_back(record);
    EXPECT_NE(CheckMoveHistory(game.h.model.deskData, history, 10), "") << name;
  }
  // Deals past the stock: more deals than the piles could have taken, and a short row (the
  // stock's last) while the stock still holds cards.
  EXPECT_NE(CheckMoveHistory(game.dealt, std::vector<StepUserMove>(6, deal), 10), "");
  // The dealt board still has ten stock cards, so a deal of three cannot have been the one that
  // emptied the stock.
  EXPECT_NE(CheckMoveHistory(game.dealt, {withCount(3)}, 10), "");
  EXPECT_EQ(CheckMoveHistory(game.dealt, {withCount(10)}, 10), "") << "a full row with every top face up";
  // A bad board refuses any history.
  DeckData broken = game.h.model.deskData.DeepCopy();
  // Changes the deep copy only. The history is the genuine one, so the refusal can come only from
  // the board.
  broken.ListPile[5].ListCardInPile.back()->ID = kDealMarker;
  EXPECT_NE(CheckMoveHistory(broken, game.History(), 10), "");
}

// A record that leaves a pile unplayable must be refused even when an earlier record, taken back
// next, would hide the damage again: the last record turns Qh face down under Js, and the
// shuffle before it takes Qh away, leaving a sound board.
TEST(HistoryCheck, RefusesARecordWhoseDamageALaterUndoWouldHide) {
  // Undoing the closing record puts Js back on pile 0 and closes Qh, giving open Kh, closed Qh,
  // Js. Undoing the shuffle then removes Qh and leaves Kh, Js, which looks sound. A check of the
  // final board alone would miss it, so the board has to be checked after each step back.
  DeckData deck = BoardFromText("0: Kh Qh\n1: Js\n2: 9d");
  const int32_t qh = Card(deck, 0, 1).ID, js = Card(deck, 1, 0).ID, nine = Card(deck, 2, 0).ID;
  StepUserMove shuffle;
  shuffle.IsMagicStick = true;
  shuffle.magicStickData = {{qh, nine, 0, false}};
  const StepUserMove closing(js, 0, false, CardStatus::Close);
  EXPECT_EQ(CheckMoveHistory(deck, {shuffle}, 10), "") << "the shuffle alone is sound";
  // The list runs from oldest to newest, so the closing record, written last, is taken back first.
  EXPECT_NE(CheckMoveHistory(deck, {shuffle, closing}, 10), "");
}

}  // namespace
}  // namespace spider
