// The result of a won deal and the profile, in the whole game: counting skipped by a click or
// a key, the best result, the coins, the level bar, the next deal; the profile's pages by
// mouse and by keyboard alone. Frames are stepped at the harness's fixed frame time.
#include <filesystem>

#include "app_fixture.h"
#include "content/localization_manager.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/button.h"
#include "engine/number_format.h"
#include "engine/node.h"
#include "presentation/level_slider_view.h"
#include "profile/profile_model.h"
#include "shell/count_text.h"
#include "shell/popup_args.h"
#include "shell/profile_popup.h"
#include "shell/result_popup.h"
#include "shell/result_stage_popup.h"
#include "support/board_text.h"

namespace spider::app::test {
namespace {

constexpr const char* kOneMoveFromWinning = "0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n";

class ResultTest : public AppTest {
 protected:
  SpiderGame& Ready() {
    SpiderGame& g = Start();
    CloseNotices();
    EXPECT_TRUE(Settle());
    return g;
  }
  // Plays the last move of a deal and waits for its result.
  shell::ResultPopup* Win(SpiderGame& g) {
    g.Model().SetDeskData(spider::test::BoardFromText(kOneMoveFromWinning));
    g.Screen().ResumeGame();
    EXPECT_TRUE(Settle());
    Click(g.Screen().CardTouchPoint(g.Model().deskData.ListPile[1].ListCardInPile.back()->ID));
    for (int i = 0; i < 900 && !Result(g); ++i) Step();
    return Result(g);
  }
  static shell::ResultPopup* Result(SpiderGame& g) {
    return dynamic_cast<shell::ResultPopup*>(g.Popups().GetPopupOnTopStack());
  }
  // Steps until the result has gone and the next deal takes input.
  bool NextDealReady(SpiderGame& g) {
    for (int i = 0; i < 600 && g.Popups().TotalPopupOnStack() > 0; ++i) Step();
    return g.Popups().TotalPopupOnStack() == 0 && Settle();
  }
};

TEST(ResultRules, TheBestIsBeatenByAHigherScoreThenFewerMovesThenAShorterTime) {
  const ResultData best{1000, 300.0, 120};
  struct Case {
    ResultData now;
    bool beats;
  } cases[] = {
      {{1001, 900.0, 500}, true},  {{999, 10.0, 10}, false},   {{1000, 900.0, 119}, true},
      {{1000, 10.0, 121}, false},  {{1000, 299.5, 120}, true}, {{1000, 301.0, 120}, false},
      {{1000, 300.0, 120}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::BeatsBest(c.now, best), c.beats) << c.now.PlayScore << " " << c.now.Time << " " << c.now.Moves;
}

TEST(ResultRules, CountsShowPlainDigitsUntilTheLastGroupedValueAndClocksKeepTheirHours) {
  EXPECT_EQ(shell::FormatCount(12345, shell::CountFormat::Number, false), "12345");
  EXPECT_EQ(shell::FormatCount(12345, shell::CountFormat::Number, true), "12,345");
  // An hour and more stays readable as minutes rather than losing its hour.
  EXPECT_EQ(shell::FormatCount(3725, shell::CountFormat::Clock, true), "62:05");
  EXPECT_EQ(shell::FormatCount(65, shell::CountFormat::Clock, false), "01:05");
}

TEST(ResultRules, StageStarsFollowTheTimeLeftAndNeverFallBelowOne) {
  // 600 s allowed, the second star at 300 s left, the third at 480 s left.
  struct Case {
    double time;
    int stars;
  } cases[] = {{100, 3}, {120, 3}, {121, 2}, {300, 2}, {301, 1}, {600, 1}, {5000, 1}};
  for (const Case& c : cases) EXPECT_EQ(shell::StageStars(600, 300, 480, c.time), c.stars) << c.time;
}

TEST_F(ResultTest, AClickEndsTheCountingTheBestBeatenShowsAndContinuePaysAndDealsTheNext) {
  SpiderGame& g = Ready();
  const int32_t coins = g.Model().GetItemAmount(ItemName::COIN);
  const int32_t deals = g.Model().totalDealPlayed();
  shell::ResultPopup* result = Win(g);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Title(), "You Win!");
  EXPECT_TRUE(result->AdsButtonShown()) << "the house ads serve the bonus, yet its button is hidden";
  const int32_t win = g.Model().Settings().CoinOfWinMatch;
  EXPECT_EQ(g.Model().GetItemAmount(ItemName::COIN), coins + win) << "the win pays on opening";

  Step(20);  // past the fade-in, into the counting
  ASSERT_TRUE(result->IsAnimating());
  const ResultData& now = g.Model().MyResult;
  engine::Vec2 centre = g.GetApp().ScreenSize() * 0.5f;
  Click(centre);
  EXPECT_FALSE(result->IsAnimating()) << "the click did not end the counting";
  EXPECT_EQ(result->FieldText("score"), engine::FormatGrouped(static_cast<int64_t>(now.PlayScore)));
  EXPECT_EQ(result->FieldText("moves"), std::to_string(now.Moves));
  EXPECT_TRUE(result->BestBeaten());
  EXPECT_TRUE(result->NewBestShown());
  EXPECT_EQ(result->FieldText("bestScore"), result->FieldText("score")) << "the best counts up to this game";
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "the skipping click went on to the next deal";

  engine::Vec2 button;
  ASSERT_TRUE(g.Popups().FindButton("New deal", button));
  Click(button);
  Step(30);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "the coins fly before the next deal";
  EXPECT_EQ(result->FieldText("purse"), engine::FormatGrouped(static_cast<int64_t>(coins))) << "the purse counts from the old balance";
  Step(100);
  EXPECT_EQ(result->FieldText("purse"), engine::FormatGrouped(static_cast<int64_t>(coins + win)));
  ASSERT_TRUE(NextDealReady(g));
  EXPECT_EQ(g.Model().totalDealPlayed(), deals + 1);
  EXPECT_FALSE(g.Model().IsWinGame());
  EXPECT_EQ(g.Model().GetItemAmount(ItemName::COIN), coins + win) << "paid once";
}

TEST_F(ResultTest, AKeyEndsTheCountingTheNextEnterContinuesAndAKeyHurriesTheCoins) {
  SpiderGame& g = Ready();
  g.Model().highestResult = ResultData{1000000, 1.0, 1};  // not to be beaten
  const int32_t deals = g.Model().totalDealPlayed();
  shell::ResultPopup* result = Win(g);
  ASSERT_NE(result, nullptr);
  Step(5);
  ASSERT_TRUE(result->IsAnimating());
  Key(SDLK_SPACE);
  EXPECT_FALSE(result->IsAnimating());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1) << "the skipping key pressed the button too";
  EXPECT_FALSE(result->BestBeaten());
  EXPECT_FALSE(result->NewBestShown());
  EXPECT_EQ(result->FieldText("bestScore"), "1,000,000");
  EXPECT_EQ(result->FieldText("bestMoves"), "1");
  Key(SDLK_ESCAPE);  // nothing counts now: the result stays
  Step(20);
  ASSERT_EQ(g.Popups().TotalPopupOnStack(), 1);
  Key(SDLK_RETURN);
  Step(10);
  ASSERT_TRUE(result->IsAnimating()) << "Enter did not start the coins' flight";
  Key(SDLK_SPACE);
  Step(3);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "a key did not hurry the coins";
  ASSERT_TRUE(NextDealReady(g));
  EXPECT_EQ(g.Model().totalDealPlayed(), deals + 1);
}

// With the result over a live board, neither clicks nor keys reach the board.
TEST_F(ResultTest, NoBoardInputGetsPastTheResult) {
  SpiderGame& g = Ready();
  const std::string board = spider::test::BoardToText(g.Model().deskData);
  g.Popups().ShowPopup(PopupType::Popup_Result, shell::PopupArgs(shell::ResultArgs{g.Model().MyResult, {}, false}));
  Step(30);
  Click(g.Screen().StockTouchPoint());
  for (SDL_Keycode key : {SDLK_d, SDLK_h, SDLK_RIGHT, SDLK_DOWN}) Key(key);
  Key(SDLK_z, true);
  Click(g.Screen().StockTouchPoint());
  Click(g.Screen().CardTouchPoint(g.Model().deskData.ListPile[0].ListCardInPile.back()->ID));
  Step(60);
  EXPECT_EQ(spider::test::BoardToText(g.Model().deskData), board);
  EXPECT_EQ(g.Screen().PendingKeys(), 0);
}

TEST_F(ResultTest, TheLevelBarFillsWithTheDealsExperienceThroughALevelUp) {
  SpiderGame& g = Ready();
  ProfileModel& profile = g.Profile();
  profile.levelUser = 3;
  profile.expUser = 80;  // the table asks 100 at level 3 and 150 at level 4; a win gives 50
  shell::ResultPopup* result = Win(g);
  ASSERT_NE(result, nullptr);
  presentation::LevelSliderView& bar = result->Slider();
  EXPECT_EQ(profile.levelUser, 4);
  EXPECT_EQ(bar.CurrentLevel(), 3);
  EXPECT_EQ(bar.ExpText(), "80/100");
  EXPECT_FLOAT_EQ(bar.Fill(), 0.8f);
  // 0.7 s before it starts; 20 of the 50 points (1.1 s) fill the old level.
  Step(42 + 60);
  EXPECT_EQ(bar.CurrentLevel(), 3);
  EXPECT_GT(bar.Fill(), 0.8f);
  Step(12);
  EXPECT_EQ(bar.CurrentLevel(), 4);
  EXPECT_EQ(bar.LevelText(), "Lv.4");
  EXPECT_LT(bar.Fill(), 0.2f);
  Step(110);
  EXPECT_FALSE(bar.IsAnimating());
  EXPECT_EQ(bar.ExpText(), "30/150");
  EXPECT_NEAR(bar.Fill(), 0.2f, 1e-4);
}

TEST_F(ResultTest, ALevelBarSetAtTheLastLevelOrWithoutARequirementShowsMax) {
  SpiderGame& g = Ready();
  engine::Node& parent = g.GetApp().CreateScene("SliderTest");
  presentation::LevelSliderContext ctx;
  LevelUserConfigManager levels{50, 10, {100}};
  ctx.levels = &levels;
  presentation::LevelSliderView bar(g.GetApp(), parent, ctx);
  bar.SetSlider({10, 0, 0});
  EXPECT_EQ(bar.ExpText(), "MAX");
  EXPECT_FLOAT_EQ(bar.Fill(), 1.0f);
  bar.SetSlider({3, 40, 0});
  EXPECT_EQ(bar.ExpText(), "MAX");
  bar.SetSlider({3, 40, 160});
  EXPECT_EQ(bar.ExpText(), "40/160");
  EXPECT_FLOAT_EQ(bar.Fill(), 0.25f);
  bar.TweenSlider({10, 0, 0}, {10, 0, 0}, 50);  // already at the top: nothing moves
  EXPECT_FALSE(bar.IsAnimating());
}

class ProfileTest : public ResultTest {
 protected:
  shell::ProfilePopup* Open(SpiderGame& g) {
    g.Popups().ShowPopup(PopupType::Popup_Profile, shell::PopupArgs(true));
    Step(20);
    return dynamic_cast<shell::ProfilePopup*>(g.Popups().GetPopupOnTopStack());
  }
};

TEST_F(ProfileTest, ClosesWithEscapeAndWithItsCloseButtonAndLocksTitlesByLevel) {
  SpiderGame& g = Ready();
  shell::ProfilePopup* profile = Open(g);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->Title(), "Profile");
  EXPECT_TRUE(profile->TitlePageShown());
  // Level 1: the first title (level 1) is open, the rest show their locked text; six rows.
  EXPECT_EQ(profile->TitleRowsShown(), 6);
  EXPECT_FALSE(profile->TitleRowLocked(0));
  EXPECT_TRUE(profile->TitleRowLocked(1));
  EXPECT_EQ(profile->TitleRowText(1), "???");
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);

  g.Profile().levelUser = 9;
  profile = Open(g);
  ASSERT_NE(profile, nullptr);
  EXPECT_FALSE(profile->TitleRowLocked(3)) << "level 8's title stays locked at level 9";
  EXPECT_EQ(profile->TitleRowText(3), "Run Maker");
  EXPECT_EQ(profile->TitleRowsShown(), 3 + 6) << "a reopened list shows as many rows as a first one";
  engine::Vec2 row;
  ASSERT_TRUE(profile->TitleRowPoint(2, row));
  Click(row);
  EXPECT_EQ(g.Profile().idTitleSelected, 2);
  EXPECT_EQ(g.Model().Preferences().GetInt(ProfileKey::FirstAutochange, 0), 1);
  engine::Vec2 close;
  ASSERT_TRUE(g.Popups().FindButton("\u2715", close));
  Click(close);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
}

TEST_F(ProfileTest, TheKeyboardAloneReachesTheAvatarsPicksOneAndCloses) {
  SpiderGame& g = Ready();
  ASSERT_NE(Open(g), nullptr);
  auto* profile = dynamic_cast<shell::ProfilePopup*>(g.Popups().GetPopupOnTopStack());
  Key(SDLK_TAB);    // shows the focus on the titles tab
  Key(SDLK_TAB);    // the avatars tab
  Key(SDLK_RETURN);
  Step(2);
  ASSERT_FALSE(profile->TitlePageShown());
  Key(SDLK_TAB);    // the first avatar
  Key(SDLK_RIGHT);
  Key(SDLK_RIGHT);  // the third
  Key(SDLK_RETURN);
  EXPECT_EQ(g.Profile().idAvataSelected, 2);
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  // The choice is on disk without waiting for the game's next save.
  SpiderGame& again = Start();
  EXPECT_EQ(again.Profile().idAvataSelected, 2);
}

TEST_F(ProfileTest, TheResultsAvatarOpensTheProfileAndTheBarFollowsTheNewChoice) {
  SpiderGame& g = Ready();
  shell::ResultPopup* result = Win(g);
  ASSERT_NE(result, nullptr);
  Key(SDLK_SPACE);  // the counting ends
  Step(20);
  Click(result->Slider().AvatarButton().GetNode().WorldRect().Center());
  Step(20);
  auto* profile = dynamic_cast<shell::ProfilePopup*>(g.Popups().GetPopupOnTopStack());
  ASSERT_NE(profile, nullptr);
  profile->ShowAvata();
  engine::Vec2 avatar;
  ASSERT_TRUE(profile->AvatarPoint(5, avatar));
  Click(avatar);
  EXPECT_EQ(g.Profile().idAvataSelected, 5);
  Key(SDLK_ESCAPE);
  Step(20);  // the closing fade; the won board stays held under the result
  EXPECT_EQ(g.Popups().GetPopupOnTopStack(), result);
}

}  // namespace
}  // namespace spider::app::test
