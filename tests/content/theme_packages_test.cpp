// The theme packages the build made from the drawn art: every picture the theme table names
// is in its package, sheets have their frames, every theme downloads from a local server,
// the packaged mode and the built-in theme need no server, and broken packages change nothing.
// Face sets and tables also carry their small copies at half the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "content/lzma_codec.h"
#include "content/r2_asset_bundle.h"
#include "content/resource_archive.h"
#include "content/theme_archive.h"
#include "content/theme_config.h"
#include "content/theme_names.h"
#include "engine/data_folders.h"
#include "theme_fixture.h"

namespace spider::content {
namespace {

namespace fs = std::filesystem;
using engine::Sprite;

// Runs against the real output of the build instead of made-up files: the server folder, the
// packaged store, and the theme table read from that store. The expected counts come from the
// table, so a theme added there is checked too.
class ThemePackagesTest : public test::ThemeTest {
 protected:
  void SetUp() override {
    ThemeTest::SetUp();
    // Replaces the empty folder the base class chose. The server is already running by now, but
    // its handler looks the folder up on each request, so this takes effect for every request that
    // follows.
    serverRoot = SPIDER_CONTENT_SERVER;
    std::string error;
    // Joins the resource archive and the theme archive into one store, from which both the table
    // and the packaged pictures are read.
    store = ThemeArchive::OpenPackagedStore(SPIDER_BUILD_RESOURCES, SPIDER_THEME_ARCHIVE, &error);
    ASSERT_TRUE(store) << error;
    const auto text = store->Read(ThemeConfig::kTablePath);
    ASSERT_TRUE(text);
    auto parsed = ThemeConfig::Parse(*text, &error);
    ASSERT_TRUE(parsed) << error;
    table = std::move(*parsed);
  }
  // A package as the server has it, unscrambled and opened.
  ContentPackage ServerPackage(const std::string& name) {
    const auto bytes = engine::DataFolders::ReadFile(serverRoot / ServerFile(name));
    EXPECT_TRUE(bytes) << name;
    // If the file is missing, an empty input goes in, so the decompression fails with a message
    // instead of an empty optional being read.
    auto plain = LzmaCodec::Decompress(bytes ? *bytes : std::vector<uint8_t>{});
    EXPECT_TRUE(plain) << name;
    if (!plain) return {};
    // The bundle name is the key, so it must be the same name the package was built under, such as
    // "bg/bg3".
    R2_Crypt(*plain, name);
    auto package = ContentPackage::Parse(*plain);
    EXPECT_TRUE(package) << name;
    // After a failure the caller gets a package without entries, and its own check on the entry
    // count then stops the test.
    return package ? *package : ContentPackage{};
  }
  std::shared_ptr<engine::SpriteSheet> Sheet(const PackageEntry* entry) {
    // Takes a null entry so that a lookup can be passed in directly. Null comes back if the entry
    // is missing, isn't a sheet, doesn't decode, or has a frame list that doesn't parse, so
    // callers need one check for all of these.
    if (!entry || entry->kind != PackageAssetKind::SpriteSheet) return nullptr;
    auto sheet = std::make_shared<engine::SpriteSheet>(textures->Decode(entry->data));
    return sheet->GetTexture() && sheet->ParseFrames(entry->frames) ? sheet : nullptr;
  }
  int Themes() const { return static_cast<int>(table.ThemeItems.size()); }
  int FaceSets() const { return static_cast<int>(table.PriceFCardConfig.size()); }
  int Backs() const { return static_cast<int>(table.PriceBCardConfig.size()); }

  // Asks for every picture the table names and pumps until all have answered.
  std::map<std::string, Sprite> AskForEverything(LoadAssetBundles& b) {
    // Keyed by kind and number, so a picture answered twice counts once and the size tells when
    // all have arrived.
    std::map<std::string, Sprite> got;
    for (int i = 0; i < Themes(); ++i) b.GetBackground(i, [&got, i](const Sprite& s) { got["bg" + std::to_string(i)] = s; });
    for (int i = 0; i < FaceSets(); ++i) {
      // Each face set is asked for twice, for face 51 and for its pile picture, which is why the
      // total counts the face sets double.
      b.GetFontCard(i, 51, [&got, i](const Sprite& s) { got["face" + std::to_string(i)] = s; });
      b.GetFontCard(i, LoadAssetBundles::kPileMarker, [&got, i](const Sprite& s) { got["pile" + std::to_string(i)] = s; });
    }
    for (int i = 0; i < Backs(); ++i) b.GetBackCard(i, [&got, i](const Sprite& s) { got["back" + std::to_string(i)] = s; });
    const size_t all = static_cast<size_t>(Themes() + 2 * FaceSets() + Backs());
    // If some picture never answers, the map comes back short; the tests compare its size again
    // and fail there.
    Pump([&] { return got.size() == all; });
    return got;
  }

  std::shared_ptr<ResourceArchive> store;
  ThemeConfig table;
};

TEST_F(ThemePackagesTest, EveryPictureTheThemeTableNamesIsInItsPackageWithItsFrames) {
  for (int i = 0; i < Themes(); ++i) {
    const auto package = ServerPackage(ThemeNames::BackgroundBundle(i));
    const std::string name = "bg" + std::to_string(i);
    // Exactly the full picture and its small copy; a leftover asset in the package would fail
    // here.
    ASSERT_EQ(package.Entries().size(), 2u);
    const PackageEntry* full = package.Find(name);
    const PackageEntry* small = package.Find(ThemeNames::SmallCopy(name));
    ASSERT_TRUE(full && small) << "table " << i;
    EXPECT_EQ(full->kind, PackageAssetKind::Texture);
    EXPECT_EQ(small->kind, PackageAssetKind::Texture);
    const auto fullPicture = textures->Decode(full->data);
    const auto smallPicture = textures->Decode(small->data);
    ASSERT_TRUE(fullPicture && smallPicture) << "table " << i;
    // Half size is checked on both sides, because the small copy stands in for the full one at the
    // lower scale.
    EXPECT_EQ(smallPicture->Width(), fullPicture->Width() / 2) << "table " << i;
    EXPECT_EQ(smallPicture->Height(), fullPicture->Height() / 2) << "table " << i;
    // The packaged copy lives in the store under its own name and is decoded too, since the
    // downloaded package says nothing about it.
    EXPECT_TRUE(textures->Decode(store->Find(ThemeNames::PackagedBackground(i))->data)) << "packaged table " << i;
    for (const std::string& icon : table.ThemeItems[static_cast<size_t>(i)].SmallIcon) {
      const PackageEntry* preview = store->Find(icon);
      ASSERT_TRUE(preview) << icon;
      EXPECT_TRUE(textures->Decode(preview->data)) << icon;
    }
  }
  for (int i = 0; i < FaceSets(); ++i) {
    const auto package = ServerPackage(ThemeNames::FaceSetBundle(i));
    ASSERT_EQ(package.Entries().size(), 2u);
    const auto full = Sheet(package.Find("faces"));
    const auto small = Sheet(package.Find(ThemeNames::SmallCopy("faces")));
    // The same checks run over three sheets: the downloaded one, its small copy, and the packaged
    // one from the store. A null from any of them stops the test before its frames are used.
    for (const auto& sheet : {full, small, Sheet(store->Find(ThemeNames::PackagedFaceSet(i)))}) {
      ASSERT_TRUE(sheet) << "face set " << i;
      // The numbered faces and the pile frame together; the exact count also catches a stray extra
      // frame.
      EXPECT_EQ(sheet->FrameCount(), 53u);
      for (int n = 0; n < ThemeNames::kFacesPerSet; ++n) EXPECT_TRUE(sheet->Has(std::to_string(n))) << i << "/" << n;
      EXPECT_TRUE(sheet->Has(ThemeNames::kPileFrame));
    }
    for (const std::string& frame : full->FrameNames()) {  // the 1x art: every frame at half size
      // Frames are matched by name, not by position, so the two sheets may be laid out
      // differently.
      const SDL_Rect big = full->Frame(frame).rect, half = small->Frame(frame).rect;
      EXPECT_EQ(half.w, big.w / 2) << i << "/" << frame;
      EXPECT_EQ(half.h, big.h / 2) << i << "/" << frame;
    }
  }
  const auto backs = ServerPackage(ThemeNames::kBackCardBundle);
  // The backs share a single sheet and have no small copy, so one entry is the whole package. It
  // is taken by position, which leaves its name unchecked.
  ASSERT_EQ(backs.Entries().size(), 1u);
  const auto downloaded = Sheet(&backs.Entries()[0]);
  const auto packagedBacks = Sheet(store->Find(ThemeNames::kPackagedBacks));
  const auto packagedPiles = Sheet(store->Find(ThemeNames::kPackagedPiles));
  ASSERT_TRUE(downloaded && packagedBacks && packagedPiles);
  EXPECT_EQ(downloaded->FrameCount(), static_cast<size_t>(Backs()));
  EXPECT_EQ(packagedBacks->FrameCount(), static_cast<size_t>(Backs()));
  for (int i = 0; i < Backs(); ++i) {
    EXPECT_TRUE(downloaded->Has(std::to_string(i)));
    // The two sheets name their frames differently: plain numbers in the download, names built by
    // ThemeNames in the packaged one.
    EXPECT_TRUE(packagedBacks->Has(ThemeNames::PackagedBackFrame(i)));
  }
  // The packaged piles of all face sets sit together in one sheet, while a downloaded set carries
  // its own pile frame.
  for (int i = 0; i < FaceSets(); ++i) EXPECT_TRUE(packagedPiles->Has(ThemeNames::PackagedPileFrame(i)));
}

// Each pixel of the small table is its 2x2 block of the full one, averaged and rounded.
TEST_F(ThemePackagesTest, SmallTableAveragesEachBlockOfTheFullOne) {
  const auto package = ServerPackage(ThemeNames::BackgroundBundle(0));
  const PackageEntry* full = package.Find("bg0");
  const PackageEntry* small = package.Find(ThemeNames::SmallCopy("bg0"));
  ASSERT_TRUE(full && small);
  auto decode = [](const PackageEntry& entry) {
    // Decodes to a plain surface because the pixels themselves are compared. The final 1 makes
    // SDL_image close the stream.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(entry.data.data(), static_cast<int>(entry.data.size())), 1);
    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, so channel 3
    // below is the alpha. A failed load passes through as null and is caught by the assert.
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(loaded);
    return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(rgba, SDL_FreeSurface);
  };
  const auto big = decode(*full), half = decode(*small);
  ASSERT_TRUE(big && half);
  ASSERT_EQ(half->w, big->w / 2);
  ASSERT_EQ(half->h, big->h / 2);
  // Rows are stepped by the pitch, which may be wider than four bytes times the width.
  auto pixel = [](const SDL_Surface& s, int x, int y) { return static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * 4; };
  int compared = 0, wrong = 0;
  for (int y = 0; y < half->h; ++y) {
    for (int x = 0; x < half->w; ++x) {
      const uint8_t* block[4] = {pixel(*big, 2 * x, 2 * y), pixel(*big, 2 * x + 1, 2 * y), pixel(*big, 2 * x, 2 * y + 1),
                                 pixel(*big, 2 * x + 1, 2 * y + 1)};
      // The average is taken over premultiplied colour, so only opaque blocks compare plainly.
      if (std::any_of(std::begin(block), std::end(block), [](const uint8_t* p) { return p[3] != 255; })) continue;
      ++compared;
      for (int c = 0; c < 4; ++c) {
        // Adding 2 before dividing by 4 rounds to nearest: for 10, 10, 11 and 11 the sum is 42,
        // and 44 / 4 gives 11 where plain division would give 10.
        const int expected = (block[0][c] + block[1][c] + block[2][c] + block[3][c] + 2) / 4;
        // Mismatches are counted rather than reported one by one, which could print a line for
        // every pixel.
        wrong += pixel(*half, x, y)[c] != expected;
      }
    }
  }
  // Skipped blocks must not let the test pass on nothing: more than half of the small picture has
  // to have been compared.
  EXPECT_GT(compared, half->w * half->h / 2);
  EXPECT_EQ(wrong, 0);
}

TEST_F(ThemePackagesTest, EveryThemeDownloadsDecompressesAndOpensFromALocalServer) {
  StartContent();  // no packaged copies: everything comes over HTTP
  // Works through the content system it is given, so the fixture's TearDown drops it before the
  // resources.
  bundles = std::make_unique<LoadAssetBundles>(resources.get());
  const auto got = AskForEverything(*bundles);
  ASSERT_EQ(got.size(), static_cast<size_t>(Themes() + 2 * FaceSets() + Backs()));
  for (const auto& [name, sprite] : got) EXPECT_FALSE(sprite.Empty()) << name;
  EXPECT_EQ(got.at("bg0").rect.w, 1920);  // tables at 1x, cards at 2x
  EXPECT_EQ(got.at("face0").rect.w, 200);
  EXPECT_EQ(got.at("face0").rect.h, 280);
  EXPECT_TRUE(bundles->DoneLoading());
  // One request per table, so neither a retry nor a second download of the same package slipped
  // in.
  for (int i = 0; i < Themes(); ++i) EXPECT_EQ(Hits(ServerFile(ThemeNames::BackgroundBundle(i))), 1);
  // Downloads stay in the cache as ".c" files.
  int cached = 0;
  for (const auto& f : fs::directory_iterator(folder / "private")) cached += f.path().extension() == ".c";
  EXPECT_EQ(cached, Themes() + FaceSets() + 1 + 1);  // packages, backs, the manifest
}

TEST_F(ThemePackagesTest, PackagedModeLoadsEveryPictureWithoutAnyServer) {
  std::string error;
  auto settings = LoadAssetBundles::PackagedFrom(*store, *textures, &error);
  ASSERT_TRUE(settings) << error;
  // Built from decoded settings instead of a content system, and StartContent is never called, so
  // no server can be involved in this mode.
  bundles = std::make_unique<LoadAssetBundles>(std::move(*settings));
  EXPECT_TRUE(bundles->DoneLoading());
  const auto got = AskForEverything(*bundles);  // answered at once: no frame runs
  ASSERT_EQ(got.size(), static_cast<size_t>(Themes() + 2 * FaceSets() + Backs()));
  for (const auto& [name, sprite] : got) EXPECT_FALSE(sprite.Empty()) << name;
  EXPECT_EQ(bundles->DictCard.size(), static_cast<size_t>(FaceSets()));
}

// The store as the game opens it holds none of the theme archive: the packaged copies are read
// from the file when the theme loads.
TEST_F(ThemePackagesTest, BuiltInThemeComesFromThePackagedCopiesWhenNoServerAnswers) {
  std::string error;
  // The filter turns every name down, so the theme archive's assets are only noted by their place
  // in the file.
  auto lean = ThemeArchive::OpenPackagedStore(SPIDER_BUILD_RESOURCES, SPIDER_THEME_ARCHIVE, &error,
                                              [](const std::string&) { return false; });
  ASSERT_TRUE(lean) << error;
  // The count covers held assets, so it must equal that of the resource archive opened alone.
  EXPECT_EQ(lean->Count(), ResourceArchive::Open(SPIDER_BUILD_RESOURCES)->Count());
  StartContent(lean, "http://127.0.0.1:1/");
  EXPECT_TRUE(ThemeConfig::LoadPackaged(*lean));  // the joined store still has the tables
  bundles = std::make_unique<LoadAssetBundles>(resources.get());
  std::vector<std::string> got;
  // An empty sprite would change the recorded text and fail the comparison. The tag is copied into
  // the callback, which runs long after this call has returned.
  auto note = [&](std::string tag) { return [&got, tag](const Sprite& s) { got.push_back(tag + (s.Empty() ? " empty" : "")); }; };
  bundles->GetBackground(0, note("bg0"));
  bundles->GetCurrentFontCard(51, note("face"));
  bundles->GetSpritePile(note("pile"));
  bundles->GetCurrentBackCard(note("back"));
  bundles->GetBackground(3, note("bg3"));
  // Two conditions, because the request for table 3 runs apart from loading the built-in theme and
  // has to fail before the log is counted.
  Pump([&] { return bundles->DoneLoading() && bundles->loadingBgId == -1; });
  std::sort(got.begin(), got.end());  // the three kinds load side by side
  EXPECT_EQ(got, (std::vector<std::string>{"back", "bg0", "face", "pile"}));
  EXPECT_EQ(logs.Count("LoadBgAssetIEnumerator error "), 1);  // bg 3 is not built in
}

TEST_F(ThemePackagesTest, MissingOrBrokenPackagesLeaveTheBuiltInThemeInPlace) {
  // Damaged files keep their length but hold only 'x', so they arrive in full and fail when
  // opened; the missing one answers 404.
  damaged = {ServerFile("bg/bg3"), ServerFile("card/2")};
  missing = {ServerFile("bg/bg4")};
  StartContent(store);
  bundles = std::make_unique<LoadAssetBundles>(resources.get());
  std::vector<std::string> got;
  auto note = [&](std::string tag) { return [&got, tag](const Sprite&) { got.push_back(tag); }; };
  // Table 0 is asked for between two that fail, so a failure has to leave the later requests
  // alive.
  for (int id : {3, 0, 4}) bundles->GetBackground(id, note("bg" + std::to_string(id)));
  bundles->GetFontCard(2, 0, note("face2"));
  bundles->GetFontCard(0, 0, note("face0"));
  Pump([&] { return bundles->loadingBgId == -1 && bundles->loadingCardId == -1; });
  std::sort(got.begin(), got.end());
  // Callbacks run only on success: the three broken packages never call back, and the others
  // answer as usual.
  EXPECT_EQ(got, (std::vector<std::string>{"bg0", "face0"}));
  EXPECT_EQ(logs.Count("LoadBgAssetIEnumerator error "), 2);
  EXPECT_EQ(logs.Count("loadCFAssetIEnumerator error "), 1);
  EXPECT_EQ(Hits(ServerFile("bg/bg0")), 0);  // built in: never asked of the server
  // A failed load adds nothing to the loaded sets, so each holds just the built-in entry.
  EXPECT_EQ(bundles->DictBg.size(), 1u);
  EXPECT_EQ(bundles->DictCard.size(), 1u);
}

// A server that never answers, or answers far more than a manifest or a package can be, is
// given up on and the game goes on as without it: the packaged manifest, the built-in theme.
TEST_F(ThemePackagesTest, SilentOrOversizedAnswersLeaveTheBuiltInThemeInPlace) {
  // The first name is the manifest's, which is a package named after the platform. It is answered
  // with 200 MB, so loading has to fall back to the packaged manifest.
  oversized = {ServerFile(R2_Platform::PlatformName()), ServerFile("bg/bg4")};
  silent = {ServerFile("bg/bg3"), ServerFile("card/2")};
  // Must come before StartContent, which copies the limits into the configuration. The short stall
  // limit lets the silent packages be given up on quickly.
  packageLimits.stallSeconds = 0.2;
  StartContent(store);
  bundles = std::make_unique<LoadAssetBundles>(resources.get());
  std::vector<std::string> got;
  auto note = [&](std::string tag) { return [&got, tag](const Sprite&) { got.push_back(tag); }; };
  for (int id : {3, 0, 4}) bundles->GetBackground(id, note("bg" + std::to_string(id)));
  bundles->GetFontCard(2, 0, note("face2"));
  bundles->GetFontCard(0, 0, note("face0"));
  Pump([&] { return bundles->loadingBgId == -1 && bundles->loadingCardId == -1; }, 20000);
  // Pump can also return because its bound ran out, so this makes sure that loading really ended
  // before the results are judged.
  ASSERT_EQ(bundles->loadingBgId, -1);
  ASSERT_EQ(bundles->loadingCardId, -1);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"bg0", "face0"}));
  EXPECT_EQ(logs.Count("no manifest from the server"), 1);
  // Two from the tables, silent 3 and oversized 4; the silent card set 2 accounts for the single
  // card error.
  EXPECT_EQ(logs.Count("LoadBgAssetIEnumerator error "), 2);
  EXPECT_EQ(logs.Count("loadCFAssetIEnumerator error "), 1);
}

}  // namespace
}  // namespace spider::content
