// The screens over the board, in the whole game: a popup takes the keys and stops the clock,
// the back key closes the top popup only, the bar waits while cards fly, and a settled change
// wakes a sleeping loop to be saved.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "core/game_controller.h"
#include "profile/file_paths.h"
#include "support/allocation_counter.h"

namespace spider::app::test {
namespace {

class ShellTest : public AppTest {
 protected:
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    Step();
  }
  SpiderGame& Ready() {
    SpiderGame& g = Start();
    CloseNotices();
    EXPECT_TRUE(Settle());
    return g;
  }
};

TEST_F(ShellTest, UnderAPopupTheBoardHearsNoKeyAndItsClockStandsStill) {
  SpiderGame& g = Ready();
  Click(g.Screen().ButtonPoint("btnPause"));
  Step(2);
  ASSERT_EQ(g.Popups().OpenCount(), 1);
  const int32_t stock = g.Model().GetTotalStock();
  const double time = g.Model().MyResult.Time;
  Key(SDLK_d);
  Key(SDLK_RIGHT);
  Step(120);
  EXPECT_EQ(g.Model().GetTotalStock(), stock) << "D dealt under the menu";
  EXPECT_EQ(g.Model().MyResult.Time, time) << "the clock ran under the menu";
  EXPECT_EQ(g.Screen().PendingKeys(), 0);
  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_EQ(g.Popups().OpenCount(), 0);
  Step(60);
  EXPECT_GT(g.Model().MyResult.Time, time) << "and runs again once the menu is gone";
  Key(SDLK_d);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Model().GetTotalStock(), stock - 1) << "the board hears the keys again";
}

TEST_F(ShellTest, TheBackKeyClosesTheTopPopupOnlyAndEnterTakesItsPrimaryButton) {
  SpiderGame& g = Ready();
  int taken = 0;
  g.Popups().ShowChoice("First", "", {{"Btn_continue", nullptr}});
  g.Popups().ShowChoice("Second", "", {{"Btn_continue", [&taken] { ++taken; }}});
  Step(2);
  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_EQ(g.Popups().OpenCount(), 1);
  EXPECT_EQ(g.Popups().TopTitle(), "First");
  g.Popups().ShowChoice("Third", "", {{"Btn_continue", [&taken] { ++taken; }}});
  Step(2);
  Key(SDLK_RETURN);
  Step(2);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(g.Popups().TopTitle(), "First");
  // On the bare board the back key asks whether to quit.
  Key(SDLK_ESCAPE);
  Step(2);
  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_EQ(g.Popups().OpenCount(), 1);
  EXPECT_NE(g.Popups().TopTitle(), "First");
}

TEST_F(ShellTest, TheBarsPanelsWaitWhileCardsFly) {
  SpiderGame& g = Ready();
  Click(g.Screen().StockTouchPoint());
  ASSERT_TRUE(g.Controller().IsInputLocked());
  for (const char* button : {"btnPause", "btnSettingGamePlay", "btnThemeGamePlay"}) {
    Click(g.Screen().ButtonPoint(button));
    EXPECT_EQ(g.Popups().OpenCount(), 0) << button << " opened while the row was dealt";
  }
  ASSERT_TRUE(Settle());
  Click(g.Screen().ButtonPoint("btnPause"));
  Step(2);
  EXPECT_EQ(g.Popups().OpenCount(), 1) << "and works once the board is free";
}

// The save is written half a second after a change has settled; a loop that sleeps meanwhile
// must be woken for it, not sleep on to the next whole second.
TEST_F(ShellTest, ASettledChangeWakesASleepingLoopInTimeForItsSave) {
  SpiderGame& g = Ready();
  Step(90);
  engine::App& app = g.GetApp();
  const auto save = folder / FilePaths::kProfile;
  auto read = [&save] {
    std::ifstream in(save, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string before = read();
  Click(g.Screen().StockTouchPoint());
  ASSERT_TRUE(Settle());
  const double settled = app.Time();
  int idle = 0;
  for (int i = 0; i < 120 && read() == before; ++i) {
    Step();
    if (!app.IdleLastFrame()) continue;
    ++idle;
    EXPECT_LE(app.Time() + app.LastSleepSeconds(), settled + 0.5 + 0.1) << "frame " << i << " sleeps past the save";
  }
  EXPECT_NE(read(), before) << "saved";
  EXPECT_GT(idle, 0) << "the loop never slept, so this proves nothing";
}

// A settled board draws its clock's next second and nothing else changes: the whole game
// (the auto-save's check included) allocates only for that one text in a second of frames.
TEST_F(ShellTest, ASecondOfSettledFramesAllocatesOnlyForTheClocksText) {
  Ready();
  Step(120);  // the opening deal's save is behind
  const long before = spider::test::AllocationCount();
  Step(60);
  const long allocations = spider::test::AllocationCount() - before;
  std::printf("allocations in 60 settled frames: %ld\n", allocations);
  EXPECT_LE(allocations, 12);
}

}  // namespace
}  // namespace spider::app::test
