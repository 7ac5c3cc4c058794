// The platform services inside the real game: the events a scripted session raises, and the
// pictures of the ad, leaderboard and review popups.
#include <filesystem>
#include <fstream>

#include "app/platform_services.h"
#include "app_fixture.h"
#include "content/localization_manager.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "profile/profile_model.h"
#include "services/event_catalogue.h"
#include "services/event_store.h"
#include "services/review_game.h"
#include "shell/popup_args.h"
#include "shell/popup_setting.h"

namespace spider::app::test {
namespace {

// Starts the whole game in the test's own folder, drives it with keys, clicks and counted frames,
// and judges it from outside: by the event log read back from disk, the answers of the ad callback
// and the popups on the stack. Tests that need other service settings write services.conf before
// Start, and those that read the log first step past the analytics start-up. The last test judges
// little and mainly saves pictures, feeding some popups with made-up arguments so that they can be
// drawn offline.
std::vector<services::StoredEvent> ReadEvents(const std::filesystem::path& folder) {
  std::vector<services::StoredEvent> events;
  // A missing file leaves the stream failed, so the loop never runs and the list is empty. A line
  // the parser rejects is dropped without failing the test.
  std::ifstream in(folder / "analytics" / "events.jsonl");
  for (std::string line; std::getline(in, line);)
    if (auto e = services::EventStore::FromJsonLine(line)) events.push_back(*e);
  return events;
}

// Keeps the order of the parameters, so comparing the result checks their sequence as well as
// their names.
std::vector<std::string> Keys(const EventParams& params) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : params) keys.push_back(k);
  return keys;
}

TEST_F(AppTest, ScriptedSessionRaisesTheCatalogueEventsWithTheirParametersInOrder) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Start. Interstitials are off so that no ad joins the popups during the deals below.
  std::ofstream(folder / "services.conf") << "reminders = off\ninterstitials = off\nproject_url = https://spider.example\n";
  SpiderGame& g = Start();
  CloseNotices();
  ASSERT_TRUE(Settle());
  Key(SDLK_h);  // a hint
  Step(30);
  // The settings: the sound off, then the landscape screen.
  g.Popups().ShowPopup(PopupType::Popup_Setting, shell::PopupArgs(shell::SettingArgs{true}));
  Step(20);
  auto* settings = dynamic_cast<shell::PopupSetting*>(g.Popups().GetPopupOnTopStack());
  ASSERT_NE(settings, nullptr);
  engine::Vec2 at;
  ASSERT_TRUE(settings->ControlPoint("btnSound", at));
  Click(at);
  Step(10);
  ASSERT_TRUE(settings->ControlPoint("btnOrientationLandscape", at));
  Click(at);
  Step(20);
  Key(SDLK_ESCAPE);
  Step(20);
  for (int deal = 0; deal < 4; ++deal) {  // deals 2 to 5: loyal_user at 3, 4, 5; the rating prompt at 4
    g.Controller().RequestLoadNewDeal();
    ASSERT_TRUE(Settle());
    // A deal may bring up popups of its own, such as the rating prompt. They are hidden one at a
    // time until the stack is empty, so the next deal starts from a bare board.
    while (g.Popups().TotalPopupOnStack() > 0) {
      g.Popups().HidePopup(false);
      Step(20);
    }
  }
  Step(90);  // past the analytics start-up
  const auto events = ReadEvents(folder);
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.name);
  const std::vector<std::string> startKeys{"time", "theme", "suit", "mode", "unrestricted_deal", "winrate",
                                           "session_time", "session_start_time"};
  int starts = 0, loyal = 0, ratings = 0, logins = 0, hints = 0;
  for (const auto& e : events) {
    if (e.name == "gameplay_start") {
      ++starts;
      EXPECT_EQ(Keys(e.params), startKeys);
      // Index 3 is "mode", counting from zero in startKeys.
      EXPECT_EQ(e.params[3].second, "random");
    }
    if (e.name == "loyal_user") {
      ++loyal;
      EXPECT_TRUE(e.params.empty());
    }
    if (e.name == "Rating") {
      // ratings still holds the count before this event, so the first Rating must carry the games
      // won and the second the showing of the prompt.
      const EventParams expected = ratings == 0 ? EventParams{{"game_won", "3"}} : EventParams{{"action", "show"}};
      EXPECT_EQ(e.params, expected);
      ++ratings;
    }
    if (e.name == "login") {
      ++logins;
      EXPECT_EQ(e.params, (EventParams{{"action", "fail"}, {"platform", "android"}}));  // offline: Guest
    }
    if (e.name == "ui_action_gameplay" && e.params == EventParams{{"action_gameplay", "hint"}}) ++hints;
  }
  // A lower bound, since the loop alone asks for four deals; the counts below are exact.
  EXPECT_GE(starts, 4) << ::testing::PrintToString(names);
  EXPECT_EQ(loyal, 3) << ::testing::PrintToString(names);
  EXPECT_EQ(ratings, 2) << ::testing::PrintToString(names);  // the 4th deal
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(hints, 1) << ::testing::PrintToString(names);
  // Parameters must match in full and in order; an event with an extra one does not count.
  auto has = [&](const std::string& name, const EventParams& params) {
    for (const auto& e : events)
      if (e.name == name && e.params == params) return true;
    return false;
  };
  EXPECT_TRUE(has("ui_action_option", {{"action_sound", "off"}})) << ::testing::PrintToString(names);
  EXPECT_TRUE(has("ui_action_option", {{"action_option", "landscape"}}));
  EXPECT_TRUE(has("ui_action_Orientation", {{"action_portrait", "off"}}));
  for (const auto& e : events) EXPECT_TRUE(services::MatchesCatalogue(e.name, e.params)) << e.name;
  // Sequence numbers in order, once each.
  for (size_t i = 1; i < events.size(); ++i) EXPECT_EQ(events[i].seq, events[i - 1].seq + 1);
}

TEST_F(AppTest, RewardedHouseAdPaysOnlyWhenWatchedToTheEndAndAnswersOnce) {
  SpiderGame& g = Start();
  CloseNotices();
  Step(10);  // the ad network starts and loads
  // Both passes run in one game, so the second also shows that another ad is ready after the first
  // has been closed.
  for (bool watch : {true, false}) {
    IRewardedAds& ads = g.Services().RewardedAds();
    ASSERT_TRUE(ads.isRewardedAdReady());
    // A list rather than a flag: a second answer would make two entries and fail the comparison
    // with a single one. The callback holds it by reference, so the ad has to be closed before the
    // pass ends.
    std::vector<bool> answers;
    ads.ShowRewardedAd([&](bool granted) { answers.push_back(granted); });
    Step(5);
    ASSERT_NE(g.Popups().GetPopupOnTopStack(), nullptr);
    EXPECT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_HouseAd);
    // 490 frames: eight seconds and ten frames to spare. The other pass closes the ad after five
    // frames and must be answered with false.
    if (watch) Step(8 * 60 + 10);  // the countdown runs out at 60 frames a second
    Key(SDLK_ESCAPE);  // the keyboard closes it
    Step(30);
    EXPECT_EQ(answers, std::vector<bool>{watch});
    EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
    Step(10);
  }
}

TEST_F(AppTest, AnInterstitialFollowsANewDealOnceTheIntervalHasPassedAndItsCoverGoesWithIt) {
  SpiderGame& g = Start();
  CloseNotices();
  ASSERT_TRUE(Settle());
  g.Controller().RequestLoadNewDeal();  // the 2nd deal, within the first interval: no ad
  ASSERT_TRUE(Settle());
  Step(90);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  Step(110 * 60);  // past 109 s of play
  g.Controller().RequestLoadNewDeal();  // the 3rd
  ASSERT_TRUE(Settle());
  Step(75);  // a second after the deal is laid out
  // Stops the test on a wrong count, because the next line uses the top popup without checking it.
  ASSERT_EQ(g.Popups().TotalPopupOnStack(), 2) << "the cover and the ad";
  EXPECT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_HouseAd);
  // One key for two popups: it closes the ad, and the cover beneath has to go without further
  // input.
  Key(SDLK_ESCAPE);
  Step(40);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "the cover stayed after the ad";
}

TEST_F(AppTest, UsageStatisticsSwitchInTheSettingsStopsTheEvents) {
  SpiderGame& g = Start();
  CloseNotices();
  ASSERT_TRUE(Settle());
  Step(90);
  g.Popups().ShowPopup(PopupType::Popup_Setting, shell::PopupArgs(shell::SettingArgs{true}));
  Step(20);
  auto* settings = dynamic_cast<shell::PopupSetting*>(g.Popups().GetPopupOnTopStack());
  ASSERT_NE(settings, nullptr);
  // The click flips the switch, so it must be known to be on beforehand for "off" to prove
  // anything.
  ASSERT_TRUE(settings->IsMarked("btnAnalytics"));
  engine::Vec2 at;
  ASSERT_TRUE(settings->ControlPoint("btnAnalytics", at));
  Click(at);
  Step(10);
  EXPECT_FALSE(settings->IsMarked("btnAnalytics"));
  EXPECT_FALSE(g.Services().AnalyticsEnabled());
  // Counted after the switch, so whatever was logged up to then is included. The hint that follows
  // raises an event in a session with statistics on; here the count must stay the same.
  const size_t before = ReadEvents(folder).size();
  Key(SDLK_ESCAPE);
  Step(20);
  Key(SDLK_h);
  Step(30);
  EXPECT_EQ(ReadEvents(folder).size(), before);
  // Kept for the next start.
  SpiderGame& again = Start();
  Step(90);
  EXPECT_FALSE(again.Services().AnalyticsEnabled());
}

// The name ends the picture's file name, so two shapes sharing one would overwrite each other's
// pictures.
struct AdShape {
  const char* name;
  int width, height;
};

TEST_F(AppTest, AdLeaderboardAndReviewPopupsAreDrawnInBothLanguagesAndShapes) {
  std::ofstream(folder / "services.conf") << "project_url = https://spider.example/game\nreminders = off\n";
  SpiderGame& g = Start();
  CloseNotices();
  g.Profile().levelUser = 12;
  const std::filesystem::path dir(SPIDER_SHELL_FRAME_DIR);
  std::filesystem::create_directories(dir);
  // Steps 20 frames itself, so it can be called straight after a popup is opened.
  auto save = [&](const std::string& name) {
    Step(20);
    EXPECT_TRUE(g.GetApp().Capture().SavePng((dir / (name + ".png")).string())) << name;
  };
  for (const auto language : {content::Language::English, content::Language::Vietnamese}) {
    content::LocalizationManager::Instance().LoadLocalizedText(language);
    const std::string lang = language == content::Language::English ? "en" : "vn";
    for (const AdShape shape : {AdShape{"portrait", 540, 960}, AdShape{"landscape", 960, 540}}) {
      g.GetApp().SetWindowSize(shape.width, shape.height);
      Step(5);
      const std::string suffix = "_" + lang + "_" + shape.name;
      // watched alone could not tell a refusal from no answer at all, as it starts out false;
      // closed shows that the callback ran.
      bool watched = false, closed = false;
      shell::AdArgs ad{"HOUSE_AD_THEMES_TITLE", "HOUSE_AD_THEMES_TEXT", "Ad_action_themes", 8, true, nullptr,
                       [&](bool w, bool) { watched = w, closed = true; }};
      g.Popups().ShowPopup(PopupType::Popup_HouseAd, shell::PopupArgs(ad));
      save("house_ad" + suffix);
      Key(SDLK_ESCAPE);  // closed before the end: no reward
      Step(20);
      EXPECT_TRUE(closed);
      EXPECT_FALSE(watched);

      g.Services().ShowLeaderboard();  // offline: this machine's player
      save("leaderboard_offline" + suffix);
      g.Popups().HidePopup(false);
      Step(20);
      // Filled by hand, so the online table can be drawn without a connection.
      shell::LeaderboardArgs board;
      board.online = true;
      const char* names[] = {"Linh", "Marta", "Quang Huy", "Ann", "Tomasz", "Oluwaseun Adebayo-Smith", "Bao", "Ines"};
      // Scores fall by three a row from 40. The marked row, i = 3, gets rank 4 and 40 - 9 = 31,
      // which the player's own rank and score below must repeat.
      for (int i = 0; i < 8; ++i)
        board.rows.push_back({std::to_string(i + 1), names[i], std::to_string(40 - i * 3), i == 3});
      board.rank = "4";
      board.score = "31";
      g.Popups().ShowPopup(PopupType::Popup_Leaderboard, shell::PopupArgs(board));
      save("leaderboard" + suffix);
      g.Popups().HidePopup(false);
      Step(20);

      g.Services().Review().CallReviewGame();
      save("review" + suffix);
      g.Popups().HidePopup(false);
      Step(20);
    }
  }
}

}  // namespace
}  // namespace spider::app::test
