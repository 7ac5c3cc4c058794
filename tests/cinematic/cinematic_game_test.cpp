// The celebrations in the whole game, headless: a won deal's celebration skipped by a click
// opens the result, the next deal takes every card back, and a key frame of each is saved
// to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app_fixture.h"
#include "cinematic/cinematic_manager.h"
#include "cinematic/won_board_cards.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "shell/result_popup.h"
#include "shell/tools_admin_popup.h"
#include "support/board_text.h"

namespace spider::app::test {
namespace {

// Pile 0 runs from king to two, pile 1 holds the ace, and seven suits are already on the
// foundations. Moving the ace completes the eighth run and wins the deal.
constexpr const char* kOneMoveFromWinning = "0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n";

class CelebrationGame : public AppTest {
 protected:
  // The notices are closed first, so that the popup stack holds only what a test itself brings
  // about. A board that fails to settle is recorded as a failure, but the game is still returned.
  SpiderGame& Ready() {
    SpiderGame& g = Start();
    CloseNotices();
    EXPECT_TRUE(Settle());
    return g;
  }
  // The cast gives null when the popup on top is of another kind, so the tests can poll this each
  // frame until the result opens.
  static shell::ResultPopup* Result(SpiderGame& g) {
    return dynamic_cast<shell::ResultPopup*>(g.Popups().GetPopupOnTopStack());
  }
  void SaveFrameAs(const std::string& name) {
    std::filesystem::create_directories(SPIDER_FRAME_DIR);
    EXPECT_TRUE(game->GetApp().Capture().SavePng(std::string(SPIDER_FRAME_DIR) + "/" + name + ".png"));
  }
};

// This goes the whole way of a real win: a click on the last card, the celebration, a click to
// skip it, the result, and a new deal. The other tests enter later, on a board that is already
// won.
TEST_F(CelebrationGame, AClickDuringTheCelebrationOpensTheResultAndTheNextDealTakesTheCardsBack) {
  SpiderGame& g = Ready();
  // The index is forced before the winning move, since the celebration is chosen when the win
  // comes.
  g.Celebration().SetTestIndex(3);
  g.Model().SetDeskData(spider::test::BoardFromText(kOneMoveFromWinning));
  g.Screen().ResumeGame();
  ASSERT_TRUE(Settle());
  Click(g.Screen().CardTouchPoint(g.Model().deskData.ListPile[1].ListCardInPile.back()->ID));
  // Frames are stepped until celebration 3 has run for more than a second, at most 600 of them, so
  // a celebration that never starts fails the test instead of hanging it.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 600; ++i, Step())
      if (g.Celebration().Current() == 3 && g.Celebration().Elapsed() > 1.0) return true;
    return false;
  }());
  // Nearly the whole deck of 104 must be in the celebration's hands before the click, or the later
  // count of 0 would prove little.
  EXPECT_GT(g.Celebration().ShownCards(), 100);
  EXPECT_EQ(Result(g), nullptr);
  Click({200, 300});
  for (int i = 0; i < 30 && !Result(g); ++i) Step();
  ASSERT_NE(Result(g), nullptr);
  // A skipped celebration is over at once: -1 means that none is current.
  EXPECT_EQ(g.Celebration().Current(), -1);
  EXPECT_EQ(g.Celebration().ShownCards(), 0);
  EXPECT_EQ(Result(g)->Title(), "You Win!");
  // The next deal: its board shows all its cards, none is kept back by the celebration.
  g.Controller().RequestLoadNewDealPopupResult();
  g.Popups().HideAllPopup();
  ASSERT_TRUE(Settle(900));
  EXPECT_EQ(g.Celebration().ShownCards(), 0);
  // Five stock deals left show that this is a fresh deal and not the won board, whose text gave no
  // stock.
  EXPECT_EQ(g.Model().GetTotalStock(), 5);
}

// The celebration must use up the key. If it went on to the popups or the screen as well, the
// result could close again or the home screen could appear, hence the checks for exactly one popup
// and no home.
TEST_F(CelebrationGame, TheBackKeyDuringTheCelebrationOpensTheResultAndNothingElse) {
  SpiderGame& g = Ready();
  g.PlayCelebrationOnWonBoard(6);
  for (int i = 0; i < 300 && !(g.Celebration().Current() == 6 && g.Celebration().Elapsed() > 0.5); ++i) Step();
  ASSERT_EQ(g.Celebration().Current(), 6);
  Key(SDLK_ESCAPE);
  for (int i = 0; i < 30 && !Result(g); ++i) Step();
  ASSERT_NE(Result(g), nullptr);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1);
  EXPECT_FALSE(g.Home().Shown());
  EXPECT_EQ(g.Celebration().ShownCards(), 0);
}

TEST_F(CelebrationGame, ACelebrationLeftToPlayShowsTheResultAfterItsFourSeconds) {
  SpiderGame& g = Ready();
  g.PlayCelebrationOnWonBoard(1);
  int frames = 0;
  for (; frames < 900 && !Result(g); ++frames) Step();
  ASSERT_NE(Result(g), nullptr);
  // A celebration left to play stays current when the result opens, unlike a skipped one, which
  // goes to -1.
  EXPECT_EQ(g.Celebration().Current(), 1);
  EXPECT_NEAR(g.Celebration().Elapsed(), 4.0, 0.05);
  // The lanes go on under the result until the next board.
  EXPECT_GT(g.Celebration().ShownCards(), 0);
}

TEST_F(CelebrationGame, TheAdminPanelPlaysTheCelebrationTypedIntoIt) {
  // The flag is set before Ready, because that is where the game is started.
  admin = true;
  SpiderGame& g = Ready();
  SDL_Event chord{};
  chord.type = SDL_KEYDOWN;
  chord.key.keysym.sym = SDLK_a;
  // Ctrl and Shift travel in the modifier field of the key event, so the event is filled in by
  // hand; the Key helper is given only a key.
  chord.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
  chord.key.state = SDL_PRESSED;
  SDL_PushEvent(&chord);
  Step(15);
  auto* panel = dynamic_cast<shell::ToolsAdminPopup*>(g.Popups().GetPopupOnTopStack());
  ASSERT_NE(panel, nullptr);
  // From the near-final board: the suits, the map, its button, then the celebration's field.
  for (int i = 0; i < 5; ++i) Key(SDLK_TAB);
  // The field's old character is deleted first, so that the typed 5 replaces it and is not
  // appended. SDL delivers typed characters as text input events, apart from key presses.
  Key(SDLK_BACKSPACE);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "5", sizeof(text.text.text));
  SDL_PushEvent(&text);
  Step();
  EXPECT_EQ(panel->CelebrationIndex(), "5");
  Key(SDLK_RETURN);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 300; ++i, Step())
      if (g.Celebration().Current() == 5) return true;
    return false;
  }());
  // The panel also has to put up a won board, as the test began from an ordinary deal.
  EXPECT_TRUE(g.Model().IsWinGame());
  for (int i = 0; i < 400 && !Result(g); ++i) Step();
  EXPECT_NE(Result(g), nullptr);
}

// The program draws a celebration on a won board, headless, into the file it is given.
TEST_F(CelebrationGame, TheScreenshotOfACelebrationIsNotTheBoard) {
  // Runs the built program as a child process with SDL's dummy drivers and returns the bytes of
  // the PNG. Each name gets its own data folder, so no run can pick up what another one saved.
  auto shoot = [this](const std::string& name, const std::string& extra) {
    const auto file = folder / (name + ".png");
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + SPIDER_PROGRAM +
                                " --data-dir " + (folder / name).string() + " --size 270x480 --screenshot " + file.string() +
                                extra + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string board = shoot("board", "");
  const std::string clock = shoot("clock", " --celebration 3 --at 2.5");
  ASSERT_GT(clock.size(), 8u);
  // A PNG file opens with an 8-byte signature whose bytes 1 to 3 are the letters PNG. The size
  // check before it keeps substr within the string.
  EXPECT_EQ(clock.substr(1, 3), "PNG");
  EXPECT_NE(clock, board);
  EXPECT_EQ(clock, shoot("again", " --celebration 3 --at 2.5")) << "the same frame every run";
}

// Every pass loads a won board again, since the previous celebration took its cards. The null
// callback keeps a result popup from opening over the picture.
TEST_F(CelebrationGame, KeyFramesOfEveryCelebration) {
  SpiderGame& g = Ready();
  // When each looks most like itself.
  const double at[10] = {3.0, 5.0, 7.0, 3.0, 2.3, 2.3, 1.6, 2.5, 2.5, 2.5};
  for (int index = 0; index < 10; ++index) {
    g.LoadWonBoard();
    Step(30);
    g.Celebration().SetTestIndex(index);
    g.Celebration().Play(cinematic::TakeWonCards(g.Screen(), g.Model()), nullptr);
    // The wait goes on while no celebration is current or it has not reached its moment, and gives
    // up after 900 frames.
    for (int i = 0; i < 900 && (g.Celebration().Current() < 0 || g.Celebration().Elapsed() < at[index]); ++i) Step();
    SaveFrameAs("celebration-" + std::to_string(index));
  }
  // Loading a board must also end the last celebration and clear its cards away.
  g.LoadWonBoard();
  Step(2);
  EXPECT_EQ(g.Celebration().ShownCards(), 0);
}

}  // namespace
}  // namespace spider::app::test
