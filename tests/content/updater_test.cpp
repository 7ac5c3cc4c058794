/*
 * Checks where a requested file comes from (a packaged copy, a local copy on disk or a web server)
 * and what is left on disk afterwards. A fixture test first sets up its server route and local
 * file, then builds the resources with Make, starts a load and pumps frames until the request is
 * done. The server's hit count and the text of the local file show whether a download took place.
 * The server is started before Config asks it for its address. The last tests check the path
 * helpers directly, without a server, and the loading of files from a packaged folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/r2_asset_updater.h"
#include "content_fixture.h"

namespace spider::content {
namespace {

using test::ContentTest;
using test::LocalServer;
namespace fs = std::filesystem;

class UpdaterTest : public ContentTest {
 protected:
  void Serve() {
    server.server.Get("/t.txt", [this](const httplib::Request&, httplib::Response& res) {
      ++server.hits;
      res.set_content("fresh", "text/plain");
    });
    server.Start();
  }
  // Without a web path the updater has only the local folder to work with; the tests for missing
  // places rely on that.
  R2_Config Config(bool withWeb = true) {
    R2_Config config;
    config.urlConfig = std::make_shared<R2_URLConfig>();
    config.urlConfig->localPath = "cache";
    if (withWeb) config.urlConfig->webPath = server.Url("/");
    return config;
  }
  // The config names only "cache", so this path also fixes where a relative local path ends up:
  // under the private folder of the test.
  fs::path LocalCopy() const { return folder / "private" / "cache" / "t.txt"; }
  void WriteLocal(const std::string& text, int ageSeconds) {
    fs::create_directories(LocalCopy().parent_path());
    // The stream is a temporary, so the file is closed before its time is set back. Were it still
    // open, the later write would stamp it with the current time and the age would be lost.
    std::ofstream(LocalCopy()) << text;
    fs::last_write_time(LocalCopy(), fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
  }
  std::string ReadLocal() const {
    std::ifstream in(LocalCopy());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Hands out a shared pointer, so a test can still read the updater's status after it has left
  // the loading list. Gives null when no updater in that list works for the asset.
  std::shared_ptr<R2_AssetUpdater> UpdaterOf(const std::shared_ptr<R2_Asset>& a) {
    for (auto& u : resources->loadingList) {
      if (u->asset == a) return u;
    }
    return nullptr;
  }

  LocalServer server;
};

// An age of 600 seconds is old enough to refresh, while the 120 seconds of the next test are not,
// so the limit lies between the two.
TEST_F(UpdaterTest, OldLocalCopyCompletesAtOnceThenRefreshesFromTheWeb) {
  Serve();
  WriteLocal("stale", 600);
  Make(nullptr, Config());
  auto a = resources->Load_WebCache<std::string>("t.txt");
  Pump([&] { return a->isDone(); });
  EXPECT_EQ(a->dataT, "stale");
  // Waits for the new text and for the update list to empty, so that the checks below see a
  // finished refresh and not a half-written file.
  Pump([&] { return ReadLocal() == "fresh" && resources->updateList.empty(); });
  EXPECT_EQ(ReadLocal(), "fresh");
  EXPECT_EQ(server.hits, 1);
  EXPECT_EQ(a->dataT, "stale");  // a background refresh never changes a completed request
}

TEST_F(UpdaterTest, RecentLocalCopyCompletesWithoutDownloading) {
  Serve();
  WriteLocal("recent", 120);
  Make(nullptr, Config());
  auto a = resources->Load_WebCache<std::string>("t.txt");
  Pump([&] { return a->isDone(); });
  // The request is already done here; the extra frames give a download started by mistake the time
  // to show up in the hit count.
  Frames(20);
  EXPECT_EQ(a->dataT, "recent");
  EXPECT_EQ(server.hits, 0);
  EXPECT_TRUE(resources->updateList.empty() && resources->loadingList.empty());
}

TEST_F(UpdaterTest, PackagedCopyServesFirstAndTheWebCopyIsKeptLocally) {
  Serve();
  // The package entry is called "t" while the request asks for "t.txt", so the lookup has to work
  // without the extension.
  ContentPackage package;
  package.Add({"t", PackageAssetKind::Text, test::Bytes("packaged"), ""});
  Make(ResourceArchive::FromPackage(std::move(package)), Config());
  auto a = resources->Load_UpdatableResources<std::string>("t.txt");
  Pump([&] { return a->isDone(); });
  EXPECT_EQ(a->dataT, "packaged");
  Pump([&] { return ReadLocal() == "fresh"; });
  EXPECT_EQ(ReadLocal(), "fresh");
}

TEST_F(UpdaterTest, LocalOnlyRequestWithoutFileFailsAfterTheMissingPlaces) {
  Make(nullptr, Config(false));
  auto a = resources->Load_Local<std::string>("t.txt");
  std::string error;
  a->Set_OnError([&](const std::string& e) { error = e; });
  // The updater must be fetched while it is still in the loading list: one frame is enough for it
  // to appear there, and once the request has failed it could no longer be found.
  Frames(1);
  auto updater = UpdaterOf(a);
  ASSERT_TRUE(updater);
  Pump([&] { return a->isDone(); }, 20);
  EXPECT_TRUE(a->isError());
  EXPECT_EQ(updater->status, 1013);
  EXPECT_NE(error.find(" File not found !"), std::string::npos);
  EXPECT_TRUE(updater->ended);
}

TEST_F(UpdaterTest, WebFirstFallsBackToTheLocalCopyWhenTheServerFails) {
  // Serve is not used here because the route has to answer with an error.
  server.server.Get("/t.txt", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  server.Start();
  WriteLocal("kept", 5);
  Make(nullptr, Config());
  auto a = resources->Load_WebCache<std::string>("t.txt");
  // Set before the first frame is pumped, so the request goes to the web first although the local
  // copy is only five seconds old.
  a->preferLocalContent = false;
  Pump([&] { return a->isDone(); });
  EXPECT_EQ(a->dataT, "kept");
  EXPECT_EQ(ReadLocal(), "kept");  // an error page is never kept
}

TEST_F(UpdaterTest, MissingWebPathIsSaidOnlyOnce) {
  // Two requests run into the same missing address; the log line belongs to the situation and not
  // to each request, hence a count of 1.
  Make(nullptr, Config(false));
  auto a = resources->Load_Web<std::string>("a.txt");
  auto b = resources->Load_Web<std::string>("b.txt");
  Pump([&] { return a->isDone() && b->isDone(); }, 300);
  EXPECT_EQ(logs.Count("no web address set"), 1);
}

TEST(R2AssetUpdaterLocalFile, IdsThatWouldLeaveTheLocalFolderAreRefused) {
  const std::string base = "/tmp/spider-local/";
  // The "://" after the scheme becomes a folder separator, and the characters ?, =, & and % are
  // dropped, which turns "?v=1&x=%20" into "v1x20".
  EXPECT_EQ(R2_AssetUpdater::LocalFileFor(base, "https://example.org/a.png?v=1&x=%20"),
            "/tmp/spider-local/https/example.org/a.pngv1x20");
  EXPECT_EQ(R2_AssetUpdater::LocalFileFor(base, "dir//file"), "/tmp/spider-local/dir/file");
  // "a/../../b" goes one folder down and two up, so it ends outside the base. The explicit length
  // 3 keeps the zero byte inside the string; without it the text would end at "a" and be a valid
  // id.
  for (const std::string& bad : std::vector<std::string>{"../escape", "a/../../b", "/etc/passwd", std::string("a\0b", 3), ""}) {
    EXPECT_FALSE(R2_AssetUpdater::LocalFileFor(base, bad)) << bad;
  }
}

TEST(R2URLConfig, PathsAreValidatedAndTheCustomOnesTakePrecedence) {
  // In the source each backslash is doubled: the input is http:\\host\x with spaces around it. The
  // spaces go, the backslashes turn into slashes and a closing slash is added, while "a/" already
  // has one and stays as it is.
  EXPECT_EQ(R2_URLConfig::ValidateURL("  http:\\\\host\\x "), "http://host/x/");
  EXPECT_EQ(R2_URLConfig::ValidateURL("a/"), "a/");
  R2_CustomURL custom;
  custom.webPath = "http://custom/";
  EXPECT_EQ(custom.GetBasePath(Web), "http://custom/");
  EXPECT_EQ(custom.GetBasePath(Resources), "");
}

}  // namespace
}  // namespace spider::content

namespace spider::content {
namespace {

class PackagedFilesTest : public test::ContentTest {};

TEST_F(PackagedFilesTest, PackagedFolderServesItsFilesAndAnUnsupportedTypeFailsCritically) {
  std::filesystem::create_directories(folder / "packaged" / "sounds");
  std::ofstream(folder / "packaged" / "sounds" / "list.txt") << "click";
  Make();
  auto a = resources->Load_PackagedFiles<std::string>("sounds/list.txt");
  auto b = resources->Load_UpdatablePackagedFiles<R2_Bytes>("sounds/list.txt");
  // There is no conversion from file content to int. The request still has to reach its done
  // state, or the wait below would not end early for the other two.
  auto odd = resources->Load_PackagedFiles<int>("sounds/list.txt");
  Pump([&] { return a->isDone() && b->isDone() && odd->isDone(); }, 300);
  EXPECT_EQ(a->dataT, "click");
  EXPECT_EQ(b->dataT, test::Bytes("click"));
  // rfind with position 0 looks only at the start of the text, so this asks whether the message
  // begins with that phrase.
  EXPECT_EQ(odd->error.rfind("Unsupported load type <", 0), 0u) << odd->error;
}

}  // namespace
}  // namespace spider::content
