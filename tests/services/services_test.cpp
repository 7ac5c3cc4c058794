// The services' offline behaviour: settings, ads, the review prompt, reminders and the
// merge of the cloud copy.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

#include "profile/cloud_database_manager.h"
#include "services/ads_manager.h"
#include "services/event_catalogue.h"
#include "services/house_ad_provider.h"
#include "services/event_store.h"
#include "services/game_services_manager.h"
#include "services/local_push_manager.h"
#include "services/notification_scheduler.h"
#include "services/review_game.h"
#include "services/service_settings.h"
#include "services/tracking_helper.h"
#include "services_fixture.h"

namespace spider::services::test {
namespace {

// Settings are applied line by line, and a refused value leaves the field as it was. The second
// leaderboard_id holds a path, so the earlier "level_board" stays.
TEST(ServiceSettingsTest, FileThenEnvironmentAndRefusedValuesLeaveTheLastGood) {
  ServiceSettings s;
  s.ApplyText("# comment\nserver_url = http://127.0.0.1:8090/\nleaderboard_id = level_board\nanalytics=off\n"
              "project_url = file:///etc/passwd\nleaderboard_id = ../../x\n");
  // The slash at the end of the configured address is dropped, so paths can be added to it without
  // doubling the slash.
  EXPECT_EQ(s.serverUrl, "http://127.0.0.1:8090");
  EXPECT_EQ(s.leaderboardId, "level_board");
  EXPECT_FALSE(s.analytics);
  EXPECT_EQ(s.projectUrl, "");  // not a web address
  // The text names no collector, so the server's address serves as the collector's too.
  EXPECT_EQ(s.CollectorUrl(), "http://127.0.0.1:8090");
  std::map<std::string, std::string> env{{"SPIDER_SERVER_URL", "https://spider.example"}, {"SPIDER_ANALYTICS", "on"}};
  // The lookup function stands in for the process environment and answers null for an unset name,
  // as getenv does. The pointers lead into `env`, which outlives the call.
  auto loaded = ServiceSettings::Load("", "", [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(loaded.serverUrl, "https://spider.example");
  EXPECT_TRUE(loaded.analytics);
  EXPECT_EQ(loaded.leaderboardId, "");
}

TEST(TrackingHelperTest, StartHourRoundsToTheNearestHour) {
  struct Case {
    int hour, minute;
    const char* expected;
  };
  // Minute 30 is the first to round up: 14:30 gives 15 while 14:29 stays 14. 23:45 rounds to 24,
  // which wraps to "00", and the hour keeps two digits.
  for (const Case& c : {Case{14, 30, "15"}, Case{23, 45, "00"}, Case{14, 29, "14"}, Case{0, 0, "00"}})
    EXPECT_EQ(TrackingHelper::RoundedHour({2027, 1, 1, c.hour, c.minute, 0}), c.expected) << c.hour << ":" << c.minute;
}

// House ads with a screen that the test closes by hand.
class AdsTest : public ::testing::Test {
 protected:
  // Sets up one ad of each kind. The two frames at the end let the loads begun by Start finish, so
  // a test can ask for an ad straight away.
  AdsTest() {
    std::vector<HouseAd> ads{{"a", AdKind::Interstitial, "HOUSE_AD_DAILY_TITLE", "t", "daily", 5},
                             {"r", AdKind::Rewarded, "HOUSE_AD_THEMES_TITLE", "t", "themes", 8}};
    // Returning false tells the provider that the screen could not show the ad. Otherwise the view
    // is kept in `current`, and the ad stays open until the test calls onClosed.
    provider = std::make_unique<HouseAdProvider>(ads, [this](const HouseAd& ad, HouseAdView view) {
      if (refuse) return false;
      shown = ad;
      current = view;
      view.onShown();
      return true;
    });
    AdsManager::Options o;
    o.intervalSeconds = [] { return 119; };
    o.interstitialsAllowed = [this] { return allowed; };
    manager = std::make_unique<AdsManager>(*provider, o);
    manager->Start();
    Frames(2);
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) manager->Update(dt);
  }
  // The manager is built on a reference to the provider. Members are destroyed in reverse order,
  // so declaring the provider first makes the manager go first.
  std::unique_ptr<HouseAdProvider> provider;
  std::unique_ptr<AdsManager> manager;
  std::optional<HouseAd> shown;
  HouseAdView current;
  bool refuse = false, allowed = true;
};

// The answer is handed over by the manager's Update, not from inside onClosed, so game code never
// runs within the screen's closing call. Both passes use one manager, which also shows that a new
// ad is loaded after the first closes.
TEST_F(AdsTest, RewardedAnswersOnTheFrameAfterItClosesAndOnlyWhenWatchedToTheEnd) {
  for (bool watched : {true, false}) {
    ASSERT_TRUE(manager->isRewardedAdReady());
    std::vector<bool> answers;
    manager->ShowRewardedAd([&](bool granted) { answers.push_back(granted); });
    ASSERT_TRUE(shown && shown->kind == AdKind::Rewarded);
    current.onClosed(watched, false);
    EXPECT_TRUE(answers.empty());  // not before the next frame
    Frames(1);
    EXPECT_EQ(answers, std::vector<bool>{watched});
    // Besides giving the next ad time to load, these frames show that the answer is not repeated.
    Frames(3);  // the next one loads
    EXPECT_EQ(answers.size(), 1u);
  }
}

TEST_F(AdsTest, NoRewardedAdAnswersNoAtOnce) {
  // The ad is loaded but the screen turns it down. The caller must still get exactly one answer,
  // or it would wait for good.
  refuse = true;
  std::vector<bool> answers;
  manager->ShowRewardedAd([&](bool granted) { answers.push_back(granted); });
  Frames(2);  // shown but could not display: no, once
  EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AdsTest, InterstitialsKeepTheirIntervalAndTheSettingTurnsThemOff) {
  int closed = 0, covers = 0;
  auto show = [&] { return manager->ShowInterstitial([&] { ++closed; }, true, [&] { ++covers; }); };
  // The fixture has run only two short frames, so the clock is close to 0 and the first
  // interstitial is due at 109 s.
  EXPECT_FALSE(show());      // 0 s: -10 + 119 not reached
  Frames(109, 1.0);
  ASSERT_TRUE(show());       // the first at 109 s
  current.onClosed(true, false);
  Frames(1);
  EXPECT_EQ(closed, 1);
  Frames(60, 1.0);
  // About 60 s after the first ad, well short of the 119 s interval.
  EXPECT_FALSE(show());      // a second deal within the interval: none
  Frames(60, 1.0);
  // About 120 s have now passed, so the interval no longer stands in the way and only the setting
  // can refuse.
  allowed = false;
  EXPECT_FALSE(show());
  allowed = true;
  // Succeeds right after the refusal, so a refused request does not start the interval again.
  EXPECT_TRUE(show());
  // Five requests, two of them accepted: the cover callback must not run for a refused one, or a
  // cover would go up with no ad to take it down.
  EXPECT_EQ(covers, 2);
}

TEST_F(AdsTest, InterstitialThatNeverShowsClosesItsCoverAfterTheTimeOut) {
  Frames(110, 1.0);
  int closed = 0;
  // The screen takes the ad but never reports it on screen.
  provider = nullptr;
  std::vector<HouseAd> ads{{"a", AdKind::Interstitial, "x", "t", "daily", 5}};
  // Accepts the ad but calls neither onShown nor onClosed, so only the manager's own time-out can
  // end the wait.
  provider = std::make_unique<HouseAdProvider>(ads, [](const HouseAd&, HouseAdView) { return true; });
  AdsManager::Options o;
  o.displayTimeoutSeconds = 5;
  manager = std::make_unique<AdsManager>(*provider, o);
  manager->Start();
  // The manager was just replaced, so the wait before the first interstitial has to be run through
  // again.
  Frames(110, 1.0);
  ASSERT_TRUE(manager->ShowInterstitial([&] { ++closed; }, true, nullptr));
  // Four seconds are inside the 5 s limit, so the callback has not run. Three more make seven, and
  // it must then have run once.
  Frames(4, 1.0);
  EXPECT_EQ(closed, 0);
  Frames(3, 1.0);
  EXPECT_EQ(closed, 1);
}

TEST(AdsRetryTest, FailedLoadsRetryWithAGrowingDelayCappedAt64Seconds) {
  // The delay is 2 to the power of the attempt, capped from the sixth on: attempt 6 gives 64, and
  // attempt 7 would give 128 but stays at 64.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(AdsManager::RetryDelay(n), expected[n - 1]) << n;
  // With no ad of a kind the loads keep failing, each after the last delay.
  HouseAdProvider provider({}, nullptr);
  AdsManager manager(provider, {});
  manager.Start();
  std::vector<double> failedAt;
  // The seven waits between eight failures add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s. 400
  // frames of 0.5 s give 200 s, and the limit keeps a broken retry from looping for ever.
  for (int i = 0; i < 400 && failedAt.size() < 8; ++i) {
    // A change of the attempt counter is the sign of a failed load; the time is taken in the frame
    // where it shows.
    const int before = manager.retryAttempt;
    manager.Update(0.5);
    if (manager.retryAttempt != before) failedAt.push_back(manager.Time());
  }
  ASSERT_EQ(failedAt.size(), 8u);
  // Each retry waits its delay; the failure is heard a frame or two after the load.
  for (size_t k = 1; k < failedAt.size(); ++k) {
    // The gap before failure k is the delay after attempt k: for k = 1 it is expected[0], 2 s. The
    // upper bound allows 1 s more, two frames of this loop.
    EXPECT_GE(failedAt[k] - failedAt[k - 1], expected[k - 1]) << k;
    EXPECT_LE(failedAt[k] - failedAt[k - 1], expected[k - 1] + 1.0) << k;
  }
}

TEST(HouseAdsTest, MalformedAdsAreLeftOut) {
  auto json = nlohmann::json::parse(R"({"ads":[
    {"id":"ok","kind":"rewarded","title":"T","text":"x","action":"themes","seconds":6},
    {"id":"bad kind","kind":"popup","title":"T","action":"themes"},
    {"id":"x","kind":"interstitial","title":"T","action":"rm -rf"},
    {"id":"y","kind":"interstitial","title":"T","action":"daily","seconds":999}]})");
  // A bad entry costs only itself: the good one is still returned, and the count tells the caller
  // how many were left out.
  int skipped = 0;
  auto ads = ParseHouseAds(json, &skipped);
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0].kind, AdKind::Rewarded);
  EXPECT_EQ(skipped, 3);
}

TEST(ReviewGameTest, PromptOnThe4th9th14thDeal) {
  struct Sink : IEventSink {
    std::vector<std::pair<std::string, EventParams>> got;
    void LogEvent(const std::string& n, const EventParams& p) override { got.emplace_back(n, p); }
  } sink;
  int asked = 0;
  std::string opened;
  // The prompt calls `rate` at once, as a player who agrees, so each prompt also opens the page.
  // The opener stores the address and reports success.
  ReviewGame review("https://spider.example/page", {&sink, [&](Action rate) { ++asked, rate(); },
                                                     [&](const std::string& url) { return opened = url, true; }});
  // From the fourth deal the prompt returns every five deals. Every count from 1 to 15 is tried,
  // so a prompt on a wrong deal fails as well as a missing one.
  for (int deals = 1; deals <= 15; ++deals) EXPECT_EQ(review.OnNewDeal(deals), deals == 4 || deals == 9 || deals == 14) << deals;
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(opened, "https://spider.example/page");
  ASSERT_GE(sink.got.size(), 2u);
  // The reported number is one less than the deal count: the prompt on deal 4 sends "3". It comes
  // before the "show" event.
  EXPECT_EQ(sink.got[0], (std::pair<std::string, EventParams>{"Rating", {{"game_won", "3"}}}));
  EXPECT_EQ(sink.got[1], (std::pair<std::string, EventParams>{"Rating", {{"action", "show"}}}));
  // No page configured: no prompt and nothing reported.
  Sink quiet;
  // The opener is null here, which is fine only because the empty address stops the prompt before
  // anything could be opened.
  ReviewGame none("", {&quiet, [&](Action) { ++asked; }, nullptr});
  EXPECT_FALSE(none.OnNewDeal(4));
  EXPECT_TRUE(quiet.got.empty());
  EXPECT_EQ(asked, 3);
}

// Keeps reminders in a map by id, so scheduling an id again replaces the earlier entry, and
// CancelAll empties it at once.
class FakeScheduler : public INotificationScheduler {
 public:
  bool Available() const override { return true; }
  void Schedule(int id, const std::string&, const std::string& text, const LocalDateTime& at) override {
    scheduled[id] = {text, at};
  }
  void CancelAll() override {
    scheduled.clear();
    ++cancels;
  }
  std::map<int, std::pair<std::string, LocalDateTime>> scheduled;
  int cancels = 0;
};

TEST(RemindersTest, ScheduleRunsFromTomorrowToThirtyDaysAt1930) {
  // The hours lie on both sides of 19:30. The first reminder is tomorrow's in each case, even when
  // today's 19:30 is still to come.
  for (int hour : {0, 8, 19, 23}) {
    const LocalDateTime now{2027, 2, 20, hour, 0, 0};
    auto times = LocalPushManager::ReminderTimes(now);
    // Ten daily reminders, for days 1 to 10, and ten more on days 12, 14 and so on up to 30.
    ASSERT_EQ(times.size(), 20u);
    EXPECT_EQ(times.front(), (LocalDateTime{2027, 2, 21, 19, 30, 0}));
    // February 2027 has 28 days, so ten days after the 20th is 2 March. The next step is two days,
    // to the 4th.
    EXPECT_EQ(times[9], (LocalDateTime{2027, 3, 2, 19, 30, 0}));   // + 10 days, over the month's end
    EXPECT_EQ(times[10], (LocalDateTime{2027, 3, 4, 19, 30, 0}));  // then every second day
    EXPECT_EQ(times.back(), (LocalDateTime{2027, 3, 22, 19, 30, 0}));  // + 30 days
  }
  // 2028 is a leap year, so the day after 28 February is the 29th; the next line carries over the
  // end of a year.
  EXPECT_EQ(LocalPushManager::AddDays({2028, 2, 28, 0, 0, 0}, 1), (LocalDateTime{2028, 2, 29, 0, 0, 0}));
  EXPECT_EQ(LocalPushManager::AddDays({2027, 12, 31, 0, 0, 0}, 1), (LocalDateTime{2028, 1, 1, 0, 0, 0}));
}

TEST(RemindersTest, TripsAwayAndBackLeaveNothingScheduledWhileTheGameIsInFront) {
  FakeScheduler scheduler;
  LocalPushManager push(scheduler, nullptr, {{"a", "b"}, "Spider", true, 7});
  push.Start();
  // Initialization is put off by Start and happens in Update, so time has to pass before `Inited`
  // is set.
  push.Update(1.1);
  EXPECT_TRUE(push.Inited);
  for (int trip = 0; trip < 3; ++trip) {
    push.OnBackground({2027, 1, 1, 8, 0, 0});
    push.OnBackground({2027, 1, 1, 8, 0, 0});  // once per stay away
    EXPECT_EQ(scheduler.scheduled.size(), 20u);
    for (const auto& [id, reminder] : scheduler.scheduled) EXPECT_TRUE(reminder.first == "a" || reminder.first == "b");
    // Coming back must cancel everything and also arm the next trip: the loop expects a full set
    // of 20 again each time, although a repeated OnBackground is ignored.
    push.OnForeground();
    EXPECT_TRUE(scheduler.scheduled.empty());
  }
}

// The cloud tree in memory.
class MemoryTree : public ICloudTree {
 public:
  // Answers before it returns, so the tests on this tree need no frames. A path with no value
  // still gives ok with an empty value, which is how "no record" differs from a failed read.
  void Read(const std::string& path, std::function<void(const ReadResult&)> done) override {
    ReadResult r;
    r.ok = !fail;
    if (fail) r.error = "down";
    // Reads come without the leading slash, while the keys stored by Update have it, so it is
    // added for the lookup.
    if (auto it = values.find("/" + path); it != values.end()) r.value = it->second;
    done(r);
  }
  // Each key is a full path whose value is replaced whole; other keys stay. The callback may be
  // empty.
  void Update(const std::map<std::string, nlohmann::json>& v, std::function<void(bool)> done) override {
    for (const auto& [k, value] : v) values[k] = value;
    if (done) done(true);
  }
  std::map<std::string, nlohmann::json> values;
  bool fail = false;
};

TEST(CloudCopyTest, MergeKeepsTheProgressOfBothSides) {
  struct Case {
    saveUserProfile local;
    std::optional<saveUserProfile> cloud;
    saveUserProfile expected;
    bool localChanged;
  };
  const Case cases[] = {
      {{0, 5, 40}, saveUserProfile{0, 5, 70}, {0, 5, 70}, true},     // equal levels: the larger experience
      {{0, 6, 10}, saveUserProfile{0, 5, 90}, {0, 6, 10}, false},    // the cloud behind: the local one
      {{3, 2, 0}, saveUserProfile{8, 2, 0}, {8, 2, 0}, true},        // trophies: the larger
      {{9, 3, 5}, saveUserProfile{2, 7, 1}, {9, 7, 1}, true},        // the cloud ahead: its level and experience
      {{4, 3, 20}, std::nullopt, {4, 3, 20}, false},                 // first sign-in: no record
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    // The profile is kept as JSON text inside the "data" field, not as a nested object, which is
    // why it is read back below as a string and then parsed.
    if (c.cloud) tree.values["/up1/p1"] = {{"data", c.cloud->ToJson()}};
    saveUserProfile local = c.local;
    int applied = 0, raised = 0;
    CloudDatabaseManager cloud(tree, {[&] { return local; }, [&](const saveUserProfile& p) { local = p, ++applied; }});
    cloud.LoadUserProfileSuccess = [&] { ++raised; };
    cloud.LoadUserProfile("p1");
    // The condition groups as (localChanged || cloud) ? 1 : 0. With a record in the cloud the
    // result is applied once even if it equals the local profile, as in the second case; only the
    // first sign-in applies nothing.
    EXPECT_EQ(applied, c.localChanged || c.cloud ? 1 : 0);
    EXPECT_EQ(local.trophy, c.expected.trophy);
    EXPECT_EQ(local.lv, c.expected.lv);
    EXPECT_EQ(local.exp, c.expected.exp);
    EXPECT_EQ(raised, 1);
    ASSERT_TRUE(tree.values.count("/up1/p1"));
    // The merged profile must also reach the tree, so both sides end up equal. On a first sign-in
    // this is what creates the record.
    const auto written = saveUserProfile::FromJson(tree.values["/up1/p1"]["data"].get<std::string>());
    EXPECT_EQ(written.lv, c.expected.lv);
    EXPECT_EQ(written.exp, c.expected.exp);
    EXPECT_EQ(written.trophy, c.expected.trophy);
  }
}

TEST(CloudCopyTest, FailedReadChangesNothingAndPartialRecordsKeepDefaults) {
  MemoryTree tree;
  // A failed read must not pass for a missing record: that would write the local values over a
  // cloud copy that merely could not be reached.
  tree.fail = true;
  saveUserProfile local{1, 2, 3};
  bool raised = false;
  CloudDatabaseManager cloud(tree, {[&] { return local; }, [&](const saveUserProfile& p) { local = p; }});
  cloud.LoadUserProfileSuccess = [&] { raised = true; };
  cloud.LoadUserProfile("p1");
  EXPECT_FALSE(raised);
  EXPECT_TRUE(tree.values.empty());
  // "trophy" is missing and "exp" has the wrong type. Both fall back to 0, while the valid "lv" is
  // still taken.
  const auto partial = saveUserProfile::FromJson(R"({"lv": 4, "exp": "x"})");
  EXPECT_EQ(partial.trophy, 0);
  EXPECT_EQ(partial.lv, 4);
  EXPECT_EQ(partial.exp, 0);
  // The text is compared whole, so the order of the keys and the lack of spaces are fixed as well.
  EXPECT_EQ((saveUserProfile{1, 2, 3}.ToJson()), R"({"trophy":1,"lv":2,"exp":3})");
}

}  // namespace
}  // namespace spider::services::test

namespace spider::services::test {
namespace {

TEST(EventCatalogueTest, ParametersMustComeInTheirOrder) {
  struct Case {
    const char* name;
    EventParams params;
    bool matches;
  };
  // The same two login parameters match in one order and fail in the other. A known name with only
  // part of its parameters fails too, and an event without parameters matches an empty list.
  const Case cases[] = {
      {"login", {{"action", "success"}, {"platform", "android"}}, true},
      {"login", {{"platform", "android"}, {"action", "success"}}, false},
      {"loyal_user", {}, true},
      {"gamplay_win",
       {{"data_time", "1230"}, {"data_score", "900"}, {"data_move", "40"}, {"theme", "0"}, {"suit", "1"}, {"mode", "random"},
        {"unrestricted_deal", "on"}, {"winrate", "-1"}, {"undo_use", "0"}, {"hint_use", "0"}, {"session_time", "5"},
        {"session_start_time", "15"}},
       true},
      {"gamplay_win", {{"data_time", "1230"}}, false},
      {"gameplay_win", {}, false},  // the catalogue spells it "gamplay_win"
      {"ui_action_Title", {{"action_avatar_pick", "3"}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesCatalogue(c.name, c.params), c.matches) << c.name;
}

}  // namespace
}  // namespace spider::services::test

namespace spider::services::test {
namespace {

TEST(EventLogTest, RotationKeepsTheLocalLogUnderTwiceItsLimit) {
  // The process id keeps parallel runs apart, and the removal clears what an earlier run with the
  // same id may have left, which would distort the sizes.
  const auto dir = std::filesystem::temp_directory_path() / ("spider-eventlog-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    EventStore store(dir, false);  // no collector: the log alone, no outbox
    const EventParams params{{"action_gameplay", std::string(200, 'x')}};
    // Each line carries a value of 200 characters, so 6000 events write more than 1.2 MB, enough
    // to make the log rotate. The store is closed at the end of the block, before the files are
    // measured.
    for (int i = 0; i < 6000; ++i) store.Append("ui_action_gameplay", params, i);
    EXPECT_EQ(store.Pending(), 0u);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "events.1.jsonl"));
  EXPECT_FALSE(std::filesystem::exists(dir / "outbox.jsonl"));
  const auto total = std::filesystem::file_size(dir / "events.jsonl") + std::filesystem::file_size(dir / "events.1.jsonl");
  // The limit holds for the current and the rotated file together, so the log's use of the disk
  // stays bounded however many events are raised.
  EXPECT_LE(total, 2 * EventStore::kLogBytes);
  std::filesystem::remove_all(dir);
}

TEST(SystemdSchedulerTest, ReminderIsATimerRunningNotifySendWithTheTextsAsPlainArguments) {
  // The text is full of shell syntax and has to come out unchanged as a single argument, since the
  // command is a list of arguments and not a shell line. The "--" ends the options, so a title or
  // text starting with a dash is not read as one.
  const auto argv = SystemdNotificationScheduler::ScheduleCommand(3, "Spider", "$(rm -rf ~); `x` -h",
                                                                  {2027, 3, 4, 19, 30, 0});
  const std::vector<std::string> expected{"systemd-run", "--user", "--collect", "--quiet", "--unit=spider-reminder-3",
                                          "--on-calendar=2027-03-04 19:30:00", "--timer-property=AccuracySec=1min",
                                          "notify-send", "--app-name=Spider", "--", "Spider", "$(rm -rf ~); `x` -h"};
  EXPECT_EQ(argv, expected);
  // The pattern covers each unit named by ScheduleCommand, such as spider-reminder-3, so
  // cancelling needs no list of ids.
  EXPECT_EQ(SystemdNotificationScheduler::CancelCommand(),
            (std::vector<std::string>{"systemctl", "--user", "stop", "spider-reminder-*.timer"}));
}

}  // namespace
}  // namespace spider::services::test

namespace spider::services::test {
namespace {

// Records events in the order they are raised, for comparing name and parameters together.
struct Captured : IEventSink {
  std::vector<std::pair<std::string, EventParams>> events;
  void LogEvent(const std::string& n, const EventParams& p) override { events.emplace_back(n, p); }
};

TEST_F(ServicesTest, OfflineThePlayerIsAGuestAndTheBoardShowsThisMachineOnly) {
  Captured sink;
  std::vector<LeaderboardPage> boards;
  GameServicesManager::Ports p;
  p.events = &sink;
  p.showBoard = [&](const LeaderboardPage& page) { boards.push_back(page); };
  p.localScore = [] { return 12; };
  // With an empty server address there is nothing to sign in to, so Activate answers before it
  // returns and no frames are pumped.
  GameServicesManager g(&http, {"", "", folder, std::string(32, 'k')}, p);
  // Starts as true, so the false expected below can only come from the callback.
  bool answer = true;
  g.Activate([&](bool ok) { answer = ok; });
  EXPECT_FALSE(answer);
  EXPECT_TRUE(g.DoneInit);
  EXPECT_EQ(g.userName, "Guest");
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0], (std::pair<std::string, EventParams>{"login", {{"action", "fail"}, {"platform", "android"}}}));
  g.ShowLeaderboard();
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_FALSE(boards[0].online);
  // The offline board is built from the localScore port, so its entry carries the 12 given above.
  EXPECT_EQ(boards[0].entries.at(0).score, 12);
  g.PostLeaderboard(13);  // signed out: nothing is sent
  EXPECT_EQ(http.Running(), 0);
}

TEST_F(ServicesTest, LeaderboardWhileASignInRunsShowsTheRepeatedSignInNotice) {
  std::vector<NotificationPopupData> notices;
  GameServicesManager::Ports p;
  p.notify = [&](const NotificationPopupData& d) { notices.push_back(d); };
  // The network is reported as reachable, which leads past the no-internet notice to the sign-in
  // question.
  p.networkReachable = [] { return true; };
  // The transfers are never stepped: the sign-in stays running.
  GameServicesManager g(&http, {"http://127.0.0.1:9", "level", folder, std::string(32, 'k')}, p);
  g.Activate();
  // Guards the rest of the test: the repeated sign-in notice depends on an attempt still being
  // under way.
  ASSERT_TRUE(g.mAuthenticating);
  g.ShowLeaderboard();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title, "Popup_LeaderBoard_Login_Title");
  EXPECT_EQ(notices[0].text, "Popup_LeaderBoard_Login_text_GG");
  notices[0].onYes();  // "Sign In"
  // Agreeing while a sign-in runs brings a second notice, which has no "No" button because there
  // is nothing to decide.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].title, "Popup_Login_repeated_title");
  EXPECT_EQ(notices[1].text, "Popup_Login_repeated_text1");
  EXPECT_FALSE(notices[1].isShowNoButton);
  // Without network: the no-internet notice and nothing else.
  p.networkReachable = [] { return false; };
  // A new manager takes the changed port. One notice more than before shows that the network check
  // comes first and the sign-in question is not asked.
  GameServicesManager offline(&http, {"http://127.0.0.1:9", "level", folder, std::string(32, 'k')}, p);
  offline.ShowLeaderboard();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[2].title, "Popup_LeaderBoard_NoInternet_Title");
}

}  // namespace
}  // namespace spider::services::test
