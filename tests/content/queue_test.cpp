/*
 * Runs the whole loading system one frame at a time against a server in the same process, a
 * packaged archive and local files. A test calls Make to build the system, asks for assets, and
 * then lets Frames or Pump advance it. Nothing is dispatched before the first frame, so priority,
 * global id, hash and callbacks can still be set on the request that a Load call returned. Server
 * handlers run on other threads, which is why a flag they share with the test is atomic.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/r2_loader.h"
#include "content_fixture.h"

namespace spider::content {
namespace {

using test::ContentTest;
using test::LocalServer;

// Builds an archive in memory from name and text pairs; a request finds an entry by exactly the
// name given here.
std::shared_ptr<ResourceArchive> Archive(std::initializer_list<std::pair<std::string, std::string>> texts) {
  ContentPackage package;
  for (const auto& [name, text] : texts) package.Add({name, PackageAssetKind::Text, {text.begin(), text.end()}, ""});
  return ResourceArchive::FromPackage(std::move(package));
}

class QueueTest : public ContentTest {};

// Seven requests get priorities 0 to 6. One frame starts the five highest, 2 to 6, and leaves 0
// and 1 queued.
TEST_F(QueueTest, FiveLoadersRunAtOnceHighestPriorityFirst) {
  LocalServer server;
  std::atomic<bool> release{false};
  // The handler holds its answer until release is set, so no slot frees up before the counts are
  // checked. The stopping flag lets it leave when the test ends early.
  server.server.Get(R"(/a/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    while (!release && !server.stopping) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    res.set_content("v" + std::string(req.matches[1]), "text/plain");
  });
  server.Start();
  Make();
  std::vector<std::shared_ptr<R2_AssetT<std::string>>> requests;
  for (int i = 0; i < 7; ++i) {
    auto r = resources->Load_Web<std::string>(server.Url("/a/" + std::to_string(i)));
    r->rawPriority = i;
    requests.push_back(r);
  }
  Frames(1);
  ASSERT_EQ(resources->loadingList.size(), 5u);
  EXPECT_EQ(resources->queue.size(), 2u);
  for (int i = 2; i < 7; ++i) EXPECT_TRUE(requests[i]->validated) << i;
  EXPECT_FALSE(requests[0]->validated || requests[1]->validated);
  release = true;
  Pump([&] {
    return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); });
  });
  for (int i = 0; i < 7; ++i) EXPECT_EQ(requests[i]->dataT, "v" + std::to_string(i));
}

// Two requests with one global id cause a single download: one loads, the other waits and receives
// the same data in the same frame.
TEST_F(QueueTest, RequestsSharingAGlobalIdLoadOnceAndCompleteTogether) {
  LocalServer server;
  server.server.Get("/shared", [&](const httplib::Request&, httplib::Response& res) {
    ++server.hits;
    res.set_content("same", "text/plain");
  });
  server.Start();
  Make();
  auto a = resources->Load_Web<std::string>(server.Url("/shared"));
  auto b = resources->Load_Web<std::string>(server.Url("/shared"));
  a->globalId = b->globalId = "logo";
  uint64_t frameA = 0, frameB = 0, frame = 0;
  a->Set_OnComplete([&](const std::string&) { frameA = frame; });
  b->Set_OnComplete([&](const std::string&) { frameB = frame; });
  // The condition also serves as the frame counter that the two callbacks read.
  Pump([&] {
    ++frame;
    return a->isDone() && b->isDone();
  });
  EXPECT_EQ(server.hits, 1);
  EXPECT_EQ(a->dataT, "same");
  EXPECT_EQ(b->dataT, "same");
  EXPECT_EQ(frameA, frameB);
  EXPECT_EQ(resources->GetAsset("logo"), resources->GetAsset("logo"));
  EXPECT_EQ(resources->GetLoadedData<std::string>("logo"), "same");

  // Later requests under the id are served from the registered one.
  auto c = resources->Load_Web<std::string>(server.Url("/shared"));
  // The asset is already registered and complete, so one frame is enough and the server sees no
  // second hit.
  c->globalId = "logo";
  Frames(1);
  EXPECT_EQ(c->dataT, "same");
  EXPECT_EQ(server.hits, 1);
  // The id is held by a string request, so asking for bytes under it is invalid. The check is
  // called directly and nothing is fetched from this address.
  auto d = resources->Load_Web<R2_Bytes>(server.Url("/other"));
  d->globalId = "logo";
  EXPECT_EQ(resources->CheckGlobalId(*d), R2_GlobalId::Invalid);
  EXPECT_EQ(logs.Count("Duplicated globalId <logo>"), 1);
}

// A waiter has no load of its own, so it has to be failed along with the request it waits for, or
// it would stay pending.
TEST_F(QueueTest, WaitersOfAFailedGlobalIdFailWithIt) {
  Make();
  auto a = resources->Load_Local<std::string>("missing.txt");
  auto b = resources->Load_Local<std::string>("missing.txt");
  a->globalId = b->globalId = "m";
  Pump([&] { return a->isDone() && b->isDone(); }, 50);
  EXPECT_TRUE(a->isError());
  EXPECT_TRUE(b->isError());
}

TEST_F(QueueTest, PackagedResourcesAreLookedUpWithoutExtensionAndBackslashesTurnToSlashes) {
  Make(Archive({{"ui/logo", "LOGO"}}));
  auto a = resources->Load_Resources<std::string>("ui/logo.png");
  auto b = resources->Load_Resources<R2_Bytes>("ui\\logo");
  // Backslashes are turned when the request is made, before any frame has run.
  EXPECT_EQ(b->assetId, "ui/logo");
  auto missing = resources->Load_Resources<std::string>("ui/none");
  Pump([&] { return a->isDone() && b->isDone() && missing->isDone(); }, 20);
  EXPECT_EQ(a->dataT, "LOGO");
  EXPECT_EQ(b->dataT, test::Bytes("LOGO"));
  EXPECT_EQ(missing->error, "Resource <ui/none> does not exist or not of requested type <TextAsset>");
  // This dot belongs to a folder name, not to an extension, so nothing is cut off.
  EXPECT_EQ(R2_ResourcesLoader::ResourceName("a.b/c"), "a.b/c");
}

// An empty id gives a null pointer, so the result of a Load call has to be checked before it is
// used. A second system next to a living one counts as destroyed, leaves Api on the first and also
// answers null. The zeros at the end show that no request slipped into the queue.
TEST_F(QueueTest, EmptyIdsMakeNoRequestAndASecondSystemStaysInert) {
  Make();
  EXPECT_EQ(resources->Load_Resources<std::string>(""), nullptr);
  EXPECT_EQ(logs.Count("id to load should not be null or empty !"), 1);
  Resources2 second;
  EXPECT_TRUE(second.Destroyed());
  EXPECT_EQ(Resources2::Api(), resources.get());
  EXPECT_EQ(second.Load_Resources<std::string>("x"), nullptr);
  EXPECT_EQ(resources->getDebugListString(), "pending: 0  queue: 0  updateList: 0");
}

TEST_F(QueueTest, LocalCopiesOfWebAddressesLiveUnderHttpFolders) {
  // The scheme becomes a folder below the given root, while a file address is already a full path
  // and ignores the root.
  EXPECT_EQ(R2_FileIOLoader::LocalPath("https://example.org/a/b.png", "/data/"), "/data/https/example.org/a/b.png");
  EXPECT_EQ(R2_FileIOLoader::LocalPath("file:///tmp/x", "/data/"), "/tmp/x");
  std::filesystem::create_directories(folder / "local" / "https" / "example.org");
  std::ofstream(folder / "local" / "https" / "example.org" / "t.txt") << "cached";
  Make();
  auto a = resources->Load_Local<std::string>("https://example.org/t.txt");
  // The folder is overridden for this request alone, and like the roots above it ends in a slash.
  a->customURL = std::make_shared<R2_CustomURL>();
  a->customURL->localPath = (folder / "local").string() + "/";
  Pump([&] { return a->isDone(); }, 20);
  EXPECT_EQ(a->dataT, "cached");
  EXPECT_GT(a->lastModification, 0);
}

}  // namespace
}  // namespace spider::content

namespace spider::content {
namespace {

class VersionedWebTest : public test::ContentTest {};

// Each run builds a new system, so the second can only get its data from what the first left in
// storage. Two runs therefore make one hit, and hash {1, 3} in place of {1, 2} makes the second.
TEST_F(VersionedWebTest, DownloadsWithAVersionHashAreKeptAndNotFetchedAgain) {
  test::LocalServer server;
  server.server.Get("/pic", [&](const httplib::Request&, httplib::Response& res) {
    ++server.hits;
    res.set_content("v1", "text/plain");
  });
  server.Start();
  for (int run = 0; run < 2; ++run) {
    Make();
    auto a = resources->Load_Web<std::string>(server.Url("/pic"));
    a->hash128 = Hash128{1, 2};
    Pump([&] { return a->isDone(); });
    EXPECT_EQ(a->dataT, "v1") << run;
    resources.reset();
  }
  EXPECT_EQ(server.hits, 1);
  Make();
  auto other = resources->Load_Web<std::string>(server.Url("/pic"));
  other->hash128 = Hash128{1, 3};  // a new version is downloaded
  Pump([&] { return other->isDone(); });
  EXPECT_EQ(server.hits, 2);
}

}  // namespace
}  // namespace spider::content
