/*
 * Runs the package loader end to end: packages are built into a server folder, served over local
 * HTTP, and requested through Resources2 while the test pumps frames. A request first needs its
 * group's manifest, which gives the hash of each package; the package then comes from the cache,
 * the packaged copies or the server. The fixture counts requests for each file, so a test can tell
 * which source was used. Published files must be in place before the frames that fetch them.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "content/lzma_codec.h"
#include "content/package_builder.h"
#include "content/r2_asset_bundle.h"
#include "content_fixture.h"
#include "engine/sprite_sheet.h"
#include "engine/texture_cache.h"

namespace spider::content {
namespace {

using test::Bytes;
using test::ContentTest;
using test::LocalServer;
namespace fs = std::filesystem;
using PackagePtr = std::shared_ptr<ContentPackage>;

// A content server on 127.0.0.1 serving the files the packer wrote, with files that can be
// made to stall or to drop the connection half-way.
class BundleTest : public ContentTest {
 protected:
  // The route is registered before the server starts. It counts each request, then stalls, answers
  // 404, breaks off or sends the file, depending on the path.
  void SetUp() override {
    ContentTest::SetUp();
    server.server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string path = req.matches[1];
      {
        // Requests are handled on the server's threads while the test reads the counts. The lock
        // ends with this block, so a stalled request does not hold it and block Hits.
        std::lock_guard lock(mutex);
        ++hits[path];
      }
      // A stalled request never gets an answer; it only waits until the fixture shuts the server
      // down.
      if (stall.count(path)) {
        while (!server.stopping) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      std::ifstream in(folder / "server" / path, std::ios::binary);
      if (!in) {
        res.status = 404;
        return;
      }
      // The body is shared because the content provider runs after this handler has returned.
      auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (drop.count(path)) {
        // The full length is announced but at most ten bytes are sent, so the client sees a
        // transfer cut short and not a small file.
        res.set_content_provider(body->size(), "application/octet-stream", [body](size_t, size_t, httplib::DataSink& sink) {
          sink.write(body->data(), std::min<size_t>(10, body->size()));
          return false;  // the connection goes down mid-transfer
        });
        return;
      }
      res.set_content(*body, "application/octet-stream");
    });
    server.Start();
  }
  void TearDown() override {
    // Stalled handlers leave their loop only when this is set, so it comes before the rest of the
    // teardown.
    server.stopping = true;
    ContentTest::TearDown();
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex);
    // A path that was never requested is added here with a count of 0.
    return hits[path];
  }
  static ContentPackage TextPackage(std::initializer_list<std::pair<std::string, std::string>> texts) {
    ContentPackage p;
    for (const auto& [name, text] : texts) p.Add({name, PackageAssetKind::Text, Bytes(text), ""});
    return p;
  }
  // Writes the packages and the group's manifest to the server folder, and on request the copies
  // for a packaged archive as well. The returned manifest lets a test look up a package's hash.
  PackageManifest Publish(std::vector<PackageBuilder::PackageSource> sources, const std::string& group = "themes",
                          bool packagedCopies = false) {
    PackageBuilder::ServerLayout layout;
    layout.serverFolder = folder / "server";
    layout.group = group;
    if (packagedCopies) layout.packagedFolder = folder / "packaged-content";
    std::string error;
    auto manifest = PackageBuilder::BuildServer(sources, layout, &error);
    EXPECT_EQ(error, "");
    return manifest;
  }
  // Publish must have run with packagedCopies set, or the folder read here does not exist.
  std::shared_ptr<ResourceArchive> PackagedArchive() {
    ContentPackage archive;
    std::string error;
    EXPECT_TRUE(PackageBuilder::AddFolder(archive, folder / "packaged-content", &error)) << error;
    return ResourceArchive::FromPackage(std::move(archive));
  }
  // The manifest's time-out is wall-clock, so only the test of the time-out itself (on a
  // clock of its own) keeps the game's; the others must not fail when a loaded machine makes
  // the local server slow to answer.
  Resources2& Start(std::shared_ptr<ResourceArchive> archive = nullptr, double manifestTimeOut = 120) {
    R2_Config config;
    config.urlConfig = std::make_shared<R2_URLConfig>();
    config.urlConfig->assetBundlePath = server.Url("/");
    config.manifestLimits.totalSeconds = manifestTimeOut;
    // The stall limit is raised along with the total one, since otherwise it would run out first;
    // a longer default is kept.
    config.manifestLimits.stallSeconds = std::max(config.manifestLimits.stallSeconds, manifestTimeOut);
    return Make(std::move(archive), config);
  }
  std::string ServerFile(const std::string& name) const { return "unc/Linux/" + name + ".z"; }

  LocalServer server;
  std::mutex mutex;
  std::map<std::string, int> hits;
  std::set<std::string> stall, drop;
};

TEST_F(BundleTest, ManifestAddressOfTheEmptyGroupIsThePlatformsWithARandomSuffix) {
  Make();
  const std::string base = "http://127.0.0.1:1/";
  auto manifest = R2_AssetBundleManifest::Get(base, "", true);
  const std::string prefix = base + "unc/Linux/Linux.z?rnd=";
  // rfind with position 0 matches only at the start, so this checks a prefix; what follows it is
  // the random number.
  ASSERT_EQ(manifest->url.rfind(prefix, 0), 0u) << manifest->url;
  const int r = std::stoi(manifest->url.substr(prefix.size()));
  EXPECT_TRUE(r >= 0 && r < 100000);
  // The last argument says whether a missing manifest may be created. With false this is a pure
  // lookup, and it finds the same object.
  EXPECT_EQ(R2_AssetBundleManifest::Get(base, "", false), manifest);
  EXPECT_EQ(R2_AssetBundleManifest::RegistryKey(""), "$r3_ab_ng");
  EXPECT_EQ(R2_AssetBundle::GetBundleURL("http://h/", "bg/bg3", "?h=ab"), "http://h/unc/Linux/bg/bg3.z?h=ab");
}

// The part before the colon is the group, trimmed of spaces, and bars separate package, asset and
// sub-asset. Without a colon the group is empty, and parts left out stay empty.
TEST_F(BundleTest, IdFormsSplitIntoGroupPackageAssetAndSubAsset) {
  struct Case {
    std::string id, group, bundle, asset, sub;
  };
  for (const Case& c : std::vector<Case>{{"bg/bg3", "", "bg/bg3", "", ""},
                                         {" themes :card/2|face|f3", "themes", "card/2", "face", "f3"},
                                         {"card/2|face", "", "card/2", "face", ""}}) {
    std::string g, b, a, s;
    EXPECT_TRUE(R2_AssetBundleLoader::ParseId(c.id, &g, &b, &a, &s)) << c.id;
    EXPECT_EQ(std::tie(g, b, a, s), std::tie(c.group, c.bundle, c.asset, c.sub)) << c.id;
  }
  std::string g, b, a, s;
  // A package name is required: an id with only a group and an asset is refused.
  EXPECT_FALSE(R2_AssetBundleLoader::ParseId("themes:|x", &g, &b, &a, &s));
}

TEST_F(BundleTest, PackageRequestedTwiceIsDownloadedOnceAndCachedForTheNextRun) {
  Publish({{"bg/bg3", TextPackage({{"notes", "hello"}}), {}}});
  Start();
  // Two requests for the package and one for a text inside it are made before any frame runs, so
  // all three have to share one download.
  auto a = resources->Load_AssetBundle<PackagePtr>("themes:bg/bg3");
  auto b = resources->Load_AssetBundle<PackagePtr>("themes:bg/bg3");
  auto text = resources->Load_AssetBundle<std::string>("themes:bg/bg3|notes");
  Pump([&] { return a->isDone() && b->isDone() && text->isDone(); });
  ASSERT_TRUE(a->isComplete()) << a->error;
  // Both requests hold the same package object, not two equal copies.
  EXPECT_EQ(a->dataT, b->dataT);
  EXPECT_EQ(text->dataT, "hello");
  EXPECT_EQ(Hits(ServerFile("bg/bg3")), 1);
  const auto hash = R2_AssetBundleManifest::Get("", "themes", false)->GetHash128("bg/bg3");
  ASSERT_TRUE(hash);
  EXPECT_TRUE(R2_AssetBundle::HasCache(*hash));
  // The download goes through a .temp file beside the cache file, and none may be left over once
  // the package is complete.
  EXPECT_FALSE(fs::exists(R2_AssetBundle::GetBundleCachePath(*hash) + ".temp"));

  // The next run opens it from the cache, ahead of uncached requests.
  resources.reset();
  Start();
  auto again = resources->Load_AssetBundle<std::string>("themes:bg/bg3|notes");
  Pump([&] { return again->isDone(); });
  EXPECT_EQ(again->dataT, "hello");
  EXPECT_EQ(Hits(ServerFile("bg/bg3")), 1);
  EXPECT_EQ(again->priority(), 1000);

  // A damaged cache file is downloaded again.
  resources.reset();
  // The file keeps its hash name but no longer its contents, so the loader has to check the bytes
  // and not just that the file exists. The second hit below is the repeated download.
  std::ofstream(R2_AssetBundle::GetBundleCachePath(*hash), std::ios::binary) << "damaged";
  Start();
  auto repaired = resources->Load_AssetBundle<std::string>("themes:bg/bg3|notes");
  Pump([&] { return repaired->isDone(); });
  EXPECT_EQ(repaired->dataT, "hello") << repaired->error;
  EXPECT_EQ(Hits(ServerFile("bg/bg3")), 2);
  EXPECT_EQ(logs.Count("Cached copy of bg/bg3 does not match its hash"), 1);
}

TEST_F(BundleTest, SubAssetOfASpriteSheetIsFoundAmongThePackagesAssets) {
  ASSERT_EQ(SDL_Init(0), 0);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  // A software renderer drawing on a plain surface lets textures be made without a window.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(renderer);
  auto cache = std::make_unique<engine::TextureCache>(renderer);
  textures = cache.get();
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
  const std::string png = (folder / "face.png").string();
  ASSERT_EQ(IMG_SavePNG(picture, png.c_str()), 0);
  SDL_FreeSurface(picture);
  std::ifstream in(png, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  ContentPackage card;
  // Each line of the sheet's description gives a frame's name, x, y, width and height. The picture
  // is 4 by 2, so f2 is its left half and f3 its right half, from x 2.
  card.Add({"face", PackageAssetKind::SpriteSheet, bytes, "f2 0 0 2 2\nf3 2 0 2 2\n"});
  // The package card/2 depends on common, which must therefore be fetched as well, though no
  // request names it.
  Publish({{"card/2", std::move(card), {"common"}}, {"common", TextPackage({{"x", "y"}}), {}}});
  Start();
  auto sprite = resources->Load_AssetBundle<engine::Sprite>("themes:card/2|face|f3");
  auto sheet = resources->Load_AssetBundle<std::shared_ptr<engine::SpriteSheet>>("themes:card/2|face");
  bool sawDependency = false;
  // The dependency stage may pass between two pumps, so it is recorded from the progress callback,
  // and once seen it stays seen.
  sprite->onProgress.Add([&](float) { sawDependency |= sprite->status() == R2_ProcessStatus::Dependency; });
  Pump([&] { return sprite->isDone() && sheet->isDone(); });
  ASSERT_TRUE(sprite->isComplete()) << sprite->error;
  EXPECT_EQ(sprite->dataT.rect.x, 2);
  EXPECT_EQ(sprite->dataT.rect.w, 2);
  ASSERT_TRUE(sheet->isComplete()) << sheet->error;
  EXPECT_EQ(sheet->dataT->FrameCount(), 2u);
  EXPECT_EQ(Hits(ServerFile("common")), 1);
  EXPECT_TRUE(sawDependency);

  // A frame missing from a sheet that did load is an error naming the asset, not an empty sprite.
  auto wrong = resources->Load_AssetBundle<engine::Sprite>("themes:card/2|face|f9");
  Pump([&] { return wrong->isDone(); });
  EXPECT_NE(wrong->error.find("Error loading asset <face>"), std::string::npos) << wrong->error;
  // The order matters: the resources use the cache, the cache's textures belong to the renderer,
  // and the renderer draws on the surface.
  resources.reset();
  cache.reset();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

TEST_F(BundleTest, StalledManifestFallsBackToThePackagedCopiesAfterItsTimeOut) {
  Publish({{"bg/bg3", TextPackage({{"notes", "packaged"}}), {}}}, "themes", true);
  stall.insert(ServerFile("themes"));
  double now = 100;
  // The loader's clock reads this variable, so no time passes for it until the test moves it on.
  R2_Clock::SetSource([&] { return now; });
  // The default time-out is passed on purpose, in place of the long one that Start gives the other
  // tests.
  Start(PackagedArchive(), R2_Config{}.manifestLimits.totalSeconds);
  auto a = resources->Load_AssetBundle<std::string>("themes:bg/bg3|notes");
  // Ten frames on a clock that stands still must not end the wait; only the 3.01 seconds added
  // below do.
  Frames(10);
  EXPECT_FALSE(a->isDone());
  now += 3.01;
  Pump([&] { return a->isDone(); });
  EXPECT_EQ(a->dataT, "packaged") << a->error;
  EXPECT_EQ(logs.Count("no manifest from the server"), 1);
  EXPECT_EQ(Hits(ServerFile("bg/bg3")), 0);  // the packaged copy came first
}

TEST_F(BundleTest, StalePackagedCopyGivesWayToTheServer) {
  const auto manifest = Publish({{"bg/bg3", TextPackage({{"notes", "server"}}), {}}});
  ContentPackage archive;
  // The entry has the name of the current hash but other bytes. The loader must compare the
  // contents, reject the copy and go on to the server.
  archive.Add({"ab/" + manifest.GetHash128("bg/bg3")->ToHex(), PackageAssetKind::Bytes, Bytes("an older build"), ""});
  Start(ResourceArchive::FromPackage(std::move(archive)));
  auto a = resources->Load_AssetBundle<std::string>("themes:bg/bg3|notes");
  Pump([&] { return a->isDone(); });
  EXPECT_EQ(a->dataT, "server") << a->error;
  EXPECT_EQ(Hits(ServerFile("bg/bg3")), 1);
}

TEST_F(BundleTest, RequestsFailClearlyWhenNoManifestCanBeHad) {
  // Nothing has been published, so the server answers 404 for the manifest, and there is no
  // packaged archive to fall back on.
  Start();
  auto a = resources->Load_AssetBundle<std::string>("themes:bg/bg3|notes");
  Pump([&] { return a->isDone(); });
  ASSERT_TRUE(a->isError());
  EXPECT_EQ(a->error.rfind("Load Manifest error <", 0), 0u) << a->error;
  EXPECT_EQ(logs.Count("ManifestError : "), 1);
  // Forgotten, so a later request asks again.
  EXPECT_EQ(R2_AssetBundleManifest::Get("", "themes", false), nullptr);
  auto unknown = resources->Load_AssetBundle<std::string>("themes:none");
  // Now a manifest can be had, so the failure is a different one: the group is known but has no
  // such package.
  Publish({{"bg/bg3", TextPackage({{"notes", "n"}}), {}}});
  Pump([&] { return unknown->isDone(); });
  EXPECT_EQ(unknown->error, "Bundle does not exist: themes:none");
}

TEST_F(BundleTest, DamagedPackagesEndInErrorAndALaterRequestTriesAgain) {
  // All six are published whole, so the manifest holds the hashes of the good files; the damage is
  // done afterwards, behind its back.
  Publish({{"ok", TextPackage({{"n", "1"}}), {}},
           {"wronghash", TextPackage({{"n", "2"}}), {}},
           {"garbage", TextPackage({{"n", "3"}}), {}},
           {"truncated", TextPackage({{"n", "4"}}), {}},
           {"dropped", TextPackage({{"n", "5"}}), {}},
           {"empty", TextPackage({{"n", "6"}}), {}}});
  const fs::path dir = folder / "server" / "unc" / "Linux";
  {
    // This is a properly compressed package with other contents, so it unpacks without trouble and
    // only the hash can give it away.
    auto other = PackageBuilder::ServerBytes(TextPackage({{"n", "changed"}}).Serialize(), "wronghash");
    std::ofstream(dir / "wronghash.z", std::ios::binary).write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(other.size()));
    std::ofstream(dir / "garbage.z", std::ios::binary) << "this is not LZMA at all, not even close";
    const auto size = fs::file_size(dir / "truncated.z");
    // Half the file is a complete transfer of an incomplete stream, unlike the dropped package,
    // where the connection itself fails.
    fs::resize_file(dir / "truncated.z", size / 2);
    const auto empty = LzmaCodec::Compress({});  // a valid stream of nothing
    std::ofstream(dir / "empty.z", std::ios::binary).write(reinterpret_cast<const char*>(empty.data()), static_cast<std::streamsize>(empty.size()));
  }
  drop.insert(ServerFile("dropped"));
  Start();
  std::map<std::string, std::shared_ptr<R2_AssetT<std::string>>> requests;
  for (const char* name : {"ok", "wronghash", "garbage", "truncated", "dropped", "empty"}) {
    requests[name] = resources->Load_AssetBundle<std::string>(std::string("themes:") + name + "|n");
  }
  Pump([&] {
    return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r.second->isDone(); });
  });
  // The sound package must load although the five beside it fail.
  EXPECT_EQ(requests["ok"]->dataT, "1");
  for (const char* name : {"wronghash", "garbage", "truncated", "dropped", "empty"}) {
    EXPECT_TRUE(requests[name]->isError()) << name;
    EXPECT_NE(requests[name]->error.find("Load Bundle error <"), std::string::npos) << name << ": " << requests[name]->error;
  }
  // The messages tell the failures apart: one package unpacked to the wrong contents, the other
  // never unpacked at all.
  EXPECT_NE(requests["wronghash"]->error.find("does not match its hash"), std::string::npos);
  EXPECT_NE(requests["garbage"]->error.find("Decompressed file not found"), std::string::npos);
  EXPECT_EQ(logs.Count("Bundle error:: dropped:"), 1);
  EXPECT_EQ(logs.Count("LoadFromBytes error - bytes is null or empty!"), 1);

  auto retry = resources->Load_AssetBundle<std::string>("themes:dropped|n");
  // The server is put right before the frames that carry the retry. The failed package must not be
  // remembered as failed, so the file is asked for a second time.
  drop.clear();
  Pump([&] { return retry->isDone(); });
  EXPECT_EQ(retry->dataT, "5") << retry->error;
  EXPECT_EQ(Hits(ServerFile("dropped")), 2);
}

// A package stopped while it downloads or while it is unpacked keeps nothing on disk, and the
// manifest forgets it, so the next request starts afresh.
TEST_F(BundleTest, ACancelledPackageKeepsNothingAndTheNextRequestStartsAfresh) {
  // About 1 MB: unpacking takes many frames at 64 KiB a frame.
  std::string big(1 << 20, 'x');
  // Every seventh byte becomes a letter, 'a' at 0, 'j' at 7, 's' at 14, so the text is not one
  // long run of x. At 64 KiB a frame its 1 MiB takes about 16 frames to unpack.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + (i * 31) % 26);
  Publish({{"held", TextPackage({{"n", "1"}}), {}}, {"big", TextPackage({{"n", big}}), {}}});
  stall.insert(ServerFile("held"));
  Start();
  auto manifest = R2_AssetBundleManifest::Get(server.Url("/"), "themes", true);
  // The packages are taken straight from the manifest here, because Cancel is called on the
  // package and not on a request for it.
  Pump([&] { return manifest->ended; });
  ASSERT_TRUE(manifest->dataT);

  for (const char* name : {"held", "big"}) {
    SCOPED_TRACE(name);
    auto bundle = manifest->LoadBundle(name);
    ASSERT_TRUE(bundle);
    const std::string cache = R2_AssetBundle::GetBundleCachePath(bundle->hash);
    // Each package is stopped in another phase: held once the server has its request, big once all
    // bytes are in. The total must be above 0, since before the transfer begins both counts could
    // be 0 and equal.
    if (std::string(name) == "held")
      Pump([&] { return bundle->Downloading() && Hits(ServerFile(name)) > 0; });
    else  // every byte in, the unpacking under way
      Pump([&] { return bundle->ended || (bundle->BytesTotal() > 0 && bundle->BytesReceived() == bundle->BytesTotal()); });
    // A package that had already ended would make the cancel below prove nothing.
    ASSERT_FALSE(bundle->ended) << bundle->error;
    ASSERT_TRUE(bundle->Downloading());
    // Cancelling takes effect within the call: the package has ended with its own error, and the
    // manifest no longer lists it.
    bundle->Cancel();
    EXPECT_TRUE(bundle->ended);
    EXPECT_EQ(bundle->error, "cancelled");
    EXPECT_EQ(manifest->GetBundle(name), nullptr);
    Frames(5);  // the cancelled transfer reports back: nothing of it is written
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_FALSE(fs::exists(cache + ".temp"));
    auto again = manifest->LoadBundle(name);
    ASSERT_TRUE(again);
    // The new request must get a new object, not the cancelled one.
    EXPECT_NE(again, bundle);
    // Only big can be loaded to the end; the server still stalls on held.
    if (std::string(name) == "big") {
      Pump([&] { return again->ended; });
      EXPECT_TRUE(again->dataT) << again->error;
      EXPECT_TRUE(fs::exists(cache));
    }
  }
}

// Clean-up goes by three things together: a name that is a hash, the .c ending, and a hash the
// manifest does not list. Of the six files only one meets all three.
TEST_F(BundleTest, ManifestLoadDeletesOnlyStaleHashNamedCacheFiles) {
  const auto manifest = Publish({{"bg/bg3", TextPackage({{"n", "1"}}), {}}});
  const std::string current = manifest.GetHash128("bg/bg3")->ToHex();
  const std::string stale = Hash128{7, 7}.ToHex();
  const fs::path priv = folder / "private";
  for (const std::string& name : {stale + ".c", current + ".c", std::string("themes.c"), std::string("notes.txt"),
                                  std::string("zz.c"), stale + ".txt"}) {
    // The contents do not matter: even the current package's file holds just an x and is kept,
    // because loading the manifest judges files by name.
    std::ofstream(priv / name) << "x";
  }
  Start();
  // Logging is switched on only while the manifest loads, so that the deletion line can be
  // counted. The flag belongs to the class and would otherwise carry over into later tests.
  Resources2::LOG_ENABLE = true;
  auto m = R2_AssetBundleManifest::Get(server.Url("/"), "themes", true);
  Pump([&] { return m->ended; });
  Resources2::LOG_ENABLE = false;
  ASSERT_TRUE(m->dataT);
  EXPECT_FALSE(fs::exists(priv / (stale + ".c")));
  for (const std::string& kept : {current + ".c", std::string("themes.c"), std::string("notes.txt"), std::string("zz.c"), stale + ".txt"}) {
    EXPECT_TRUE(fs::exists(priv / kept)) << kept;
  }
  EXPECT_EQ(logs.Count("Deleting invalid cache : "), 1);
}

}  // namespace
}  // namespace spider::content
