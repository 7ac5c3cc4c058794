// LoadAssetBundles against small packages of our own on a local server: waiting lists,
// queues, the pile marker from the face-set package, failures and packaged mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/package_builder.h"
#include "content/theme_config.h"
#include "content/theme_names.h"
#include "engine/background_jobs.h"
#include "theme_fixture.h"

namespace spider::content {
namespace {

using engine::Sprite;
using test::ThemeTest;

class LoadAssetBundlesTest : public ThemeTest {
 protected:
  ContentPackage Background(int id) {
    ContentPackage p;
    p.Add({"bg" + std::to_string(id), PackageAssetKind::Texture, Png(id + 1, 2), ""});
    return p;
  }
  // Face i is the 1 x 1 frame at x = i, the pile marker the frame at x = 52.
  ContentPackage FaceSet() {
    std::string frames;
    for (int i = 0; i < ThemeNames::kFacesPerSet; ++i) frames += std::to_string(i) + " " + std::to_string(i) + " 0 1 1\n";
    frames += "pile 52 0 1 1\n";
    ContentPackage p;
    p.Add({"faces", PackageAssetKind::SpriteSheet, Png(53, 1), frames});
    return p;
  }
  ContentPackage Backs(int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) frames += std::to_string(i) + " " + std::to_string(i) + " 0 1 1\n";
    ContentPackage p;
    p.Add({"backCard", PackageAssetKind::SpriteSheet, Png(count, 1), frames});
    return p;
  }
  void Publish(std::vector<PackageBuilder::PackageSource> sources) {
    PackageBuilder::ServerLayout layout;
    layout.serverFolder = serverRoot;
    std::string error;
    PackageBuilder::BuildServer(sources, layout, &error);
    ASSERT_EQ(error, "");
  }
  LoadAssetBundles& Bundles() {
    bundles = std::make_unique<LoadAssetBundles>(resources.get());
    return *bundles;
  }
  // A callback that records which call answered and the picture's size.
  LoadAssetBundles::PictureFn Note(const std::string& tag) {
    return [this, tag](const Sprite& s) { answers.push_back(tag + ":" + std::to_string(s.rect.x) + "," + std::to_string(s.rect.w)); };
  }
  // A face sheet of size x size frames "0".."51" and "pile", all of one colour.
  PackageEntry ColouredFaces(const std::string& name, int size, SDL_Color colour) {
    std::string frames;
    for (int i = 0; i <= ThemeNames::kFacesPerSet; ++i) {
      const std::string frame = i < ThemeNames::kFacesPerSet ? std::to_string(i) : ThemeNames::kPileFrame;
      frames += frame + " " + std::to_string(i * size) + " 0 " + std::to_string(size) + " " + std::to_string(size) + "\n";
    }
    return {name, PackageAssetKind::SpriteSheet, Png(53 * size, size, colour), frames};
  }
  // "red", "blue" or "green" (the fixture's default colour), as the picture draws.
  std::string Colour(const Sprite& s) {
    SDL_RenderCopy(renderer_, s.texture->Handle(), nullptr, nullptr);
    SDL_RenderFlush(renderer_);
    const uint32_t pixel = static_cast<const uint32_t*>(target_->pixels)[0];
    return pixel == 0xFFFF0000u ? "red" : pixel == 0xFF0000FFu ? "blue" : "green";
  }
  static constexpr SDL_Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
  std::vector<std::string> answers;
};

TEST_F(LoadAssetBundlesTest, BackgroundAskedTwiceBeforeItArrivesLoadsOnceAndAnswersInOrder) {
  Publish({{"bg/bg3", Background(3), {}}});
  StartContent();
  auto& b = Bundles();
  b.GetBackground(3, Note("first"));
  b.GetBackground(3, Note("second"));
  EXPECT_EQ(b.loadingBgId, 3);
  EXPECT_TRUE(b.LoadBgInQueue.empty());
  Pump([&] { return answers.size() == 2; });
  EXPECT_EQ(answers, (std::vector<std::string>{"first:0,4", "second:0,4"}));
  EXPECT_EQ(Hits(ServerFile("bg/bg3")), 1);
  EXPECT_TRUE(b.bgDoneLoading);
  EXPECT_EQ(b.loadingBgId, -1);
  b.GetBackground(3, Note("now"));  // loaded: answered before the call returns
  EXPECT_EQ(answers.back(), "now:0,4");
}

// Covers come at the size asked, each decoded from the package the loader keeps (no second
// download, and no whole picture held); the whole picture still comes when asked for.
TEST_F(LoadAssetBundlesTest, BackgroundCoversComeAtTheirSizeFromTheKeptPackage) {
  Publish({{"bg/bg3", Background(3), {}}});
  StartContent();
  auto& b = Bundles();
  auto size = [this](const std::string& tag) {
    return [this, tag](const Sprite& s) { answers.push_back(tag + ":" + std::to_string(s.rect.w) + "x" + std::to_string(s.rect.h)); };
  };
  b.GetBackgroundCover(3, 3, 5, size("tall"));
  b.GetBackgroundCover(3, 3, 5, size("tall again"));
  b.GetBackgroundCover(3, 8, 2, size("wide"));
  Pump([&] { return answers.size() == 3; });
  EXPECT_EQ(answers, (std::vector<std::string>{"tall:3x5", "tall again:3x5", "wide:8x2"}));
  EXPECT_FALSE(b.DictBg.count(3));
  b.GetBackgroundCover(3, 6, 6, size("now"));  // answered before the call returns
  EXPECT_EQ(answers.back(), "now:6x6");
  b.GetBackground(3, size("whole"));
  EXPECT_EQ(answers.back(), "whole:4x2");
  b.GetBackgroundCover(3, 6, 6, nullptr);  // loaded: no load ahead
  EXPECT_EQ(b.loadingBgId, -1);
  EXPECT_EQ(Hits(ServerFile("bg/bg3")), 1);
}

// A package that loads but holds no picture fails like a missing one: logged, and the
// caller waits for a later ask.
TEST_F(LoadAssetBundlesTest, BackgroundPackageWithoutAPictureLeavesTheCallerWaiting) {
  ContentPackage empty;
  empty.Add({"notes", PackageAssetKind::Text, {'h', 'i'}, ""});
  Publish({{"bg/bg2", empty, {}}});
  StartContent();
  auto& b = Bundles();
  b.GetBackgroundCover(2, 4, 4, Note("bg2"));
  Pump([&] { return logs.Count("LoadBgAssetIEnumerator error ") > 0; });
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(b.DictActionLoadBg.at(2).size(), 1u);
  EXPECT_FALSE(b.bgDoneLoading);
  EXPECT_EQ(b.loadingBgId, -1);
}

TEST_F(LoadAssetBundlesTest, BackgroundsAskedWhileOneLoadsQueueOnceAndLoadOneAfterTheOther) {
  Publish({{"bg/bg2", Background(2), {}}, {"bg/bg3", Background(3), {}}, {"bg/bg4", Background(4), {}}});
  StartContent();
  auto& b = Bundles();
  std::vector<std::pair<int, int>> loadingWhenAnswered;
  auto note = [&](int id) {
    return [&, id](const Sprite&) { loadingWhenAnswered.emplace_back(id, b.loadingBgId); };
  };
  b.GetBackground(2, note(2));
  b.GetBackground(3, note(3));
  b.GetBackground(4, note(4));
  b.GetBackground(4, note(4));
  EXPECT_EQ(b.loadingBgId, 2);
  EXPECT_EQ(b.LoadBgInQueue, (std::deque<int32_t>{3, 4}));
  Pump([&] { return loadingWhenAnswered.size() == 4; });
  // Each answer comes while its own load is the one running, in the order asked.
  EXPECT_EQ(loadingWhenAnswered, (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 4}, {4, 4}}));
  for (const char* name : {"bg/bg2", "bg/bg3", "bg/bg4"}) EXPECT_EQ(Hits(ServerFile(name)), 1) << name;
}

TEST_F(LoadAssetBundlesTest, FaceIsTheFrameNamedByItsNumberAndThePileMarkerArrivesWithTheSet) {
  Publish({{"card/7", FaceSet(), {}}});
  StartContent();
  auto& b = Bundles();
  b.currentFontCard = [] { return 7; };
  b.GetSpritePile(Note("pile"));  // the set is not there yet: the marker waits for it
  b.GetFontCard(7, 51, Note("face51"));
  b.GetCurrentFontCard(0, Note("face0"));
  Pump([&] { return answers.size() == 3; });
  EXPECT_EQ(answers, (std::vector<std::string>{"pile:52,1", "face51:51,1", "face0:0,1"}));
  EXPECT_EQ(b.DictCard.at(7).size(), 52u);
  EXPECT_EQ(Hits(ServerFile("card/7")), 1);
  EXPECT_TRUE(b.cardDoneLoading);
  b.GetSpritePile(Note("again"));
  EXPECT_EQ(answers.back(), "again:52,1");
}

// Faces at the drawn size: the whole set is cut once per size from the kept package, the
// sheet is never held whole, and the frames of the sheet still come when asked for.
TEST_F(LoadAssetBundlesTest, FacesAtTheirSizeAreCutOncePerSizeFromTheKeptPackage) {
  Publish({{"card/7", FaceSet(), {}}});
  StartContent();
  auto& b = Bundles();
  std::vector<Sprite> got;
  auto keep = [&](const std::string& tag) {
    return [&, tag](const Sprite& s) {
      got.push_back(s);
      answers.push_back(tag + ":" + std::to_string(s.rect.w) + "x" + std::to_string(s.rect.h));
    };
  };
  b.GetFontCardAtSize(7, 51, 3, 4, keep("face51"));
  b.GetFontCardAtSize(7, LoadAssetBundles::kPileMarker, 3, 4, keep("pile"));
  Pump([&] { return answers.size() == 2; });
  EXPECT_EQ(answers, (std::vector<std::string>{"face51:3x4", "pile:3x4"}));
  EXPECT_FALSE(b.DictCard.count(7));
  b.GetFontCardAtSize(7, 51, 3, 4, keep("again"));  // answered before the call returns, the same picture
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].texture, got[0].texture);
  b.GetFontCardAtSize(7, 0, 6, 8, keep("larger"));
  b.GetFontCardAtSize(7, 60, 6, 8, keep("none"));  // no such face: logged, never answered
  EXPECT_EQ(answers.back(), "larger:6x8");
  EXPECT_EQ(logs.Count("Face set 7 has no face 60"), 1);
  b.GetFontCard(7, 51, Note("frame"));
  EXPECT_EQ(answers.back(), "frame:51,1");
  b.GetFontCardAtSize(7, 0, 6, 8, nullptr);  // loaded: no load ahead
  EXPECT_EQ(b.loadingCardId, -1);
  EXPECT_EQ(Hits(ServerFile("card/7")), 1);
  EXPECT_TRUE(b.cardDoneLoading);
}

TEST_F(LoadAssetBundlesTest, CardBacksArriveTogetherAndAnUnknownBackWaitsWithoutAnAnswer) {
  Publish({{"backCard", Backs(3), {}}, {"bg/bg0", Background(0), {}}, {"card/0", FaceSet(), {}}});
  StartContent();
  auto& b = Bundles();
  b.currentBackCard = [] { return 2; };
  b.GetBackCard(1, Note("back1"));
  b.GetCurrentBackCard(Note("back2"));
  b.PrepareAllBackCard();
  Pump([&] { return answers.size() == 2; });
  EXPECT_EQ(answers, (std::vector<std::string>{"back1:1,1", "back2:2,1"}));
  EXPECT_EQ(Hits(ServerFile("backCard")), 1);
  EXPECT_EQ(b.DictBackCard.size(), 3u);
  EXPECT_FALSE(b.DoneLoading());

  b.GetBackCard(9, Note("back9"));
  b.GetBackground(0, Note("bg"));
  b.GetFontCard(0, 0, Note("face"));
  Pump([&] { return answers.size() == 4; });
  Frames(10);
  EXPECT_EQ(answers.size(), 4u);  // back 9 never answers
  EXPECT_EQ(Hits(ServerFile("backCard")), 1);
  EXPECT_TRUE(b.DoneLoading());
}

// Backs at the drawn size: all of them are cut once per size from the kept package, the sheet
// of all the backs never becomes a texture, and its frames still come when asked for.
TEST_F(LoadAssetBundlesTest, BacksAtTheirSizeAreCutOncePerSizeFromTheKeptPackage) {
  Publish({{"backCard", Backs(3), {}}});
  StartContent();
  auto& b = Bundles();
  auto size = [this](const std::string& tag) {
    return [this, tag](const Sprite& s) { answers.push_back(tag + ":" + std::to_string(s.rect.w) + "x" + std::to_string(s.rect.h)); };
  };
  b.GetBackCardAtSize(1, 3, 4, size("back1"));
  b.GetBackCardAtSize(2, 3, 4, size("back2"));
  Pump([&] { return answers.size() == 2; });
  EXPECT_EQ(answers, (std::vector<std::string>{"back1:3x4", "back2:3x4"}));
  EXPECT_TRUE(b.DictBackCard.empty());
  EXPECT_TRUE(b.backCardDoneLoading);
  b.GetBackCardAtSize(0, 3, 4, size("now"));  // answered before the call returns
  EXPECT_EQ(answers.back(), "now:3x4");
  b.GetBackCardAtSize(2, 6, 8, size("larger"));
  Pump([&] { return answers.size() == 4; });
  EXPECT_EQ(answers.back(), "larger:6x8");
  b.GetBackCardAtSize(7, 6, 8, size("none"));  // no such back: logged, never answered
  EXPECT_EQ(logs.Count("There is no card back 7"), 1);
  b.GetBackCard(1, Note("frame"));
  Pump([&] { return answers.size() == 5; });
  EXPECT_EQ(answers.back(), "frame:1,1");
  b.GetBackCardAtSize(2, 6, 8, size("sheet"));  // the sheet is in now: its frame, for the caller to scale
  EXPECT_EQ(answers.back(), "sheet:1x1");
  EXPECT_EQ(Hits(ServerFile("backCard")), 1);
}

TEST_F(LoadAssetBundlesTest, FailedLoadsLogTheirKindLeaveCallersWaitingAndLetTheQueueGoOn) {
  Publish({{"bg/bg1", Background(1), {}}, {"bg/bg5", Background(5), {}}, {"card/1", FaceSet(), {}}, {"backCard", Backs(2), {}}});
  damaged = {ServerFile("card/1")};
  missing = {ServerFile("bg/bg5"), ServerFile("backCard")};
  StartContent();
  auto& b = Bundles();
  b.GetBackground(5, Note("bg5"));
  b.GetBackground(1, Note("bg1"));
  b.GetFontCard(1, 3, Note("face"));
  b.GetBackCard(0, Note("back"));
  Pump([&] {
    return !answers.empty() && b.loadingCardId == -1 && b.loadingBgId == -1 && logs.Count("LoadBackCardAssetIEnumerator") > 0;
  });
  EXPECT_EQ(answers, (std::vector<std::string>{"bg1:0,2"}));
  EXPECT_EQ(logs.Count("LoadBgAssetIEnumerator error "), 1);
  EXPECT_EQ(logs.Count("loadCFAssetIEnumerator error "), 1);
  EXPECT_EQ(logs.Count("LoadBackCardAssetIEnumerator error "), 1);
  EXPECT_FALSE(b.cardDoneLoading);
  EXPECT_FALSE(b.backCardDoneLoading);
  EXPECT_EQ(b.DictActionLoadBg.at(5).size(), 1u);

  // Once the server has it, asking again loads it, and the earlier caller gets it too.
  missing.clear();
  b.GetBackground(5, Note("bg5 again"));
  EXPECT_EQ(b.loadingBgId, 5);
  Pump([&] { return answers.size() == 3; });
  EXPECT_EQ(answers[1], "bg5:0,6");
  EXPECT_EQ(answers[2], "bg5 again:0,6");
}

TEST_F(LoadAssetBundlesTest, GoingAwayWithALoadUnderWayIsSafe) {
  Publish({{"bg/bg0", Background(0), {}}});
  StartContent();
  Bundles().GetBackground(0, Note("bg"));
  bundles.reset();
  Frames(200);
  EXPECT_TRUE(answers.empty());
}

// With workers, a picture cut at a size decodes off the frame and answers on it, callers of
// one picture and size share its decode, and a package's half-size copy is used where it
// covers the size without being enlarged (full pictures red, small copies blue, backs green).
TEST_F(LoadAssetBundlesTest, WithWorkersPicturesAtASizeDecodeOffTheFrameFromTheSmallestCopyThatCovers) {
  ContentPackage bg;
  bg.Add({"bg3", PackageAssetKind::Texture, Png(8, 8, kRed), ""});
  bg.Add({ThemeNames::SmallCopy("bg3"), PackageAssetKind::Texture, Png(4, 4, kBlue), ""});
  ContentPackage set;
  set.Add(ColouredFaces("faces", 2, kRed));
  set.Add(ColouredFaces(ThemeNames::SmallCopy("faces"), 1, kBlue));
  Publish({{"bg/bg3", bg, {}}, {"card/7", set, {}}, {"backCard", Backs(3), {}}});
  StartContent();

  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  engine::BackgroundJobs jobs([&](std::function<void()> fn) {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(fn));
  });
  int decodes = 0;
  bool onFrame = false;
  auto runPosted = [&] {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex);
      now.swap(posted);
    }
    onFrame = true;
    for (auto& fn : now) fn(), ++decodes;
    onFrame = false;
  };
  R2_Services::Current().jobs = &jobs;
  const std::shared_ptr<void> noJobsAfter(nullptr, [](void*) { R2_Services::Current().jobs = nullptr; });
  auto& b = Bundles();
  std::vector<std::string> got;
  auto colour = [&](const std::string& tag) {
    return [&, tag](const Sprite& s) {
      got.push_back(tag + ":" + std::to_string(s.rect.w) + "x" + std::to_string(s.rect.h) + " " + Colour(s) +
                    (onFrame ? "" : " (not from the frame loop)"));
    };
  };
  b.GetBackgroundCover(3, 2, 4, colour("cover"));
  b.GetBackgroundCover(3, 2, 4, colour("same cover"));
  b.GetBackgroundCover(3, 6, 6, colour("large cover"));
  b.GetFontCardAtSize(7, 5, 1, 1, colour("face"));
  b.GetFontCardAtSize(7, 6, 2, 2, colour("large face"));
  b.GetBackCard(1, colour("back"));
  Pump([&] {
    runPosted();
    return got.size() == 6;
  });
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"back:1x1 green", "cover:2x4 blue", "face:1x1 blue", "large cover:6x6 red",
                                           "large face:2x2 red", "same cover:2x4 blue"}));
  EXPECT_EQ(decodes, 5);
  EXPECT_TRUE(b.DoneLoading());

  // Going away with a decode under way: its answer is dropped.
  got.clear();
  b.GetBackgroundCover(3, 3, 3, colour("gone"));
  bundles.reset();
  Pump([&] {
    runPosted();
    return decodes == 6;
  });
  EXPECT_TRUE(got.empty());
}

// A small copy is outside input too: one whose picture does not decode, or whose frames are
// not the full sheet's, gives way to the full picture instead of leaving the caller waiting.
TEST_F(LoadAssetBundlesTest, ASmallCopyThatDoesNotDecodeOrLacksFramesGivesWayToTheFullPicture) {
  auto cut = [](std::vector<uint8_t> png) {
    png.resize(40);  // the header and its size stay, the pixels go
    return png;
  };
  ContentPackage bg;
  bg.Add({"bg3", PackageAssetKind::Texture, Png(8, 8, kRed), ""});
  bg.Add({ThemeNames::SmallCopy("bg3"), PackageAssetKind::Texture, cut(Png(4, 4, kBlue)), ""});
  ContentPackage broken, noPile;
  broken.Add(ColouredFaces("faces", 2, kRed));
  PackageEntry small = ColouredFaces(ThemeNames::SmallCopy("faces"), 1, kBlue);
  small.data = cut(small.data);
  broken.Add(small);
  noPile.Add(ColouredFaces("faces", 2, kRed));
  small = ColouredFaces(ThemeNames::SmallCopy("faces"), 1, kBlue);
  small.frames.erase(small.frames.find("pile"));
  noPile.Add(small);
  Publish({{"bg/bg3", bg, {}}, {"card/7", broken, {}}, {"card/8", noPile, {}}});
  StartContent();
  auto& b = Bundles();
  auto colour = [&](const std::string& tag) {
    return [&, tag](const Sprite& s) { answers.push_back(tag + ":" + std::to_string(s.rect.w) + " " + Colour(s)); };
  };
  b.GetBackgroundCover(3, 2, 4, colour("table"));
  b.GetFontCardAtSize(7, 5, 1, 1, colour("undecodable copy"));
  b.GetFontCardAtSize(8, 5, 1, 1, colour("copy without a pile"));
  b.GetFontCardAtSize(8, LoadAssetBundles::kPileMarker, 1, 1, colour("pile"));
  Pump([&] { return answers.size() == 4; });
  // Three packages download side by side: they may answer in any order.
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"copy without a pile:1 red", "pile:1 red", "table:2 red", "undecodable copy:1 red"}));
}

TEST_F(LoadAssetBundlesTest, PackagedModeIsDoneAtOnceAndNeedsNoContentSystem) {
  auto sheet = [&](const std::string& prefix, int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) frames += prefix + std::to_string(i) + " " + std::to_string(i) + " 0 1 1\n";
    auto s = std::make_shared<engine::SpriteSheet>(textures->Decode(Png(count, 1)));
    EXPECT_TRUE(s->ParseFrames(frames));
    return s;
  };
  LoadAssetBundles::Settings settings;
  settings.loadLocalAssetBundle = true;
  settings.fontCardAtlas = {sheet("", 52), sheet("", 52)};
  settings.backgroundSprites = {Sprite::Whole(textures->Decode(Png(5, 5)))};
  settings.backCardAtlas = sheet("back", 4);
  settings.pileAtlas = sheet("pile", 2);
  bundles = std::make_unique<LoadAssetBundles>(settings);
  auto& b = *bundles;
  EXPECT_TRUE(b.DoneLoading());
  b.currentFontCard = [] { return 1; };
  b.GetFontCard(1, 51, Note("face"));
  b.GetBackCard(3, Note("back"));
  b.GetSpritePile(Note("pile"));
  b.GetBackground(0, Note("bg"));
  EXPECT_EQ(answers, (std::vector<std::string>{"face:51,1", "back:3,1", "pile:1,1", "bg:0,5"}));
  b.GetBackgroundCover(0, 2, 3, Note("cover"));  // built in: whole, for the caller to cover
  EXPECT_EQ(answers.back(), "cover:0,5");
  b.GetFontCardAtSize(1, 51, 9, 9, Note("face at size"));  // and the sheet's frame, to scale
  EXPECT_EQ(answers.back(), "face at size:51,1");
  b.GetBackground(4, Note("none"));  // not packaged: logged, never answered, nothing stuck
  EXPECT_EQ(b.loadingBgId, -1);
  EXPECT_EQ(logs.Count("LoadBgAssetIEnumerator error "), 1);
}

TEST(ThemeConfigTest, RefusesTextThatIsNotTheTable) {
  const std::string good =
      R"({"ThemeItems":[{"Name":"A","SmallIcon":["themes/theme0"],"PortraitPos":{"x":0,"y":0},"LandscapePos":{"x":0,"y":240}}],)"
      R"("PriceThemeConfig":[0],"PriceFCardConfig":[0,50],"PriceBCardConfig":[0]})";
  const auto config = ThemeConfig::Parse(good);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->ThemeItems[0].LandscapePos.y, 240);
  EXPECT_EQ(config->PriceFCardConfig, (std::vector<int32_t>{0, 50}));
  const struct {
    std::string text, why;
  } bad[] = {
      {"{", "not JSON"},
      {R"({"ThemeItems":[]})", "PriceThemeConfig"},
      {R"({"ThemeItems":[{"Name":1}],"PriceThemeConfig":[0],"PriceFCardConfig":[],"PriceBCardConfig":[]})", "ThemeConfig:"},
      {R"({"ThemeItems":[{"Name":"A"},{"Name":"B"}],"PriceThemeConfig":[0],"PriceFCardConfig":[],"PriceBCardConfig":[]})", "2 themes but 1"},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(ThemeConfig::Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace spider::content
