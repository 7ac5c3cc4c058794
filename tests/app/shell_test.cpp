// The screens over the board, in the whole game: a popup takes the keys and stops the clock,
// the back key closes the top popup only, the bar waits while cards fly, and a settled change
// wakes a sleeping loop to be saved.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "core/game_controller.h"
#include "engine/button.h"
#include "engine/node.h"
#include "engine/texture.h"
#include "profile/file_paths.h"
#include "support/allocation_counter.h"
#include "support/board_text.h"

namespace spider::app::test {
namespace {

class ShellTest : public AppTest {
 protected:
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
  ASSERT_EQ(g.Popups().TotalPopupOnStack(), 1);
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
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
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
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1);
  EXPECT_EQ(g.Popups().TopTitle(), "First");
  g.Popups().ShowChoice("Third", "", {{"Btn_continue", [&taken] { ++taken; }}});
  Step(2);
  Key(SDLK_RETURN);
  Step(2);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(g.Popups().TopTitle(), "First");
  // On the bare board the back key brings the home screen, and there it asks whether to quit.
  Key(SDLK_ESCAPE);
  Step(2);
  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_TRUE(g.Home().Shown());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1);
  EXPECT_NE(g.Popups().TopTitle(), "First");
}

// Tab and the arrows move a visible ring over a popup's buttons; Enter takes the one it is on.
TEST_F(ShellTest, TheKeyboardFocusWalksAPopupsButtonsAndEnterTakesTheFocusedOne) {
  SpiderGame& g = Ready();
  std::string taken;
  g.Popups().ShowChoice("Choose", "", {{"Left", [&taken] { taken = "left"; }}, {"Right", [&taken] { taken = "right"; }}});
  Step(20);
  shell::PopupBase* popup = g.Popups().GetPopupOnTopStack();
  ASSERT_NE(popup, nullptr);
  engine::Node* ring = popup->Root().FindChild("FocusRing");
  EXPECT_TRUE(ring == nullptr || !ring->ActiveInHierarchy()) << "no ring before the keyboard is used";
  Key(SDLK_TAB);  // shows the focus, on the primary button
  Key(SDLK_TAB);  // the close button
  Key(SDLK_TAB);  // round to the first
  Step(12);
  SaveFrame("popup_focus");
  ASSERT_NE(popup->Focused(), nullptr);
  EXPECT_TRUE(popup->Focused()->GetNode().FindChild("FocusRing")) << "the ring sits on the focused button";
  Key(SDLK_RETURN);
  Step(2);
  EXPECT_EQ(taken, "left");
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
}

// A message box used again for other buttons builds its panel anew: the ring that sat on an
// old button goes with it, and the keyboard still shows one on the new buttons.
TEST_F(ShellTest, TheFocusRingComesBackOnAPopupWhosePanelWasBuiltAgain) {
  SpiderGame& g = Ready();
  g.Popups().ShowChoice("First", "", {{"Left", nullptr}, {"Right", nullptr}});
  Step(20);
  shell::PopupBase* popup = g.Popups().GetPopupOnTopStack();
  Key(SDLK_TAB);
  Key(SDLK_ESCAPE);
  Step(30);
  ASSERT_EQ(g.Popups().TotalPopupOnStack(), 0);
  for (const char* title : {"Second", "Third"}) {
    g.Popups().ShowChoice(title, "", {{std::string(title) + " only", nullptr}});
    Step(20);
    ASSERT_EQ(g.Popups().GetPopupOnTopStack(), popup) << "the same message box, made again";
    Key(SDLK_TAB);
    Step(2);
    ASSERT_NE(popup->Focused(), nullptr);
    engine::Node* ring = popup->Focused()->GetNode().FindChild("FocusRing");
    ASSERT_NE(ring, nullptr) << title;
    EXPECT_TRUE(ring->ActiveInHierarchy()) << title;
    Key(SDLK_ESCAPE);
    Step(30);
  }
}

// Without a mouse the bar's popups open from the board with their keys, and Escape closes them.
TEST_F(ShellTest, TheMenuTheSettingsAndTheThemesOpenFromTheBoardByTheirKeys) {
  SpiderGame& g = Ready();
  for (const auto& [key, type] : {std::pair{SDLK_m, PopupType::Popup_Menu}, std::pair{SDLK_s, PopupType::Popup_Setting},
                                  std::pair{SDLK_t, PopupType::Popup_Store}}) {
    SCOPED_TRACE(static_cast<char>(key));
    Key(key);
    Step(15);
    ASSERT_EQ(g.Popups().TotalPopupOnStack(), 1);
    EXPECT_EQ(g.Popups().GetPopupOnTopStack()->popupType, type);
    Key(SDLK_ESCAPE);
    Step(30);
    EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
    EXPECT_FALSE(g.Home().Shown()) << "Escape closed the popup only";
  }
}

// A popup that fades out still stands between the player and the board: neither a key nor a
// click on the stock gets through until it has gone.
TEST_F(ShellTest, NothingReachesTheBoardWhileAPopupFadesOut) {
  SpiderGame& g = Ready();
  const int32_t stock = g.Model().GetTotalStock();
  g.Popups().ShowChoice("Fading", "", {{"Btn_continue", nullptr}});
  Step(20);
  Key(SDLK_RETURN);  // closes it; the fade takes 0.2 s
  ASSERT_TRUE(g.Popups().IsHiding());
  Key(SDLK_d);
  Click(g.Screen().StockTouchPoint());
  EXPECT_EQ(g.Model().GetTotalStock(), stock) << "the board took input under a fading popup";
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(g.Popups().IsHiding());
  Key(SDLK_d);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Model().GetTotalStock(), stock - 1) << "and takes it once the popup has gone";
}

// The second time a popup opens with the same words it shows the panel it made the first
// time: no new texture.
TEST_F(ShellTest, APopupOpenedAgainMakesNoNewTextures) {
  SpiderGame& g = Ready();
  auto openAndClose = [&] {
    g.Popups().ShowNotice("Popup_QuitGame_title", "Popup_QuitGame_key");
    Step(20);
    ASSERT_EQ(g.Popups().TotalPopupOnStack(), 1);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Settle());
  };
  openAndClose();
  const uint64_t before = engine::Texture::Made();
  openAndClose();
  EXPECT_EQ(engine::Texture::Made(), before);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
}

TEST_F(ShellTest, TheBarsPanelsWaitWhileCardsFly) {
  SpiderGame& g = Ready();
  Click(g.Screen().StockTouchPoint());
  ASSERT_TRUE(g.Controller().IsInputLocked());
  for (const char* button : {"btnPause", "btnSettingGamePlay", "btnThemeGamePlay"}) {
    Click(g.Screen().ButtonPoint(button));
    EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << button << " opened while the row was dealt";
  }
  ASSERT_TRUE(Settle());
  Click(g.Screen().ButtonPoint("btnPause"));
  Step(2);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "and works once the board is free";
}

// A key pressed before a popup opens, or in the frame that opens it, never plays on the board
// under it; two presses in the frame that closes a popup take its button once.
TEST_F(ShellTest, KeysNeverReachTheBoardUnderAPopupAndAPopupTakesOnePress) {
  SpiderGame& g = Ready();
  const int32_t stock = g.Model().GetTotalStock();
  Click(g.Screen().StockTouchPoint());
  ASSERT_TRUE(g.Controller().IsInputLocked());
  Key(SDLK_d);  // waits for the row
  g.Popups().ShowChoice("Waiting", "", {{"Btn_continue", nullptr}});
  Step(200);
  EXPECT_EQ(g.Model().GetTotalStock(), stock - 1) << "the waiting D dealt under the popup";
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(g.Popups().TotalPopupOnStack(), 0);

  PushKey(SDLK_ESCAPE);  // the home screen, and a D in the same frame
  PushKey(SDLK_d);
  Step();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(g.Home().Shown());
  EXPECT_EQ(g.Model().GetTotalStock(), stock - 1) << "D reached the board past the home screen";
  PushKey(SDLK_ESCAPE);  // the quit question, and a D in the same frame
  PushKey(SDLK_d);
  Step();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1);
  EXPECT_EQ(g.Model().GetTotalStock(), stock - 1) << "D reached the board past the quit question";
  Key(SDLK_ESCAPE);
  Step(2);

  int taken = 0;
  g.Popups().ShowChoice("Once", "", {{"Btn_continue", [&taken] { ++taken; }}});
  Step(2);
  PushKey(SDLK_RETURN);
  PushKey(SDLK_RETURN);
  Step(3);
  EXPECT_EQ(taken, 1);
}

// The result of a won deal has no close button, so the back key leaves it up (the board
// behind it is held until the next deal); a key pressed during the win is dropped, and the
// loop sleeps under the result; Enter deals the next.
TEST_F(ShellTest, TheResultOfAWinStaysUntilTheNextDealAndTheLoopSleepsUnderIt) {
  SpiderGame& g = Ready();
  g.Model().SetDeskData(spider::test::BoardFromText("0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n"));
  g.Screen().ResumeGame();
  ASSERT_TRUE(Settle());
  Click(g.Screen().CardTouchPoint(g.Model().deskData.ListPile[1].ListCardInPile.back()->ID));
  Step(40);
  Key(SDLK_RIGHT);  // during the winning run
  for (int i = 0; i < 600 && g.Popups().TotalPopupOnStack() == 0; ++i) Step();
  ASSERT_EQ(g.Popups().TotalPopupOnStack(), 1);
  EXPECT_TRUE(g.Popups().Blocking()) << "the won board is under the blocker";
  Step(30);
  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "the back key took the result away";
  EXPECT_EQ(g.Screen().PendingKeys(), 0);
  // The celebration plays on under the result (the first win's spider climbs for nine
  // seconds); once it is over nothing moves.
  int idle = 0;
  for (int i = 0; i < 420; ++i) {
    Step();
    idle += g.GetApp().IdleLastFrame() ? 1 : 0;
  }
  EXPECT_GT(idle, 0) << "the loop never sleeps under the result";
  const int32_t deals = g.Model().totalDealPlayed();
  Key(SDLK_RETURN);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_EQ(g.Model().totalDealPlayed(), deals + 1);
  EXPECT_FALSE(g.Model().IsWinGame());
  EXPECT_FALSE(g.Popups().Blocking()) << "the next board is free";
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
