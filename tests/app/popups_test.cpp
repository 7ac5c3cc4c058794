// The shell's popups in the whole game: the menu's entries, the stage list, the how-to-play
// pages of a first start, the admin panel, the generic dialogs, each one by mouse and by the
// keyboard alone; and pictures of them for a look.
#include <filesystem>

#include "app_fixture.h"
#include "base/single_instance.h"
#include "content/localization_manager.h"
#include "core/game_controller.h"
#include "engine/button.h"
#include "engine/node.h"
#include "shell/how_to_play_popup.h"
#include "shell/menu_popup.h"
#include "shell/stage_popup.h"
#include "shell/tools_admin_popup.h"
#include "support/board_text.h"

namespace spider::app::test {
namespace {

using shell::PopupArgs;

class PopupsTest : public AppTest {
 protected:
  SpiderGame& Ready() {
    SpiderGame& g = Start();
    CloseNotices();
    EXPECT_TRUE(Settle());
    return g;
  }
  template <class T>
  T* Top() {
    return dynamic_cast<T*>(game->Popups().GetPopupOnTopStack());
  }
  bool Has(const std::string& label) {
    engine::Vec2 at;
    return game->Popups().FindButton(label, at);
  }
  void Press(const std::string& label) {
    engine::Vec2 at;
    ASSERT_TRUE(game->Popups().FindButton(label, at)) << label;
    Click(at);
    Step(15);
  }
  void OpenMenu() {
    Click(game->Screen().ButtonPoint("btnPause"));
    Step(15);
  }
  // Steps until the closing fades are over.
  void Faded() {
    for (int i = 0; i < 60 && game->Popups().IsHiding(); ++i) Step();
  }
  void AdminChord() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    Step(15);
  }
  void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    SDL_PushEvent(&e);
    Step();
  }
};

TEST_F(PopupsTest, TheMenusEntriesWork) {
  SpiderGame& g = Ready();
  OpenMenu();
  ASSERT_NE(Top<shell::MenuPopup>(), nullptr);
  for (const char* entry : {"Continue", "New Game", "Stages", "Daily Challenge", "How to Play", "Home"})
    EXPECT_TRUE(Has(entry)) << entry;
  Key(SDLK_RETURN);  // Continue has the focus
  Faded();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);

  // A new deal deals, and the deal given up counts as lost.
  const std::string before = spider::test::BoardToText(g.Model().deskData);
  const int32_t deals = g.Model().totalDealPlayed();
  const int32_t losses = g.Model().TotalLosingStreak;
  OpenMenu();
  Press("New Game");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_EQ(g.Model().totalDealPlayed(), deals + 1);
  EXPECT_EQ(g.Model().TotalLosingStreak, losses + 1);
  EXPECT_NE(spider::test::BoardToText(g.Model().deskData), before);

  // The pages open over the menu, and back from them is back to it.
  OpenMenu();
  Press("How to Play");
  ASSERT_NE(Top<shell::HowToPlayPopup>(), nullptr);
  Key(SDLK_ESCAPE);
  Faded();
  EXPECT_NE(Top<shell::MenuPopup>(), nullptr);
  Key(SDLK_ESCAPE);
  Faded();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
}

// Home from the menu leaves the game as it is: Classic goes back into it, and nothing was
// counted as lost (the losing streak picks the next deals).
TEST_F(PopupsTest, HomeFromTheMenuKeepsTheGameAndCountsNoLoss) {
  SpiderGame& g = Ready();
  DealFromStock();
  const std::string board = spider::test::BoardToText(g.Model().deskData);
  const int32_t losses = g.Model().TotalLosingStreak;
  const int32_t wins = g.Model().TotalWinningStreak;
  OpenMenu();
  Press("Home");
  Faded();
  ASSERT_TRUE(g.Home().Shown());
  engine::Vec2 classic;
  ASSERT_TRUE(g.Home().FindButton("Classic", classic));
  Click(classic);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(g.Home().Shown());
  EXPECT_EQ(spider::test::BoardToText(g.Model().deskData), board) << "the same game goes on";
  EXPECT_EQ(g.Model().TotalLosingStreak, losses);
  EXPECT_EQ(g.Model().TotalWinningStreak, wins);
}

TEST_F(PopupsTest, AStageChosenFromTheListLoadsThatStageAndALockedOneStaysShut) {
  SpiderGame& g = Ready();
  g.Model().stageBestScore = {{40, 3}, {55, 1}};  // stages 1 and 2 won, 3 is next
  OpenMenu();
  Press("Stages");
  auto* list = Top<shell::StagePopup>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Title(), "Stages");
  EXPECT_EQ(list->Selected(), 2) << "the next stage to play";
  engine::Vec2 at;
  ASSERT_TRUE(list->StagePoint(3, at));
  Click(at);
  Step(10);
  EXPECT_EQ(Top<shell::StagePopup>(), list) << "stage 4 is locked";
  EXPECT_FALSE(g.Model().gameState.IsStageMode());

  ASSERT_TRUE(list->StagePoint(1, at));
  Click(at);
  Faded();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "the list and the menu under it are gone";
  EXPECT_EQ(g.Model().gameState.stage, 1);
  EXPECT_EQ(g.Model().TotalLosingStreak, 1) << "the classic deal given up counts as lost";

  // By keys: the arrows go over the tiles as drawn, Enter deals; a locked one is refused.
  g.Popups().ShowPopup(PopupType::Popup_Stage, PopupArgs(shell::StageArgs{}));
  Step(15);
  list = Top<shell::StagePopup>();
  ASSERT_NE(list, nullptr);
  Key(SDLK_DOWN);  // row 1, third from the left: stage 6 (the row runs right to left), locked
  EXPECT_EQ(list->Selected(), 5);
  Key(SDLK_RETURN);
  Step(10);
  EXPECT_EQ(Top<shell::StagePopup>(), list);
  Key(SDLK_UP);
  Key(SDLK_LEFT);
  Key(SDLK_LEFT);
  EXPECT_EQ(list->Selected(), 0);
  Key(SDLK_RETURN);
  Faded();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_EQ(g.Model().gameState.stage, 0);
}

TEST_F(PopupsTest, AStageListFarDownScrollsToTheNextStageAndKeepsTheKeysSelectionInView) {
  SpiderGame& g = Ready();
  g.Model().stageBestScore.assign(60, Stage{30, 2});  // stage 61 is next, in row 15
  g.Popups().ShowPopup(PopupType::Popup_Stage, PopupArgs(shell::StageArgs{}));
  Step(15);
  auto* list = Top<shell::StagePopup>();
  ASSERT_NE(list, nullptr);
  engine::Vec2 at;
  EXPECT_TRUE(list->StagePoint(60, at)) << "stage 61 is in view";
  EXPECT_FALSE(list->StagePoint(0, at)) << "stage 1 is far above";
  Key(SDLK_HOME);
  EXPECT_TRUE(list->StagePoint(0, at)) << "Home scrolls up to it";
  EXPECT_EQ(list->FirstRowInView(), 0);
  Key(SDLK_END);
  EXPECT_TRUE(list->StagePoint(60, at));
  Key(SDLK_ESCAPE);
  Faded();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
}

TEST_F(PopupsTest, AFirstStartOpensTheHowToPlayPagesOnceAndTheKeysTurnThem) {
  SpiderGame& g = Start();
  Step(15);
  auto* pages = Top<shell::HowToPlayPopup>();
  ASSERT_NE(pages, nullptr) << "a new player gets the pages";
  EXPECT_EQ(pages->PageCount(), 7);
  EXPECT_EQ(pages->Page(), 0);
  EXPECT_FALSE(Has("Back")) << "nothing before the first page";
  Key(SDLK_RIGHT);
  Key(SDLK_RIGHT);
  Key(SDLK_LEFT);
  EXPECT_EQ(pages->Page(), 1);
  EXPECT_EQ(pages->PagesSeen(), (std::vector<int>{0, 1, 2}));
  Key(SDLK_RETURN);  // Next has the focus
  EXPECT_EQ(pages->Page(), 2);
  for (int i = 0; i < 10; ++i) Key(SDLK_RIGHT);
  EXPECT_EQ(pages->Page(), 6) << "the last page stays the last";
  EXPECT_TRUE(Has("Close")) << "Next reads Close on the last page";
  Key(SDLK_RETURN);
  Faded();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);

  // Once: not on the next deal, nor on the next start.
  g.Controller().RequestLoadNewDeal();
  Step(15);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  CloseWindow();
  SpiderGame& again = Start();
  Step(15);
  EXPECT_EQ(again.Popups().TotalPopupOnStack(), 0);
  // Opened again, it starts on the first page.
  again.Popups().ShowPopup(PopupType::Popup_HowToPlay, PopupArgs{});
  Step(15);
  ASSERT_NE(Top<shell::HowToPlayPopup>(), nullptr);
  EXPECT_EQ(Top<shell::HowToPlayPopup>()->Page(), 0);
  EXPECT_EQ(Top<shell::HowToPlayPopup>()->PagesSeen(), (std::vector<int>{0}));
}

TEST_F(PopupsTest, EachPopupClosesWithEscapeWithItsCloseButtonAndWithTheKeyboardAlone) {
  admin = true;
  SpiderGame& g = Ready();
  for (PopupType type : {PopupType::Popup_Menu, PopupType::Popup_Stage, PopupType::Popup_HowToPlay, PopupType::ToolsAdmin}) {
    SCOPED_TRACE(shell::PopupTypeName(type));
    const PopupArgs args = type == PopupType::Popup_Stage ? PopupArgs(shell::StageArgs{}) : PopupArgs{};
    ASSERT_NE(g.Popups().ShowPopup(type, args), nullptr);
    Step(15);
    Key(SDLK_ESCAPE);
    Faded();
    EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "Escape";

    g.Popups().ShowPopup(type, args);
    Step(15);
    Press("\u2715");
    Faded();
    EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "the close button";

    shell::PopupBase* popup = g.Popups().ShowPopup(type, args);
    Step(15);
    for (int i = 0; i < 12 && !(popup->Focused() && popup->Focused()->GetNode().Name() == "Close"); ++i) Key(SDLK_TAB);
    ASSERT_NE(popup->Focused(), nullptr);
    EXPECT_EQ(popup->Focused()->GetNode().Name(), "Close") << "Tab reaches the close button";
    Key(SDLK_RETURN);
    Faded();
    EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "Tab and Enter";
  }
}

TEST_F(PopupsTest, TheAdminPanelIsNotThereInAReleaseBuildWithoutItsOption) {
#ifndef NDEBUG
  GTEST_SKIP() << "a debug build offers the panel to everyone";
#endif
  SpiderGame& g = Ready();
  AdminChord();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_EQ(g.Popups().ShowPopup(PopupType::ToolsAdmin, PopupArgs{}), nullptr);
  OpenMenu();
  EXPECT_FALSE(Has("Admin Tools"));
}

TEST_F(PopupsTest, WithTheAdminOptionTheNearFinalBoardIsOneMoveFromAWin) {
  admin = true;
  SpiderGame& g = Ready();
  OpenMenu();
  EXPECT_TRUE(Has("Admin Tools")) << "the menu offers it too";
  Key(SDLK_ESCAPE);
  Faded();
  AdminChord();
  ASSERT_NE(Top<shell::ToolsAdminPopup>(), nullptr);
  AdminChord();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "not opened twice";
  Key(SDLK_RETURN);  // the near-final board has the focus
  Faded();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  int home = 0;
  for (const auto& slot : g.Model().deskData.ListFoundation) home += slot.ListCard.empty() ? 0 : 1;
  EXPECT_EQ(home, 7) << "seven runs home";
  EXPECT_EQ(g.Model().GetTotalStock(), 0);
  EXPECT_TRUE(g.Model().gameState.moveHistory.empty());
  EXPECT_FALSE(g.Model().IsWinGame());

  // The one move: the hint names it, a tap plays it, and the deal is won.
  g.Controller().RequestHint();
  ASSERT_FALSE(g.Model().ListHintData.empty());
  const int32_t card = g.Model().ListHintData.front().IdCard;
  ASSERT_TRUE(Settle());
  Click(g.Screen().CardTouchPoint(card));
  for (int i = 0; i < 900 && g.Popups().TotalPopupOnStack() == 0; ++i) Step();
  EXPECT_TRUE(g.Model().IsWinGame());
  ASSERT_NE(g.Popups().GetPopupOnTopStack(), nullptr);
  EXPECT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_Result);
}

TEST_F(PopupsTest, TheAdminPanelLoadsAMapTypedIntoItsFields) {
  admin = true;
  SpiderGame& g = Ready();
  const int32_t deals = g.Model().totalDealPlayed();
  AdminChord();
  auto* panel = Top<shell::ToolsAdminPopup>();
  ASSERT_NE(panel, nullptr);
  Key(SDLK_TAB);  // shows the focus on the near-final board
  Key(SDLK_TAB);  // the suits
  Key(SDLK_BACKSPACE);
  Type("2x");  // a letter is no suit count
  EXPECT_EQ(panel->Suits(), "2");
  Key(SDLK_TAB);
  for (int i = 0; i < 7; ++i) Key(SDLK_BACKSPACE);
  Type("Map_2_3");
  EXPECT_EQ(panel->MapName(), "Map_2_3");
  Key(SDLK_RETURN);
  Faded();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_EQ(g.Model().totalDealPlayed(), deals + 1);
  EXPECT_EQ(g.Model().deskData.GetTotalCardOnStock(), 50);
}

// The generic dialogs as the rules open them.
TEST_F(PopupsTest, TheNoticesQuestionsAndMessageBoxesKeepTheirRules) {
  SpiderGame& g = Ready();
  int yes = 0, no = 0;
  NotificationPopupData stay;
  stay.title = "Popup_Update_TitleUpdate";
  stay.text = "Popup_Update_ContentUpdate";
  stay.isClosable = false;
  stay.onYes = [&yes] { ++yes; };
  stay.onNo = [&no] { ++no; };
  g.Popups().RequestShowPopupNotificaiton(stay);
  Step(15);
  Key(SDLK_ESCAPE);
  Step(15);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "the back key leaves a notice that may not be closed";
  Key(SDLK_RETURN);
  Press("No");
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "and so do its buttons";
  g.Popups().HidePopup(false);
  Faded();

  // A closable one: a tap beside the panel is its no.
  NotificationPopupData ask = stay;
  ask.isClosable = true;
  g.Popups().RequestShowPopupNotificaiton(ask);
  Step(15);
  Click(g.GetApp().WindowToWorld({8, 8}));
  Faded();
  EXPECT_EQ(no, 2);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);

  // A question with only a title and a text asks still, and either answer just closes it.
  for (const char* answer : {"Yes", "No"}) {
    g.Popups().ShowPopup(PopupType::Popup_StuckWithAds, PopupData{"A title", "A text", nullptr, nullptr});
    Step(15);
    EXPECT_TRUE(Has("Yes") && Has("No"));
    Press(answer);
    Faded();
    EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << answer;
  }

  // A message box with three choices after one with five shows three.
  auto choices = [](int n) {
    std::vector<shell::MessageBoxArgs::Choice> list;
    for (int i = 0; i < n; ++i) list.push_back({"choice " + std::to_string(i), nullptr});
    return list;
  };
  g.Popups().ShowChoice("Five", "", choices(5));
  Step(15);
  EXPECT_TRUE(Has("choice 4"));
  Key(SDLK_ESCAPE);
  Faded();
  g.Popups().ShowChoice("Three", "", choices(3));
  Step(15);
  EXPECT_TRUE(Has("choice 2"));
  EXPECT_FALSE(Has("choice 3"));
  EXPECT_FALSE(Has("choice 4"));
}

// Pictures to look at: each popup in both languages and both shapes (no verdict of its own).
TEST_F(PopupsTest, PicturesOfThePopupsInBothLanguagesAndShapes) {
  admin = true;
  const std::filesystem::path dir = std::filesystem::path(SPIDER_SHELL_FRAME_DIR);
  std::filesystem::create_directories(dir);
  for (auto language : {content::Language::English, content::Language::Vietnamese}) {
    for (bool portrait : {true, false}) {
      SpiderGame& g = Ready();
      SingleInstance<content::LocalizationManager>::TryInstance()->LoadLocalizedText(language);
      g.GetApp().SetWindowSize(portrait ? 540 : 960, portrait ? 960 : 540);
      Step(5);
      ASSERT_TRUE(Settle());
      g.Model().stageBestScore = {{40, 3}, {55, 2}, {70, 1}, {60, 3}, {90, 1}};
      const std::string suffix = std::string(language == content::Language::English ? "en" : "vn") + (portrait ? "_portrait" : "_landscape");
      auto shoot = [&](PopupType type, const PopupArgs& args, const std::string& name, auto&& before) {
        g.Popups().ShowPopup(type, args);
        Step(20);
        before();
        Step(20);
        EXPECT_TRUE(g.GetApp().Capture().SavePng((dir / (name + "_" + suffix + ".png")).string()));
        g.Popups().HideAllPopup();
        Faded();
      };
      auto nothing = [] {};
      shoot(PopupType::Popup_Menu, PopupArgs{}, "menu", [&] { Key(SDLK_TAB); });
      shoot(PopupType::Popup_Stage, PopupArgs(shell::StageArgs{}), "stage", [&] { Key(SDLK_RIGHT); });
      shoot(PopupType::Popup_HowToPlay, PopupArgs{}, "how_to_play", [&] { Key(SDLK_RIGHT); });
      shoot(PopupType::ToolsAdmin, PopupArgs{}, "admin", nothing);
      NotificationPopupData quit;
      quit.title = "Popup_QuitGame_title";
      quit.text = "Popup_QuitGame_key";
      quit.noButton = "Popup_QuitGame_no_text";
      quit.yesButton = "Popup_QuitGame_yes_text";
      shoot(PopupType::Popup_Notifcation, PopupArgs(quit), "notification", nothing);
      shoot(PopupType::Popup_StuckWithMagicStick, PopupArgs(PopupData{}), "question", nothing);
      CloseWindow();
      game.reset();
    }
  }
}

}  // namespace
}  // namespace spider::app::test
