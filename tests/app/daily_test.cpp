// The daily challenge calendar in the whole game, on a clock the test sets: opened from the
// menu and from the home screen, a day chosen by mouse and by keys and played, a win counted
// once as a trophy, a day that turns while it is open, the pager's drag, wheel and arrows;
// and pictures of it for a look.
#include <filesystem>

#include "app_fixture.h"
#include "base/single_instance.h"
#include "content/localization_manager.h"
#include "core/game_controller.h"
#include "engine/button.h"
#include "engine/node.h"
#include "profile/profile_model.h"
#include "shell/popup_daily_challenge.h"
#include "shell/result_popup.h"
#include "support/board_text.h"

namespace spider::app::test {
namespace {

using shell::DayState;

constexpr const char* kDailyOneMoveFromWinning = "0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n";

struct DailySetClock : IClock {
  LocalDateTime now;
  LocalDateTime Now() const override { return now; }
};

LocalDateTime Day(int32_t y, int32_t m, int32_t d) { return LocalDateTime{y, m, d}; }

class DailyTest : public AppTest {
 protected:
  // A returning player on 15 March 2027 at ten in the morning.
  SpiderGame& Ready(LocalDateTime now = {2027, 3, 15, 10, 0, 0}) {
    time = std::make_shared<DailySetClock>();
    time->now = now;
    clock = time;
    SpiderGame& g = Start();
    CloseNotices();
    EXPECT_TRUE(Settle());
    return g;
  }
  shell::PopupDailyChallenge* Calendar() {
    return dynamic_cast<shell::PopupDailyChallenge*>(game->Popups().GetPopupOnTopStack());
  }
  void Press(const std::string& label) {
    engine::Vec2 at;
    ASSERT_TRUE(game->Popups().FindButton(label, at)) << label;
    Click(at);
    Step(15);
  }
  void OpenFromMenu() {
    Click(game->Screen().ButtonPoint("btnPause"));
    Step(15);
    Press("Daily Challenge");
  }
  void Faded() {
    for (int i = 0; i < 60 && game->Popups().IsHiding(); ++i) Step();
  }
  void PickDay(const LocalDateTime& day) {
    engine::Vec2 at;
    ASSERT_TRUE(Calendar()->DayPoint(day, at));
    Click(at);
  }
  void Mouse(Uint32 type, engine::Vec2 world) {
    if (type == SDL_MOUSEMOTION)
      engine::PushMouseMotion(game->GetApp(), world, SDL_BUTTON_LMASK);
    else
      engine::PushMouseButton(game->GetApp(), type, SDL_BUTTON_LEFT, world);
    Step();
  }
  // A drag across the pager's middle by dx world units, in eight moves.
  void DragPager(float dx, bool release = true) {
    const engine::Vec2 from = Calendar()->PagerPoint();
    Mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= 8; ++i) Mouse(SDL_MOUSEMOTION, {from.x + dx * static_cast<float>(i) / 8, from.y});
    if (release) Mouse(SDL_MOUSEBUTTONUP, {from.x + dx, from.y});
  }
  void Wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(game->GetApp().Window());
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    Step();
  }
  bool PagerSettles() {
    for (int i = 0; i < 60 && Calendar()->IsPagerMoving(); ++i) Step();
    return !Calendar()->IsPagerMoving();
  }
  // Plays the last move of the deal on the board, waits for its result and goes on from it
  // (to the next day's deal).
  void WinAndGoOn() {
    game->Model().SetDeskData(spider::test::BoardFromText(kDailyOneMoveFromWinning));
    game->Screen().ResumeGame();
    ASSERT_TRUE(Settle());
    Click(game->Screen().CardTouchPoint(game->Model().deskData.ListPile[1].ListCardInPile.back()->ID));
    for (int i = 0; i < 900 && game->Popups().TotalPopupOnStack() == 0; ++i) Step();
    auto* result = dynamic_cast<shell::ResultPopup*>(game->Popups().GetPopupOnTopStack());
    ASSERT_NE(result, nullptr);
    Step(20);  // touches wait for its fade-in
    result->SkipAnimations();
    Step(2);  // and its click catcher goes once nothing counts
    Press("New deal");
    for (int i = 0; i < 600 && game->Popups().TotalPopupOnStack() > 0; ++i) Step();
    ASSERT_EQ(game->Popups().TotalPopupOnStack(), 0) << game->Popups().TopTitle();
    ASSERT_TRUE(Settle());
  }
  const DataChallenge& Record(const LocalDateTime& day) {
    DailyCalendar* calendar = game->Profile().Calendar();
    for (DataChallengeMonth* month : calendar->ListDataChallengeMonth())
      if (DataChallenge* d = month->FindDay(day)) return *d;
    static const DataChallenge none;
    ADD_FAILURE() << "no record of " << day.month << "/" << day.day;
    return none;
  }
  LocalDateTime PlayedDate() { return DateTimeFromTicks(game->Model().gameState._DateTimeSelected); }

  std::shared_ptr<DailySetClock> time;
};

TEST_F(DailyTest, TheMenuOpensTheCalendarADayIsChosenAndPlayedAndTheMenuGoesToo) {
  SpiderGame& g = Ready();
  OpenFromMenu();
  shell::PopupDailyChallenge* calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 2) << "over the menu";
  EXPECT_EQ(calendar->Title(), "Daily Challenge");
  EXPECT_EQ(calendar->CurrentPage(), 1);
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 03");
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 15))) << "today, the latest open day";
  EXPECT_EQ(calendar->SelectedDateText(), "Mar 15");
  EXPECT_EQ(calendar->StatusText(), "Not solved yet");
  EXPECT_EQ(calendar->PlayText(), "Play");
  EXPECT_TRUE(calendar->LeaderboardShown()) << "the game's leaderboard service";
  // Later days wait; the days of the neighbouring months that fill the grid are hidden.
  EXPECT_EQ(calendar->StateOf(Day(2027, 3, 16)), DayState::Disabled);
  EXPECT_EQ(calendar->StateOf(Day(2027, 3, 1)), DayState::Open);
  EXPECT_EQ(calendar->StateOf(Day(2027, 4, 1)), DayState::Hidden);
  engine::Vec2 at;
  EXPECT_FALSE(calendar->DayPoint(Day(2027, 4, 1), at));

  PickDay(Day(2027, 3, 16));  // not yet: refused
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 15)));
  PickDay(Day(2027, 3, 9));
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 9)));
  EXPECT_EQ(calendar->SelectedDateText(), "Mar 9");

  const int32_t deals = g.Model().totalDealPlayed();
  const std::string classic = spider::test::BoardToText(g.Model().deskData);
  Press("Play");
  Faded();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "the calendar and the menu under it are gone";
  EXPECT_TRUE(g.Model().gameState.isDailyChallenge);
  EXPECT_TRUE(SameDay(PlayedDate(), Day(2027, 3, 9)));
  EXPECT_EQ(g.Model().gameState.TrackingGameMode, "daily");
  EXPECT_EQ(g.Model().totalDealPlayed(), deals + 1);
  EXPECT_EQ(g.Model().GetTotalStock(), 5) << "a fresh deal on the board";
  const std::string ninth = spider::test::BoardToText(g.Model().deskData);
  EXPECT_NE(ninth, classic);

  // From the home screen, by keys alone: the chosen day stayed, the arrows move it, Enter
  // plays, the home screen goes.
  g.Home().Show();
  Step(30);
  engine::Vec2 daily;
  ASSERT_TRUE(g.Home().FindButton("Daily Challenge", daily));
  Click(daily);
  Step(15);
  calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1);
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 9)));
  Key(SDLK_LEFT);
  Key(SDLK_UP);  // a week back
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 1)));
  Key(SDLK_RETURN);
  Faded();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(g.Home().Shown());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_TRUE(SameDay(PlayedDate(), Day(2027, 3, 1)));
  EXPECT_NE(spider::test::BoardToText(g.Model().deskData), ninth) << "each day has its own deal";
}

TEST_F(DailyTest, AWinOnTheDayIsOneTrophyAndWinningItAgainCountsNothing) {
  SpiderGame& g = Ready();
  const int32_t trophies = g.Profile().TotalTrophy();
  OpenFromMenu();
  ASSERT_NE(Calendar(), nullptr);
  EXPECT_EQ(Calendar()->TrophyText(), "Total solved: " + std::to_string(trophies));
  PickDay(Day(2027, 3, 12));
  Press("Play");
  Faded();
  ASSERT_TRUE(Settle());
  const std::string twelfth = spider::test::BoardToText(g.Model().deskData);
  WinAndGoOn();
  EXPECT_TRUE(SameDay(PlayedDate(), Day(2027, 3, 13))) << "the result goes on to the next day";
  EXPECT_EQ(g.Profile().TotalTrophy(), trophies + 1);
  EXPECT_TRUE(Record(Day(2027, 3, 12)).IsUnlocked);
  EXPECT_EQ(g.Profile().Calendar()->ListDataChallengeMonth()[1]->TotalUnlocked, 1);

  // The calendar counts the new trophy up, and shows the day solved.
  OpenFromMenu();
  shell::PopupDailyChallenge* calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->TrophyText(), "Total solved: " + std::to_string(trophies)) << "it counts from the old total";
  Step(120);
  EXPECT_EQ(calendar->TrophyText(), "Total solved: " + std::to_string(trophies + 1));
  EXPECT_EQ(calendar->StateOf(Day(2027, 3, 12)), DayState::Done);
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 15))) << "the latest open day is chosen";

  // The solved day again: a replay, which records nothing new.
  PickDay(Day(2027, 3, 12));
  EXPECT_EQ(calendar->StatusText(), "Solved");
  EXPECT_EQ(calendar->PlayText(), "Play Again");
  Press("Play Again");
  Faded();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Model().gameState.TrackingGameMode, "daily_replay");
  EXPECT_EQ(spider::test::BoardToText(g.Model().deskData), twelfth) << "the day's own deal again";
  WinAndGoOn();
  EXPECT_EQ(g.Profile().TotalTrophy(), trophies + 1);
  EXPECT_EQ(g.Profile().Calendar()->ListDataChallengeMonth()[1]->TotalUnlocked, 1);
  OpenFromMenu();
  ASSERT_NE(Calendar(), nullptr);
  Step(120);
  EXPECT_EQ(Calendar()->TrophyText(), "Total solved: " + std::to_string(trophies + 1));

  // Kept on disk: the next start shows the day solved.
  ASSERT_TRUE(g.SaveNow());
  CloseWindow();
  Ready();
  EXPECT_TRUE(Record(Day(2027, 3, 12)).IsUnlocked);
  EXPECT_EQ(game->Profile().TotalTrophy(), trophies + 1);
}

TEST_F(DailyTest, WithThisMonthSolvedUpToTodayItOpensOnLastMonthsLatestOpenDay) {
  SpiderGame& g = Ready();
  for (int32_t d = 1; d <= 15; ++d) ASSERT_TRUE(g.Profile().Calendar()->Unlock(Day(2027, 3, d)));
  ASSERT_TRUE(g.Profile().Calendar()->Unlock(Day(2027, 2, 28)));
  g.Popups().ShowPopup(PopupType::Popup_DailyChallenge, shell::PopupArgs{});
  Step(20);
  shell::PopupDailyChallenge* calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->CurrentPage(), 0);
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 02");
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 2, 27)));
  EXPECT_EQ(calendar->PlayText(), "Play");
  // This month's page has no open day: it chooses today, solved, to play again.
  Key(SDLK_PAGEDOWN);
  ASSERT_TRUE(PagerSettles());
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 15)));
  EXPECT_EQ(calendar->StatusText(), "Solved");
  EXPECT_EQ(calendar->PlayText(), "Play Again");
}

TEST_F(DailyTest, ADayThatTurnsWhileTheCalendarIsOpenMovesTodayOn) {
  SpiderGame& g = Ready({2027, 3, 31, 23, 59, 50});
  OpenFromMenu();
  shell::PopupDailyChallenge* calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 03");
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 31)));

  // Midnight, and a new month: the pages are March and April now.
  time->now = {2027, 4, 1, 0, 0, 5};
  Step(30);
  EXPECT_TRUE(SameDay(calendar->Today(), Day(2027, 4, 1)));
  EXPECT_EQ(calendar->CurrentPage(), 1);
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 04");
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 4, 1)));
  EXPECT_EQ(calendar->StateOf(Day(2027, 4, 1)), DayState::Open);
  EXPECT_EQ(calendar->StateOf(Day(2027, 4, 2)), DayState::Disabled);
  EXPECT_EQ(calendar->StateOf(Day(2027, 3, 31)), DayState::Open) << "last month is the first page now";
  EXPECT_TRUE(SameDay(g.Controller().CurrentTime, {2027, 4, 1, 0, 0, 5}));
  EXPECT_EQ(g.Profile().Calendar()->ListDataChallengeMonth()[1]->IndexMonth, 4);

  // The next day within the month opens it; the chosen day stays.
  time->now = {2027, 4, 2, 8, 0, 0};
  Step(30);
  EXPECT_EQ(calendar->StateOf(Day(2027, 4, 2)), DayState::Open);
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 4, 1)));
  // A clock set back changes nothing until the next start.
  time->now = {2027, 3, 20, 8, 0, 0};
  Step(30);
  EXPECT_TRUE(SameDay(calendar->Today(), Day(2027, 4, 2)));

  // A new year while it is open: last December stays playable beside January.
  time->now = {2027, 12, 31, 23, 0, 0};
  Step(30);
  time->now = {2028, 1, 1, 0, 0, 1};
  Step(30);
  EXPECT_EQ(calendar->MonthTitle(), "2028 - 01");
  EXPECT_EQ(calendar->StateOf(Day(2027, 12, 31)), DayState::Open);
  Key(SDLK_LEFT);
  Step(30);
  EXPECT_EQ(calendar->CurrentPage(), 0);
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 12");
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 12, 31)));
}

TEST_F(DailyTest, ThePagerSnapsAfterADragTheWheelAndTheArrows) {
  SpiderGame& g = Ready();
  OpenFromMenu();
  shell::PopupDailyChallenge* calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  const float page = g.GetApp().ScreenSize().x * 0.8f;  // about the pager's width in the window
  // A short drag springs back, a long one turns to last month.
  DragPager(page * 0.1f);
  ASSERT_TRUE(PagerSettles());
  EXPECT_EQ(calendar->CurrentPage(), 1);
  DragPager(page * 0.5f, false);
  EXPECT_TRUE(calendar->IsPagerMoving()) << "the strip follows the held pointer";
  EXPECT_EQ(calendar->CurrentPage(), 1) << "no turn until the release";
  SaveFrame("daily_dragging");
  Mouse(SDL_MOUSEBUTTONUP, calendar->PagerPoint() + engine::Vec2{page * 0.5f, 0});
  EXPECT_EQ(calendar->CurrentPage(), 0);
  ASSERT_TRUE(PagerSettles());
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 02");
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 2, 28))) << "its latest open day";
  EXPECT_EQ(calendar->SelectedDateText(), "Feb 28");

  // The wheel: down is the later month; nothing lies past it.
  Wheel(-1);
  EXPECT_EQ(calendar->CurrentPage(), 1);
  ASSERT_TRUE(PagerSettles());
  Wheel(-1);
  EXPECT_EQ(calendar->CurrentPage(), 1);
  Wheel(1);
  ASSERT_TRUE(PagerSettles());
  EXPECT_EQ(calendar->CurrentPage(), 0);

  // The arrow buttons, and the keys: across the month's edge and back.
  Press("\u203A");
  ASSERT_TRUE(PagerSettles());
  EXPECT_EQ(calendar->CurrentPage(), 1);
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 03");
  PickDay(Day(2027, 3, 1));
  Key(SDLK_LEFT);
  ASSERT_TRUE(PagerSettles());
  EXPECT_EQ(calendar->CurrentPage(), 0);
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 2, 28))) << "the day before, not the page's choice";
  Key(SDLK_DOWN);  // a week on: 7 March
  ASSERT_TRUE(PagerSettles());
  EXPECT_EQ(calendar->CurrentPage(), 1);
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 7)));
  Key(SDLK_DOWN);
  Key(SDLK_DOWN);
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 14)));
  Key(SDLK_DOWN);  // 21 March is not open yet
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 3, 14)));
  Key(SDLK_PAGEUP);
  ASSERT_TRUE(PagerSettles());
  EXPECT_EQ(calendar->CurrentPage(), 0);
  const LocalDateTime chosen = calendar->SelectedDate();

  // Turned to landscape while open: laid out again on the same page and day, and it still takes clicks.
  g.GetApp().SetWindowSize(960, 540);
  Step(10);
  EXPECT_EQ(calendar->CurrentPage(), 0);
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), chosen));
  EXPECT_EQ(calendar->MonthTitle(), "2027 - 02");
  PickDay(Day(2027, 2, 3));
  EXPECT_TRUE(SameDay(calendar->SelectedDate(), Day(2027, 2, 3)));

  // Tab goes over Play, the leaderboard and the close button and back to the days; Escape closes.
  Key(SDLK_TAB);
  EXPECT_EQ(calendar->Focused()->GetNode().Name(), "Play");
  Key(SDLK_TAB);
  EXPECT_EQ(calendar->Focused()->GetNode().Name(), "Leaderboard");
  Key(SDLK_TAB);
  EXPECT_EQ(calendar->Focused()->GetNode().Name(), "Close");
  Key(SDLK_TAB);
  EXPECT_EQ(calendar->Focused(), nullptr) << "the days have the keys";
  Key(SDLK_ESCAPE);
  Faded();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "back to the menu";
}

// Pictures to look at (no verdict of its own): both languages and shapes, with a few days solved.
TEST_F(DailyTest, PicturesOfTheCalendarInBothLanguagesAndShapes) {
  const std::filesystem::path dir = std::filesystem::path(SPIDER_SHELL_FRAME_DIR);
  std::filesystem::create_directories(dir);
  for (auto language : {content::Language::English, content::Language::Vietnamese}) {
    for (bool portrait : {true, false}) {
      SpiderGame& g = Ready();
      SingleInstance<content::LocalizationManager>::TryInstance()->LoadLocalizedText(language);
      g.GetApp().SetWindowSize(portrait ? 540 : 960, portrait ? 960 : 540);
      Step(5);
      ASSERT_TRUE(Settle());
      for (int32_t d : {2, 3, 5, 8, 9, 13})
        if (g.Profile().Calendar()->Unlock(Day(2027, 3, d))) g.Profile().AddTrophy(1);
      g.Popups().ShowPopup(PopupType::Popup_DailyChallenge, shell::PopupArgs{});
      Step(40);
      Key(SDLK_LEFT);
      Step(40);
      const std::string suffix = std::string(language == content::Language::English ? "en" : "vn") +
                                 (portrait ? "_portrait" : "_landscape");
      EXPECT_TRUE(g.GetApp().Capture().SavePng((dir / ("daily_" + suffix + ".png")).string()));
      CloseWindow();
      game.reset();
    }
  }
}

}  // namespace
}  // namespace spider::app::test
