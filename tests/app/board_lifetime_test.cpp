// What the game around the board may ask for while the board is still busy: every request
// crossed with every state a flight or the win can be in. Nothing may crash (this runs under
// the sanitizers too), no key gets through a locked board, and a won deal keeps its result.
#include <iterator>
#include <string>
#include <tuple>

#include "app_fixture.h"
#include "cinematic/cinematic_manager.h"
#include "core/game_controller.h"
#include "engine/node.h"
#include "profile/profile_model.h"
#include "support/board_text.h"
#include "support/game_fixture.h"

namespace spider::app::test {
namespace {

constexpr const char* kOneMoveFromTheWin = "0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n";

class BoardLifetimeTest : public AppTest {
 protected:
  int CelebrationPieces() {
    auto& celebration = game->Celebration();
    return celebration.ShownCards() + (celebration.Showing() ? 1 : 0);
  }
};

struct State {
  const char* name;
  bool winning;  // the ace's move completes the last run
  int frames;    // after the click that starts it
};
// Frames after the click, at the fixed frame time: the ace flies for about fifteen, the last
// run until about seventy, the Kings hop until about 150, then the celebration, whose result
// comes about 390 frames in.
constexpr State kStates[] = {
    {"DealFromTheStock", false, 3}, {"WinningMove", true, 3}, {"WinningRun", true, 40},
    {"KingsHop", true, 100},        {"WinPause", true, 140},  {"Celebration", true, 200},
};
enum class Ask { NewDeal, ResultsNextDeal, TwoSuits, AnotherBack, Popup, Keys, CloseWindow };
constexpr const char* kAskNames[] = {"NewDeal", "ResultsNextDeal", "TwoSuits", "AnotherBack", "Popup", "Keys", "CloseWindow"};

class BoardRequestTest : public BoardLifetimeTest, public ::testing::WithParamInterface<std::tuple<int, Ask>> {};

TEST_P(BoardRequestTest, CrashesNothingLetsNoKeyInAndKeepsTheWin) {
  const State& state = kStates[std::get<0>(GetParam())];
  const Ask ask = std::get<1>(GetParam());
  SpiderGame& g = Start();
  CloseNotices();
  ASSERT_TRUE(Settle());
  if (state.winning) {
    g.Model().SetDeskData(spider::test::BoardFromText(kOneMoveFromTheWin));
    g.Screen().ResumeGame();
    ASSERT_TRUE(Settle());
  }
  const int32_t wins = g.Model().totalDealWin();
  const int32_t stock = g.Model().GetTotalStock();
  if (state.winning)
    Click(g.Screen().CardTouchPoint(g.Model().deskData.ListPile[1].ListCardInPile.back()->ID));
  else
    Click(g.Screen().StockTouchPoint());
  Step(state.frames);
  const bool locked = g.Controller().IsInputLocked();
  switch (ask) {
    case Ask::NewDeal: g.Controller().RequestLoadNewDeal(); break;
    case Ask::ResultsNextDeal: g.Controller().RequestLoadNewDealPopupResult(); break;
    case Ask::TwoSuits: g.Controller().RequestChangeTypeCard(2, nullptr); break;
    case Ask::AnotherBack: g.Controller().RequestSelectBackCard(1); break;
    case Ask::Popup: g.Popups().ShowChoice("Popup_Menu_title", "", {{"Btn_continue", nullptr}}); break;
    case Ask::Keys:
      Key(SDLK_d);
      Key(SDLK_z, true);
      Key(SDLK_h);
      if (locked && state.winning) {
        EXPECT_EQ(g.Model().GetTotalStock(), stock) << "a key got through the locked board";
      }
      break;
    case Ask::CloseWindow: {
      CloseWindow();
      game.reset();
      SpiderGame& next = Start();
      if (state.winning) {
        EXPECT_EQ(next.Model().totalDealWin(), wins + 1) << "the win reached the save";
        EXPECT_GT(next.Model().highestResult.PlayScore, 0) << "and so did its result";
      }
      return;
    }
  }
  Step(480);
  EXPECT_EQ(spider::test::CheckBoardInvariants(g.Model(), 104), "");
  EXPECT_EQ(g.Screen().FlightCount(), 0);
  if (state.winning) {
    EXPECT_EQ(g.Model().totalDealWin(), wins + 1) << "counted once";
    EXPECT_GT(g.Model().highestResult.PlayScore, 0) << "the won result is kept";
  }
  if (ask == Ask::NewDeal || ask == Ask::ResultsNextDeal) {
    EXPECT_FALSE(g.Model().IsWinGame());
    EXPECT_EQ(CelebrationPieces(), 0) << "the old board's celebration plays over the new one";
    EXPECT_TRUE(Settle()) << "the new board takes input";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStateAndRequest, BoardRequestTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kStates))),
                                            ::testing::Values(Ask::NewDeal, Ask::ResultsNextDeal, Ask::TwoSuits,
                                                              Ask::AnotherBack, Ask::Popup, Ask::Keys, Ask::CloseWindow)),
                         [](const auto& info) {
                           return std::string(kAskNames[static_cast<int>(std::get<1>(info.param))]) + "During" +
                                  kStates[std::get<0>(info.param)].name;
                         });

}  // namespace
}  // namespace spider::app::test
