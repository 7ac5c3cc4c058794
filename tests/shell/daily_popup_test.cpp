// The calendar's own parts: what a day cell shows, the grid's weekdays and months, and the
// popup where the game has no calendar or a leaderboard service.
#include <gtest/gtest.h>

#include <memory>

#include "engine/button.h"
#include "engine/headless_harness.h"
#include "engine/node.h"
#include "shell/date_picker.h"
#include "shell/popup_daily_challenge.h"
#include "shell/popup_manager.h"
#include "shell/screen_stack.h"

namespace spider::shell {
namespace {

TEST(DatePicker, ADaysStateIsHiddenThenLaterThenSolvedThenOpen) {
  const LocalDateTime march{2027, 3, 1}, today{2027, 3, 15, 9, 30, 0};
  struct Case {
    LocalDateTime day;
    bool solved;
    DayState state;
  } cases[] = {
      {{2027, 2, 28}, false, DayState::Hidden},  // fills the grid before the 1st
      {{2027, 4, 1}, true, DayState::Hidden},
      {{2026, 3, 10}, false, DayState::Hidden},  // the same month of another year
      {{2027, 3, 16}, true, DayState::Disabled},  // later than today, whatever the record says
      {{2027, 3, 15}, false, DayState::Open},     // today, whatever its hour
      {{2027, 3, 15}, true, DayState::Done},
      {{2027, 3, 1}, false, DayState::Open},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DayStateOf(c.day, march, today, c.solved), c.state) << c.day.month << "/" << c.day.day;
}

TEST(DatePicker, WeeksStartOnMondayAndMonthsStepAcrossYears) {
  EXPECT_EQ(WeekdayColumn({2027, 3, 1}), 0);   // a Monday
  EXPECT_EQ(WeekdayColumn({2027, 1, 1}), 4);   // a Friday
  EXPECT_EQ(WeekdayColumn({2028, 2, 29}), 1);  // a Tuesday
  EXPECT_EQ(WeekdayColumn({2024, 12, 29}), 6);  // a Sunday
  EXPECT_EQ(AddMonths({2027, 1, 20}, -1), (LocalDateTime{2026, 12, 1}));
  EXPECT_EQ(AddMonths({2027, 12, 5}, 1), (LocalDateTime{2028, 1, 1}));
  EXPECT_EQ(AddMonths({2027, 3, 31}, 0), (LocalDateTime{2027, 3, 1}));
}

struct CalendarFixture {
  engine::HeadlessHarness h;
  ScreenStack screens{h.GetApp()};
  PopupManager manager{h.GetApp(), screens, nullptr};
  int leaderboards = 0;
  explicit CalendarFixture(bool leaderboard) {
    screens.SetBottom(std::make_shared<IScreen>());
    PopupServices services;  // no rules, no profile, no calendar
    if (leaderboard) services.showLeaderboard = [this] { ++leaderboards; };
    manager.Register(PopupType::Popup_DailyChallenge, [services] { return std::make_unique<PopupDailyChallenge>(services); });
  }
  PopupDailyChallenge* Open() {
    auto* popup = dynamic_cast<PopupDailyChallenge*>(manager.ShowPopup(PopupType::Popup_DailyChallenge, PopupArgs{}));
    h.Step(20);
    return popup;
  }
};

TEST(PopupDailyChallenge, WithoutACalendarItOpensAndClosesAndPlaysNothing) {
  CalendarFixture f(false);
  PopupDailyChallenge* popup = f.Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->LeaderboardShown());
  engine::Vec2 at;
  EXPECT_FALSE(popup->FindButton("Btn_leaderboard", at));
  for (SDL_Keycode key : {SDLK_RETURN, SDLK_LEFT, SDLK_PAGEUP, SDLK_TAB, SDLK_RETURN}) {  // nothing to play
    f.h.Key(key);
    f.h.Step(10);
  }
  EXPECT_EQ(f.manager.GetPopupOnTopStack(), popup);
  f.h.Key(SDLK_ESCAPE);
  f.h.Step(20);
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 0);
}

TEST(PopupDailyChallenge, TheLeaderboardButtonShowsWithItsServiceAndOpensIt) {
  CalendarFixture f(true);
  PopupDailyChallenge* popup = f.Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->LeaderboardShown());
  engine::Vec2 at;
  ASSERT_TRUE(popup->FindButton("Btn_leaderboard", at));
  f.h.Click(at);
  f.h.Step(2);
  EXPECT_EQ(f.leaderboards, 1);
  // By keys: Play, then the leaderboard.
  f.h.Key(SDLK_TAB);
  f.h.Step();
  f.h.Key(SDLK_TAB);
  f.h.Step();
  ASSERT_NE(popup->Focused(), nullptr);
  EXPECT_EQ(popup->Focused()->GetNode().Name(), "Leaderboard");
  f.h.Key(SDLK_RETURN);
  f.h.Step();
  EXPECT_EQ(f.leaderboards, 2);
  EXPECT_EQ(f.manager.GetPopupOnTopStack(), popup) << "the calendar stays under the leaderboard";
}

}  // namespace
}  // namespace spider::shell
