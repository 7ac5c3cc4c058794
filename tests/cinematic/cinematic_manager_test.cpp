// Every celebration on the headless frame loop with a fixed frame time: played to its end,
// skipped, torn down, and resized while it plays.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "base/log.h"
#include "cinematic/cinematic_manager.h"
#include "engine/app.h"
#include "engine/headless_harness.h"
#include "engine/node.h"
#include "engine/texture_cache.h"

namespace spider::cinematic {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// The added half rounds to the nearest frame: 0.05 seconds is 3 frames and 3.8 seconds is 228.
// Plain truncation could lose a frame when the division lands just below a whole number.
int Frames(double seconds) { return static_cast<int>(seconds / kFrame + 0.5); }

// A celebration layer on its own over an empty window, with a full deck of 104 plain cards
// lying on eight foundation slots along the top, as a win leaves them.
class Celebration : public ::testing::Test {
 protected:
  void SetUp() override {
    // Errors logged at any time during a test are collected here, and TearDown fails the test if
    // there were any.
    SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    harness = std::make_unique<engine::HeadlessHarness>(540, 960, kFrame);
    ASSERT_TRUE(harness->Ok());
    CinematicManager::Hooks hooks;
    // The face is handed over within the call itself, so no test has to wait for pictures to load.
    hooks.faces = [this](int32_t, int w, int h, std::function<void(const engine::Sprite&)> done) { done(Plain(w, h)); };
    hooks.collectCards = [this] { return Deck(); };
    manager = std::make_unique<CinematicManager>(App(), hooks);
  }
  void TearDown() override {
    // The manager goes before the harness because it works on the harness's App. The log sink is
    // removed last, so errors logged during both teardowns still count, and it must go because it
    // holds a pointer to this fixture.
    manager.reset();
    harness.reset();
    SetLogSink(nullptr);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  engine::App& App() { return harness->GetApp(); }
  engine::Sprite Plain(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFAFAFAFFu);
    return engine::Sprite::Whole(App().Textures().FromPixels(px.data(), w, h));
  }
  // Eight slots of thirteen ranks make 104 cards, rank 12 first in each slot and the only one
  // shown. The card id is rank * 4 plus the suit, slot % 4: rank 12 in slot 5 is 49. The slots
  // start at x 40 and lie 60 apart, so the last is at 460.
  std::vector<CelebrationCard> Deck() {
    std::vector<CelebrationCard> cards;
    const engine::Sprite face = Plain(50, 70);
    for (int slot = 0; slot < 8; ++slot)
      for (int rank = 12; rank >= 0; --rank) {
        CelebrationCard c;
        c.numberId = rank * 4 + slot % 4;
        // In odd slots the cards below rank 12 carry an empty sprite, so the manager has to ask
        // the faces hook for them.
        c.face = rank == 12 || slot % 2 == 0 ? face : engine::Sprite{};  // some asked of the face set
        c.world = {40.0f + 60.0f * slot, 900.0f};
        c.size = {50, 70};
        c.shown = rank == 12;
        cards.push_back(c);
      }
    return cards;
  }
  void Play(int index) {
    manager->SetTestIndex(index);
    // The callback counts instead of setting a flag, so a result reported twice is noticed.
    manager->Play(Deck(), [this] { ++finished; });
  }
  void Step(double seconds) { harness->Step(Frames(seconds)); }
  // Every card shown lies inside the window; a lane's waiting card may sit one card beyond it.
  void ExpectCardsOnScreen(int index, const char* when) {
    const engine::Vec2 screen = App().ScreenSize();
    // The lanes get 80 units, a little more than the card's height of 70; all others may overstep
    // the edge by only one.
    const float slack = index == 1 ? 80.0f : 1.0f;
    for (const engine::Rect& r : manager->ShownPictures()) {
      EXPECT_GE(r.x, -slack) << "celebration " << index << " " << when;
      EXPECT_GE(r.y, -slack) << "celebration " << index << " " << when;
      EXPECT_LE(r.x + r.w, screen.x + slack) << "celebration " << index << " " << when;
      EXPECT_LE(r.y + r.h, screen.y + slack) << "celebration " << index << " " << when;
    }
  }

  std::vector<std::string> errors;
  std::unique_ptr<engine::HeadlessHarness> harness;
  std::unique_ptr<CinematicManager> manager;
  int finished = 0;
};

class EachCelebration : public Celebration, public ::testing::WithParamInterface<int> {};

// The checks stand at 3.9 seconds, just before the result is due, at 4.1, just after it, and at
// 16.1, when every celebration that ends by itself must have put its cards away. The result must
// have come exactly once by then.
TEST_P(EachCelebration, PlaysToItsEndTheResultAfterFourSecondsOnceAndNoCardStaysOut) {
  const int index = GetParam();
  Play(index);
  Step(0.1);
  EXPECT_EQ(manager->Current(), index);
  Step(3.8);
  EXPECT_EQ(finished, 0);
  Step(0.2);
  EXPECT_EQ(finished, 1);
  Step(12);
  EXPECT_EQ(finished, 1);
  // The line and the rotation go on until the next board; every other one ends by itself.
  const bool endless = index == 1 || index == 2;
  EXPECT_EQ(manager->ShownCards() > 0, endless) << manager->ShownCards() << " cards out";
  if (!endless) {
    EXPECT_TRUE(manager->ShownPictures().empty());
  }
  // Stopping must also clear the endless ones, leave no tween running that could still move a
  // card, and not report the result again.
  manager->StopWinCelebration();
  Step(0.1);
  EXPECT_EQ(manager->ShownCards(), 0);
  EXPECT_EQ(manager->Current(), -1);
  EXPECT_EQ(App().Tweens().ActiveCount(), 0);
  EXPECT_EQ(finished, 1);
}

TEST_P(EachCelebration, AClickOrAKeyMidwayShowsTheResultAtOnceAndPutsEverythingAway) {
  const int index = GetParam();
  // The second round plays on the same manager, so it also shows that a skipped celebration can be
  // started again.
  for (bool key : {false, true}) {
    finished = 0;
    Play(index);
    // Each celebration is interrupted at another moment, from 1.5 seconds for index 0 to 3.3 for
    // index 9, always before the 4 seconds at which the result would come anyway.
    Step(1.5 + 0.2 * index);
    ASSERT_EQ(finished, 0);
    if (key)
      harness->Key(SDLK_SPACE);
    else
      harness->Click({270, 480});
    Step(0.05);
    EXPECT_EQ(finished, 1) << (key ? "key" : "click");
    EXPECT_EQ(manager->Current(), -1);
    EXPECT_EQ(manager->ShownCards(), 0);
    EXPECT_TRUE(manager->ShownPictures().empty());
    // Five more seconds pass the usual time of the result, which must not be reported a second
    // time after the skip.
    Step(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(manager->ShownCards(), 0);
  }
}

// A change of size brings the result forward but does not clear the cards, so their places have to
// be right in each new window shape.
TEST_P(EachCelebration, ATurnedWindowShowsTheResultAtOnceAndKeepsEveryCardOnScreen) {
  const int index = GetParam();
  Play(index);
  Step(2.0);
  ExpectCardsOnScreen(index, "before");
  App().SetWindowSize(960, 540);
  // A single frame must be enough for the manager to notice the new size and report the result.
  harness->Step();
  EXPECT_EQ(finished, 1);
  for (int i = 0; i < Frames(3); ++i) {
    harness->Step();
    // Every tenth frame is checked, about six times a second.
    if (i % 10 == 0) ExpectCardsOnScreen(index, "landscape");
  }
  App().SetWindowSize(480, 1000);
  for (int i = 0; i < Frames(2); ++i) {
    harness->Step();
    if (i % 10 == 0) ExpectCardsOnScreen(index, "portrait again");
  }
  Step(4);
  EXPECT_EQ(finished, 1);
}

// The end of the range is left out, so the indices are 0 to 9.
INSTANTIATE_TEST_SUITE_P(Index, EachCelebration, ::testing::Range(0, 10));

TEST_F(Celebration, TheFirstWinsFollowTheRemoteListThenPickAtRandom) {
  int32_t wins = 0;
  CinematicManager::Hooks hooks;
  // The hook reads the test's own variable by reference, so the loop below advances the win count
  // simply by counting.
  hooks.totalDealWin = [&wins] { return wins; };
  hooks.collectCards = [this] { return Deck(); };
  // The old manager is destroyed before the new one is made, so that two never listen to the same
  // App.
  manager.reset();
  manager = std::make_unique<CinematicManager>(App(), hooks);
  std::vector<int32_t> shown;
  for (wins = 1; wins <= 12; ++wins) {
    manager->StartWinCelebration([this] { ++finished; });
    Step(0.05);
    shown.push_back(manager->Current());
    manager->StopWinCelebration();
  }
  // Only the first four are fixed by the list; the later ones are random, so only their range of 0
  // to 9 can be checked.
  EXPECT_EQ(std::vector<int32_t>(shown.begin(), shown.begin() + 4), (std::vector<int32_t>{0, 1, 2, 3}));
  for (int32_t id : shown) {
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 9);
  }
  // Stopped by the next board: none of those results was asked for.
  EXPECT_EQ(finished, 0);
  // A forced index wins over the list.
  manager->SetTestIndex(12);
  // An index beyond the last celebration is cut down to 9.
  EXPECT_EQ(manager->TestIndex(), 9);
  wins = 1;
  manager->StartWinCelebration(nullptr);
  Step(0.05);
  EXPECT_EQ(manager->Current(), 9);
}

TEST_F(Celebration, TheBoardsEffectRunsFirstAndABoardGoneDuringItEndsItWithoutAResult) {
  Action pending;
  CinematicManager::Hooks hooks;
  // The effect is held open by keeping its continuation; calling pending() is the moment the
  // effect ends.
  hooks.screenEffect = [&pending](Action next) { pending = std::move(next); };
  hooks.collectCards = [this] { return Deck(); };
  manager.reset();
  manager = std::make_unique<CinematicManager>(App(), hooks);
  manager->SetTestIndex(3);
  manager->StartWinCelebration([this] { ++finished; });
  Step(0.5);
  EXPECT_EQ(manager->Current(), -1);
  // A click during the effect: the result comes when the celebration would have begun.
  harness->Click({270, 480});
  pending();
  Step(0.1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager->ShownCards(), 0);

  manager->StartWinCelebration([this] { ++finished; });
  // The board goes away while the effect still runs. Its continuation can arrive afterwards all
  // the same, and must then start no celebration and report no result, so the count stays at 1.
  manager->StopWinCelebration();
  ASSERT_TRUE(pending);
  pending();
  Step(5);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager->ShownCards(), 0);
}

// Starting a new celebration ends the one in play, and the first callback has to run within that
// call, before any further frame. Each win gets its own result exactly once.
TEST_F(Celebration, ASecondWinEndsTheFirstWithItsResult) {
  manager->SetTestIndex(4);
  int first = 0;
  manager->Play(Deck(), [&first] { ++first; });
  Step(1);
  manager->StartWinCelebration([this] { ++finished; });
  EXPECT_EQ(first, 1);
  Step(4.1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace spider::cinematic
