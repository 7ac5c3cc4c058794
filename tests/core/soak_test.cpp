// Thousands of seeded random games through the controller (drops, taps, deals, hints,
// shuffles, idle time, auto-complete and undo), checking the board after every step and that
// undoing everything gives back the board as it was dealt.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/board_check.h"
#include "core/random_source.h"
#include "deals/stage_mode_utilities.h"
#include "support/game_fixture.h"

namespace spider {
namespace {

// main overwrites this from --games=N before the tests run, so a longer soak needs no rebuild.
int gGames = 300;

// Shuffles from the back. Range leaves out its upper bound, so i + 1 lets a card stay where it is;
// with i alone some orders could never come up.
std::vector<int32_t> RandomList(RandomSource& random, int suits) {
  std::vector<int32_t> pool = StageModeUtilities::CreatPool(suits);
  for (int i = static_cast<int>(pool.size()) - 1; i > 0; --i) std::swap(pool[i], pool[random.Range(0, i + 1)]);
  return pool;
}

// One game. random picks the board and the steps, while the controller draws from its own
// generator seeded with seed + 1, so its draws use up none of the numbers meant for the steps.
struct Soak {
  test::GameHarness h;
  RandomSource random;
  size_t cards = 0;
  int steps = 0;

  explicit Soak(uint64_t seed) : random(seed) { h.controller.Random() = RandomSource(seed + 1); }

  void Start() {
    static constexpr int kSuits[] = {1, 2, 4};
    // About one game in three is a stage board, levels 0 to 174; the rest are shuffled lists of
    // one, two or four suits.
    if (random.Range(0, 3) == 0) {
      StageModeUtilities stages(random);
      h.model.ReplaceDeckData(stages.GenCardByLevel(random.Range(0, 175)), true);
    } else {
      ASSERT_TRUE(h.controller.LoadListCard(RandomList(random, kSuits[random.Range(0, 3)]), "soak"));
    }
    h.model.ChangeUnrestrictedDeal(random.Range(0, 2) == 0);
    // Counted from the board itself; Step hands the total to the invariant check after each step.
    cards = 0;
    for (const auto& pile : h.model.deskData.ListPile) cards += pile.ListCardInPile.size();
    for (const auto& slot : h.model.deskData.ListFoundation) cards += slot.ListCard.size();
    cards += h.model.deskData.CardStock.ListCardInStock.size();
  }

  // A random legal drop when there is one, sometimes a random (likely refused) one.
  void RandomDrop() {
    std::vector<std::pair<int32_t, int32_t>> legal;
    const auto& piles = h.model.deskData.ListPile;
    for (const auto& from : piles)
      for (int i = 0; i < from.Count(); ++i) {
        if (!from.IsCanMoveAtIndex(i)) continue;
        for (const auto& to : piles) {
          if (&to == &from) continue;
          // Suit plays no part in a drop: a 5 goes on any 6, and an empty pile takes any card.
          if (to.Empty() || to.ListCardInPile.back()->Rank() == from.ListCardInPile[i]->Rank() + 1)
            legal.emplace_back(from.ListCardInPile[i]->ID, to.Id);
        }
      }
    // One time in ten, or when no drop is legal, control falls through to the random pair below,
    // whose result is ignored because a refusal is fine there.
    if (!legal.empty() && random.Range(0, 10) != 0) {
      auto [card, pile] = legal[random.Range(0, static_cast<int32_t>(legal.size()))];
      ASSERT_TRUE(h.Drop(card, pile)) << "legal drop refused\n" << h.Board();
      return;
    }
    const auto& cardsById = h.model.dicCard;
    auto it = std::next(cardsById.begin(), random.Range(0, static_cast<int32_t>(cardsById.size())));
    h.Drop(it->first, random.Range(-1, 11));
  }

  void Step() {
    // Out of 100: 60 drops, 12 taps, 8 deals, 4 hints, 3 shuffles, 2 idle waits and 11 undos.
    const int choice = random.Range(0, 100);
    if (choice < 60) {
      RandomDrop();
    } else if (choice < 72) {
      const auto& piles = h.model.deskData.ListPile;
      const auto& pile = piles[random.Range(0, static_cast<int32_t>(piles.size()))];
      if (!pile.Empty()) h.Tap(pile.ListCardInPile[random.Range(0, pile.Count())]->ID);
    } else if (choice < 80) {
      h.Deal();
    } else if (choice < 84) {
      h.Hint();
    } else if (choice < 87) {
      h.controller.RequestShuffling(false);
      h.Settle();
    } else if (choice < 89) {
      h.Idle(random.Range(0, 20));
    } else {
      h.Undo();
    }
    if (h.model.ActiveAutoComplete && !h.model.UsingAutoComplete && random.Range(0, 2) == 0) {
      h.actions.PressAutoComplete();
      h.Settle();
      ASSERT_FALSE(h.model.UsingAutoComplete) << "auto-complete left running\n" << h.Board();
    }
    ++steps;
    const std::string broken = test::CheckBoardInvariants(h.model, cards);
    ASSERT_TRUE(broken.empty()) << broken << " after step " << steps << "\n" << h.Board();
    ASSERT_TRUE(h.board.inputEnabled || h.model.IsWinGame()) << "input left blocked";
  }

  void UndoEverything(const DeckData& dealt) {
    // The history check takes the same way back as the undo.
    DeckData rewound;
    // Has to come before the undo loop, which empties the history it reads.
    const std::string refused =
        CheckMoveHistory(h.model.deskData, h.model.gameState.moveHistory, h.model.GetTotalPile(), &rewound);
    ASSERT_EQ(refused, "") << h.Board();
    ASSERT_TRUE(SameBoard(rewound, dealt)) << "the history check rewound to\n" << test::BoardToText(rewound);
    // One undo may take several records, so the size only has to shrink; without that check a
    // refused undo would loop forever.
    while (!h.model.gameState.moveHistory.empty()) {
      const size_t before = h.model.gameState.moveHistory.size();
      h.Undo();
      ASSERT_LT(h.model.gameState.moveHistory.size(), before) << "undo made no progress";
    }
    ASSERT_TRUE(SameBoard(h.model.deskData, dealt)) << "undoing everything gave\n" << h.Board();
  }
};

TEST(Soak, RandomGamesKeepTheBoardSoundAndUndoToTheDeal) {
  for (int game = 0; game < gGames; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    // The seed depends on the game number alone: game 0 gets 17, game 1 gets 7936. The number in
    // the trace is enough to replay a failure.
    Soak soak(static_cast<uint64_t>(game) * 7919 + 17);
    ASSERT_NO_FATAL_FAILURE(soak.Start());
    const DeckData dealt = soak.h.model.deskData.DeepCopy();
    const int length = soak.random.Range(20, 400);
    // ASSERT leaves only the function it stands in, so the calls are wrapped to end the test at
    // the first broken step.
    for (int i = 0; i < length && !soak.h.model.IsWinGame(); ++i) ASSERT_NO_FATAL_FAILURE(soak.Step());
    ASSERT_NO_FATAL_FAILURE(soak.UndoEverything(dealt));
  }
}

}  // namespace
}  // namespace spider

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The prefix is 8 characters long, so --games=5000 leaves 5000 for stoi, which throws on text
  // that is not a number.
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--games=", 8) == 0) spider::gGames = std::stoi(argv[i] + 8);
  return RUN_ALL_TESTS();
}
