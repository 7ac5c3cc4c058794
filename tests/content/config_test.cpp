/*
 * These tests drive the CSV reader, the config and localization managers and the remote config
 * through their public calls, with inline tables, temporary files and an HTTP server on loopback
 * in place of real content. Downloads and fetches move forward when the test steps the HTTP
 * client, and the remote config's waiting time passes when the test updates the delay calls, so a
 * test must pump both before it checks a result. File names in the temporary folder carry the
 * process id, which keeps test processes running side by side apart.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/config_manager.h"
#include "content/csv_reader.h"
#include "content/localization_manager.h"
#include "content/remote_config.h"
#include "content_fixture.h"
#include "engine/delay_call.h"
#include "support/odd_entries.h"

namespace spider::content {
namespace {

using test::LocalServer;
using test::LogCapture;

// The row ",ignored" has an empty first field and is dropped, so the row "n,12" moves up to index
// 1.
TEST(CSVReader, TypesCellsAndSkipsRowsWithoutAFirstField) {
  const auto rows = CSVReader::Read("Key,EN\nhello,Hello\n,ignored\nn,12");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::get<std::string>(rows[0].at("Key")), "hello");
  EXPECT_EQ(std::get<std::string>(rows[0].at("EN")), "Hello");
  EXPECT_EQ(std::get<int32_t>(rows[1].at("EN")), 12);
}

TEST(CSVReader, LineEndsQuotesBackslashesAndShortRows) {
  // The text mixes the line ends \r\n, \n and \r. The empty line between "\n" and "\r" gives no
  // row, the leading space of " y\z" stays, and its backslash is removed, which leaves " yz".
  const auto rows = CSVReader::Read("A,B,C\r\n\"x\",1.5,\"007\"\n\r y\\z,-3\rq");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::get<std::string>(rows[0].at("A")), "x");
  EXPECT_FLOAT_EQ(std::get<float>(rows[0].at("B")), 1.5f);
  // Quotes don't keep a cell as text: "007" is still read as a number and comes back as "7".
  EXPECT_EQ(CSVText(rows[0].at("C")), "7");
  EXPECT_EQ(std::get<std::string>(rows[1].at("A")), " yz");
  EXPECT_EQ(std::get<int32_t>(rows[1].at("B")), -3);
  EXPECT_FALSE(rows[1].count("C"));  // fewer fields than the header
  EXPECT_EQ(rows[2].size(), 1u);
  EXPECT_TRUE(CSVReader::Read("only a header").empty());
  EXPECT_TRUE(CSVReader::Read("").empty());
  // General number parsers accept several of these, such as "nan" or "0x10", and "1e99" is beyond
  // the range of a float. Each must stay a string so that a text cell is not turned into a number.
  for (const char* text : {"nan", "inf", "0x10", "1e99", "12abc", "-"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(CSVReader::ParseCell(text))) << text;
  }
}

TEST(ConfigManager, InitDataFillsFromAFileOrTheArchiveAndKeepsTheListWhenMissing) {
  LogCapture logs;
  const auto dir = std::filesystem::temp_directory_path() / ("spider-config-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // InitData opens the file.
  std::ofstream(dir / "Level.csv") << "Level,Exp\n1,100\n2,250\n";
  ConfigManager config;
  // The starting value tells the two outcomes apart: a missing file must leave 42 in place, while
  // a successful load replaces it and does not append to it.
  std::vector<int> exp{42};
  auto convert = std::function<int(const CSVRow&)>([](const CSVRow& row) { return std::get<int32_t>(row.at("Exp")); });
  config.InitData(exp, (dir / "Missing.csv").string(), convert);
  EXPECT_EQ(exp, std::vector<int>{42});
  EXPECT_EQ(logs.Count("Data config is null, Please download before Init Data"), 1);
  config.InitData(exp, (dir / "Level.csv").string(), convert);
  EXPECT_EQ(exp, (std::vector<int>{100, 250}));

  EXPECT_FALSE(config.TableText("Config/Titles"));  // no archive: files only
  config.SetTable(std::make_shared<std::string>("table"));
  EXPECT_EQ(*config.GetTable<std::string>(), "table");
  // The table is looked up by its type, so asking for a type that was not set gives null and not
  // the stored string.
  EXPECT_EQ(config.GetTable<int>(), nullptr);
  std::filesystem::remove_all(dir);
}

// Builds an in-memory archive with one text entry. The entry is stored without an extension, while
// callers ask for "Config/Titles.csv", so the lookup has to work with the extension left off.
std::shared_ptr<ResourceArchive> TitlesArchive(const std::string& csv) {
  ContentPackage package;
  package.Add({"Config/Titles", PackageAssetKind::Text, test::Bytes(csv), ""});
  return ResourceArchive::FromPackage(std::move(package));
}

TEST(ConfigManager, TwoManagersSideBySideReadTheirOwnArchivesAndTables) {
  ConfigManager first(TitlesArchive("Id,Exp\n1,5\n")), second(TitlesArchive("Id,Exp\n1,9\n2,10\n"));
  auto convert = std::function<int(const CSVRow&)>([](const CSVRow& row) { return std::get<int32_t>(row.at("Exp")); });
  std::vector<int> a, b;
  first.InitData(a, "Config/Titles.csv", convert);
  second.InitData(b, "Config/Titles.csv", convert);
  EXPECT_EQ(a, std::vector<int>{5});
  EXPECT_EQ(b, (std::vector<int>{9, 10}));
  first.SetTable(std::make_shared<std::string>("first's"));
  EXPECT_EQ(second.GetTable<std::string>(), nullptr);
  // Neither is the instance of the edges until its owner registers it.
  EXPECT_EQ(SingleInstance<ConfigManager>::TryInstance(), nullptr);
  // Declared after the manager it refers to, so it is destroyed first and never outlives it.
  SingleInstance<ConfigManager>::Registration registration(second);
  EXPECT_EQ(&ConfigManager::Instance(), &second);
}

TEST(ConfigManager, DownloadWritesTheTextAndNeverAnErrorPage) {
  LogCapture logs;
  LocalServer server;
  // Handlers are added before Start(), because from then on the server's own thread reads them.
  server.server.Get("/table.csv", [](const httplib::Request&, httplib::Response& res) { res.set_content("a,b\n1,2\n", "text/csv"); });
  server.server.Get("/gone.csv", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.Start();
  const auto dir = std::filesystem::temp_directory_path() / ("spider-download-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The existing text shows that a failed download leaves the target as it was: neither emptied
  // nor overwritten with the 404 answer.
  std::ofstream(dir / "gone.csv") << "kept";
  engine::HttpClient http;
  http.noProxy = true;
  ConfigManager config;
  int done = 0;
  std::vector<bool> results;
  // The callback holds references to locals of this test, so both downloads have to finish before
  // the test returns.
  auto finish = [&](bool ok) {
    results.push_back(ok);
    ++done;
  };
  config.Download(http, server.Url("/table.csv"), (dir / "table.csv").string(), finish);
  config.Download(http, server.Url("/gone.csv"), (dir / "gone.csv").string(), finish);
  test::StepUntil(http, [&] { return done == 2; });
  // StepUntil records a failure and returns when its time runs out, so this stops the test before
  // it reads files that may not be there.
  ASSERT_EQ(done, 2);
  std::ifstream table(dir / "table.csv"), gone(dir / "gone.csv");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(table), {}), "a,b\n1,2\n");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(gone), {}), "kept");
  std::filesystem::remove_all(dir);
}

TEST(LocalizationManager, FirstRowOfAKeyWinsCommasAreRestoredAndUnknownKeysAreMarked) {
  // Cells are split at commas, so a comma inside a text is written as <comma>. The key "hi" occurs
  // twice, and "only" has no Vietnamese cell.
  LocalizationManager manager("Key,EN,VN\nhi,Hello,Xin chào\nhi,Again,Lại\nlist,a<comma> b,x<comma>y\nnum,007,7\nfmt,{0} of {1},{1} / {0}\nonly,English\n");
  int changes = 0;
  // Connected after the constructor has loaded the first language, so the count covers later
  // changes alone.
  manager.ChangeLanguageAction.Connect([&] { ++changes; });
  EXPECT_EQ(manager.GetLocalizedValue("hi"), "Hello");
  EXPECT_EQ(manager.GetLocalizedValue("list"), "a, b");
  // The cell goes through the CSV typing, so "007" loses its zeros even in a text table.
  EXPECT_EQ(manager.GetLocalizedValue("num"), "7");
  EXPECT_EQ(manager.GetLocalizedValue("nope"), "Localized text not found: nope");
  EXPECT_EQ(manager.GetLocalizedValueFormat("fmt", {"3", "10"}), "3 of 10");
  // A placeholder without an argument stays in the text as it is: with one argument, {0} becomes 3
  // and {1} remains.
  EXPECT_EQ(manager.GetLocalizedValueFormat("fmt", {"3"}), "3 of {1}");
  EXPECT_EQ(manager.GetLocalizedValueFormat("nope", {}), "Localized text not found: nope");
  manager.LoadLocalizedText(Language::Vietnamese);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager.GetLocalizedValue("hi"), "Xin chào");
  // Arguments are matched by index, not by position, so a translation may reorder them: "{1} /
  // {0}" with 3 and 10 gives "10 / 3".
  EXPECT_EQ(manager.GetLocalizedValueFormat("fmt", {"3", "10"}), "10 / 3");
  // A missing cell in the chosen language falls back to the English text.
  EXPECT_EQ(manager.GetLocalizedValue("only"), "English");
}

TEST(LocalizationManager, TwoManagersKeepTheirOwnTablesAndLanguagesAndTheFirstRegisteredStays) {
  LogCapture logs;
  LocalizationManager game("Key,EN,VN\nhi,Hello,Xin chào\n"), preview("Key,EN,VN\nhi,Hi there,Chào\n");
  int gameChanges = 0;
  game.ChangeLanguageAction.Connect([&] { ++gameChanges; });
  preview.LoadLocalizedText(Language::Vietnamese);
  EXPECT_EQ(game.GetLocalizedValue("hi"), "Hello");
  EXPECT_EQ(preview.GetLocalizedValue("hi"), "Chào");
  EXPECT_EQ(game.CurrentLanguage(), Language::English);
  EXPECT_EQ(gameChanges, 0);
  // The first registration holds the instance while it lives. The second is refused and does not
  // replace it, so Instance() still gives the first manager.
  SingleInstance<LocalizationManager>::Registration first(game);
  SingleInstance<LocalizationManager>::Registration refused(preview);
  EXPECT_FALSE(refused.Held());
  EXPECT_EQ(&LocalizationManager::Instance(), &game);
}

TEST(LocalizationManager, TheShippedTableHasEveryKeyInBothLanguages) {
  const auto archive = ResourceArchive::Open(SPIDER_BUILD_RESOURCES);
  ASSERT_TRUE(archive);
  const auto text = archive->Read(LocalizationManager::kTablePath);
  ASSERT_TRUE(text);
  LocalizationManager manager(*text);
  const std::vector<std::string> keys{"Btn_close", "Gameplay_move", "Gameplay_score", "Gameplay_time", "How_to_play",
                                      "Profile_GetLevel", "User_Level", "TEXT_ADDITIONAL_MOVES_NOT_SHOWN", "TEXT_DEAL_ANOTHER",
                                      "TEXT_FILL_ALL_EMPTY_CARD", "TEXT_MOVE_CARD_OF", "TEXT_MOVE_CARD_TO_EMPTY_STACK",
                                      "TEXT_NO_ADS_TO_VIEW", "TEXT_PLAY_DAILY_CHALLENGE", "TEXT_STAGE", "TEXT_NO_MORE_MOVE"};
  for (const Language language : {Language::English, Language::Vietnamese}) {
    manager.LoadLocalizedText(language);
    for (const auto& k : keys) {
      // This check can't be left to the next one: an unknown key returns the "not found" text,
      // which is not empty and would pass.
      EXPECT_TRUE(manager.ContainsKeyLocalized(k)) << k;
      EXPECT_FALSE(manager.GetLocalizedValue(k).empty()) << k;
      EXPECT_EQ(manager.GetLocalizedValue(k).find("<comma>"), std::string::npos) << k;
    }
  }
}

TEST(RemoteConfig, BuiltInDefaultsMatchTheShippedDefaultsFile) {
  const auto archive = ResourceArchive::Open(SPIDER_BUILD_RESOURCES);
  ASSERT_TRUE(archive);
  const auto text = archive->Read("RemoteConfig/RemoteConfigDefaults");
  ASSERT_TRUE(text);
  // The conversion to a map of strings throws if a value in the file is a bare number or boolean,
  // so each default has to be written as a JSON string. Comparing whole maps catches a key missing
  // on either side.
  const auto shipped = nlohmann::json::parse(*text).get<std::map<std::string, std::string>>();
  EXPECT_EQ(shipped, RemoteConfig::Defaults());
}

// Holds what outlives a single RemoteConfig: the cache file and the preferences. A test can
// therefore make a second service and config on the same fixture to play the next start of the
// game.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache = std::filesystem::temp_directory_path() / ("spider-remote-" + std::to_string(::getpid()) + ".json");
    // A file left by an earlier process with the same id would otherwise count as a cache.
    std::filesystem::remove(cache);
    http.noProxy = true;
  }
  void TearDown() override {
    server.stopping = true;
    std::filesystem::remove(cache);
  }
  // Frames of one second each until the values are ready. A local server answers well within
  // a second, but a loaded machine may take longer in wall-clock time: each frame lets the
  // transfers under way end before the game's clock moves on, so the frame the values come
  // in does not depend on the machine.
  int RunUntilReady(RemoteConfig& rc, int maxFrames = 20) {
    // Returns the number of one-second frames run, which tests compare with the five-second
    // fallback. Reaching maxFrames does not fail by itself, so callers check isFetchData or the
    // values afterwards.
    int frames = 0;
    for (; frames < maxFrames && !rc.isFetchData; ++frames) {
      test::StepUntil(http, [&] { return http.Running() == 0; });
      delays.Update(1.0);
    }
    return frames;
  }
  void Wire(RemoteConfig& rc) {
    // count() comes first because prefs[k] alone would insert a zero, and a test that checks that
    // no preference was written would then fail.
    rc.getPrefInt = [this](const std::string& k, int32_t d) { return prefs.count(k) ? prefs[k] : d; };
    rc.setPrefInt = [this](const std::string& k, int32_t v) { prefs[k] = v; };
  }

  // Members are destroyed in reverse order, so the HTTP client goes before the server it talks to.
  LocalServer server;
  engine::HttpClient http;
  engine::DelayCalls delays;
  std::filesystem::path cache;
  std::map<std::string, int32_t> prefs;
};

TEST_F(RemoteConfigTest, FetchedValuesAreActivatedCachedAndTheCardBackIsKept) {
  server.server.Get("/values", [this](const httplib::Request&, httplib::Response& res) {
    ++server.hits;
    // Covers three JSON kinds: a string, a number, which is kept as the text "90", and an array,
    // which is dropped so that its key reads as empty.
    res.set_content(R"({"first_theme0_cardback":"3","interstitial_interval":90,"ignored":[1]})", "application/json");
  });
  server.Start();
  RemoteConfigService service(http, server.Url("/values"), cache);
  RemoteConfig rc;
  Wire(rc);
  rc.Start(delays, service);
  // At most two seconds of game time shows that the values came from the fetch and not from the
  // five-second fallback.
  EXPECT_LE(RunUntilReady(rc), 2);
  EXPECT_EQ(rc.first_theme0_cardback, 3);
  EXPECT_EQ(prefs["first_theme0_cardback"], 3);
  EXPECT_EQ(service.GetValue("interstitial_interval"), "90");
  EXPECT_EQ(service.GetValue("first_orientation"), "0");  // default
  EXPECT_EQ(service.GetValue("ignored"), "");

  // The next start within two days uses the cache, and the preference wins.
  prefs["first_theme0_cardback"] = 1;
  // A new service on the same cache file stands for a restart. The hit count staying at 1 proves
  // that the server was not asked again.
  RemoteConfigService again(http, server.Url("/values"), cache);
  RemoteConfig rc2;
  Wire(rc2);
  rc2.Start(delays, again);
  RunUntilReady(rc2);
  EXPECT_EQ(server.hits, 1);
  EXPECT_EQ(rc2.first_theme0_cardback, 1);
  EXPECT_EQ(again.GetValue("interstitial_interval"), "90");
  // After two days the server is asked again.
  again.now = [] { return static_cast<int64_t>(std::time(nullptr)) + 3 * 24 * 3600; };
  bool fetched = false;
  // The first argument is the accepted age of the cache in seconds. The clock now runs three days
  // ahead, 259200 s against the 172800 s allowed, so the cache is too old.
  again.FetchAsync(2 * 24 * 3600, [&](bool ok) { fetched = ok; });
  test::StepUntil(http, [&] { return fetched; });
  EXPECT_TRUE(fetched);
  EXPECT_EQ(server.hits, 2);
}

TEST_F(RemoteConfigTest, WithoutNetworkTheValuesAreReadyAfterFiveSecondsWithDefaults) {
  server.Start();
  // The address points at a port where no answer is expected, not at the running server, so the
  // fetch fails and the fallback has to make the values ready.
  RemoteConfigService service(http, "http://127.0.0.1:1/values", cache);
  RemoteConfig rc;
  Wire(rc);
  rc.Start(delays, service);
  RunUntilReady(rc);
  EXPECT_TRUE(rc.isFetchData);
  for (const auto& [key, value] : RemoteConfig::Defaults()) EXPECT_EQ(service.GetValue(key), value) << key;
  EXPECT_EQ(rc.first_theme0_cardback, 0);
}

TEST_F(RemoteConfigTest, ANonNumericCardBackLeavesItToTheFallback) {
  server.server.Get("/values", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"first_theme0_cardback":"blue"})", "application/json");
  });
  server.Start();
  RemoteConfigService service(http, server.Url("/values"), cache);
  RemoteConfig rc;
  Wire(rc);
  rc.Start(delays, service);
  const int frames = RunUntilReady(rc);
  // Each frame is one second, so five or more frames mean that the fetch itself did not make the
  // values ready, although it brought an answer.
  EXPECT_GE(frames, 5);
  EXPECT_TRUE(rc.isFetchData);
  EXPECT_EQ(rc.first_theme0_cardback, 0);
  // The fallback's 0 is not stored, so a usable value fetched at a later start is not hidden by a
  // saved preference.
  EXPECT_FALSE(prefs.count("first_theme0_cardback"));
}

// A folder, a FIFO, a link to /dev/zero or a huge file at the cache's name: the start goes
// on with the defaults, the thing is kept aside and the fetched values are cached again.
TEST_F(RemoteConfigTest, AnOddEntryAtTheCacheNameIsPutAsideAndTheCacheIsWrittenAgain) {
  server.server.Get("/values", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"interstitial_interval":"90"})", "application/json");
  });
  server.Start();
  const auto folder = std::filesystem::temp_directory_path() / ("spider-remote-odd-" + std::to_string(::getpid()));
  for (const auto& entry : spider::test::OddEntries()) {
    SCOPED_TRACE(entry.name);
    // A fresh folder for each entry keeps the count of kept-aside items at exactly one per pass.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    cache = folder / RemoteConfigService::kCacheFileName;
    entry.make(cache);
    RemoteConfigService service(http, server.Url("/values"), cache);
    // Checked right after construction: the entry is moved away by the constructor, before
    // anything is fetched or activated.
    EXPECT_EQ(spider::test::CountKeptAside(folder, RemoteConfigService::kCacheFileName), 1u);
    RemoteConfig rc;
    Wire(rc);
    rc.Start(delays, service);
    RunUntilReady(rc);
    EXPECT_EQ(service.GetValue("interstitial_interval"), "90");
    // symlink_status does not follow links, so a link still sitting at the cache's name would fail
    // here even if it pointed to a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(cache)));
    // This service has no address and no defaults, so the value can come from nowhere but the
    // cache file just written.
    RemoteConfigService again(http, "", cache);
    again.ActivateAsync(nullptr);
    EXPECT_EQ(again.GetValue("interstitial_interval"), "90");
  }
  std::filesystem::remove_all(folder);
}

// The values are a small object: a large answer is not them, and is not kept in memory.
TEST_F(RemoteConfigTest, AnAnswerOverAQuarterMiBIsRefusedAndTheDefaultsStay) {
  server.server.Get("/values", [](const httplib::Request&, httplib::Response& res) {
    // The answer is valid JSON of a little over 300 << 10 = 307200 bytes, above the limit of
    // 262144, so its size is the reason for the refusal. Its "1" differs from the default "0",
    // which shows whether any of it was taken.
    res.set_content(R"({"first_orientation":"1","padding":")" + std::string(300 << 10, 'x') + "\"}", "application/json");
  });
  server.Start();
  RemoteConfigService service(http, server.Url("/values"), cache);
  service.SetDefaultsAsync(RemoteConfig::Defaults(), nullptr);
  // The optional separates a callback that has not run yet from one that reported failure.
  std::optional<bool> fetched;
  service.FetchAsync(0, [&](bool ok) { fetched = ok; });
  for (int i = 0; i < 2000 && !fetched; ++i) {
    http.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(fetched.has_value());
  EXPECT_FALSE(*fetched);
  // Activating after a refused fetch has nothing new to apply, so the default remains.
  service.ActivateAsync(nullptr);
  EXPECT_EQ(service.GetValue("first_orientation"), "0");
}

TEST_F(RemoteConfigTest, TheEnvironmentOverridesTheAddressAndABadCacheIsIgnored) {
  std::ofstream(cache) << "{broken";
  ::setenv(RemoteConfigService::kUrlEnvironment, "http://127.0.0.1:9/other", 1);
  // The variable is read during construction: it is unset straight afterwards, yet Url() still
  // gives the override. Unsetting it also keeps it from reaching later tests in the same process.
  RemoteConfigService service(http, "http://127.0.0.1:1/values", cache);
  ::unsetenv(RemoteConfigService::kUrlEnvironment);
  EXPECT_EQ(service.Url(), "http://127.0.0.1:9/other");
  EXPECT_EQ(service.GetValue("first_orientation"), "");  // no defaults registered yet
}

}  // namespace
}  // namespace spider::content
