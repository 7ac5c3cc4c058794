/*
 * Drives the whole application without a display: each test sends synthetic input to a headless
 * harness, steps frames, then reads scene state or the pixels of a captured frame. The fixture
 * builds a new harness and demo scene for each test, so no test sees another's changes. Scene
 * loads, input and posted work take effect only as frames run, so every check on their outcome
 * must come after a step. World coordinates grow upwards and image rows downwards, so pixel checks
 * go through one conversion helper.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "demo_scene.h"
#include "engine/headless_harness.h"
#include "engine/node.h"
#include "engine/text.h"

namespace spider::engine {
namespace {

using demo::DemoScene;

class DemoSceneTest : public ::testing::Test {
 protected:
  // Registration must come first because the load finds the scene by name. The load is applied
  // between frames, so the scene pointer is checked only after stepping. A failed assertion here
  // makes the framework skip the test body, which would otherwise use a null scene.
  void SetUp() override {
    ASSERT_TRUE(harness.Ok());
    demo::RegisterDemoScene(harness.GetApp(), scene);
    harness.GetApp().LoadScene(demo::kDemoSceneName);
    harness.Step(2);
    ASSERT_TRUE(scene);
  }
  // Compares channel by channel, so a large error in one cannot hide in an average. For 0xC0392B
  // the channels are 192, 57 and 43, and the default tolerance accepts a red from 184 to 200.
  static bool Near(SDL_Color c, uint32_t rgb, int tolerance = 8) {
    return std::abs(c.r - static_cast<int>((rgb >> 16) & 0xFF)) <= tolerance &&
           std::abs(c.g - static_cast<int>((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(c.b - static_cast<int>(rgb & 0xFF)) <= tolerance;
  }
  // Screen pixel (y-down) of a world point.
  static SDL_Color At(const FrameImage& frame, Vec2 world) {
    // In a frame 960 high, world y 0 reads row 959 and world y 959 reads row 0. Fractions are cut
    // off, and points outside the frame are not caught here.
    return frame.Pixel(static_cast<int>(world.x), frame.Height() - 1 - static_cast<int>(world.y));
  }

  // The size is portrait, which the landscape test relies on. The scene pointer is declared after
  // the harness, so the fixture drops its reference before the application is torn down.
  HeadlessHarness harness{540, 960};
  std::shared_ptr<DemoScene> scene;
};

TEST_F(DemoSceneTest, ACardDraggedOntoASlotLandsThereAndIsDrawnThere) {
  Node& card = *scene->cards[0];
  Node& slot = *scene->slots[1];
  const Vec2 from = HeadlessHarness::CenterOf(card);
  // The offset is far larger than the 0.5 tolerance below, so the position checks pass only if the
  // card snaps to the slot instead of staying where it was released.
  const Vec2 to = HeadlessHarness::CenterOf(slot) + Vec2{12, -9};  // a little off centre
  harness.Drag(from, to, 8);
  // The card needs frames to settle after the release, and both the position and the picture are
  // checked at rest.
  harness.Step(20);
  EXPECT_EQ(scene->landedSlot[0], 1);
  EXPECT_NEAR(card.WorldPosition().x, slot.WorldPosition().x, 0.5f);
  EXPECT_NEAR(card.WorldPosition().y, slot.WorldPosition().y, 0.5f);

  const FrameImage frame = harness.Capture();
  ASSERT_FALSE(frame.Empty());
  EXPECT_EQ(frame.Width(), 540);
  // White face at the landing place (off the centre mark), the table where the card was.
  EXPECT_TRUE(Near(At(frame, card.WorldPosition() + Vec2{30, 40}), 0xFFFFFF));
  // The middle of the card carries the coloured mark, which is why the white face is sampled 30
  // across and 40 up from it.
  EXPECT_TRUE(Near(At(frame, card.WorldPosition()), 0xC0392B));
  EXPECT_TRUE(Near(At(frame, from), 0x1E6B3A));

  // The process id keeps test programs running at the same time from writing the same file.
  const auto png = std::filesystem::temp_directory_path() / ("spider-e2e-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(frame.SavePng(png.string()));
  // Reading the file back with SDL_image shows that it is a real PNG of the right size, not just
  // that saving reported success. The surface belongs to the test and must be freed.
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 540);
  EXPECT_EQ(loaded->h, 960);
  SDL_FreeSurface(loaded);
  std::filesystem::remove(png);
}

TEST_F(DemoSceneTest, ACardDroppedOverNoSlotFliesBack) {
  Node& card = *scene->cards[2];
  const Vec2 home = card.WorldPosition();
  // The drop point is given in canvas units and converted, so it stays the same place in the
  // layout whatever scale the canvas has.
  harness.Drag(HeadlessHarness::CenterOf(card), HeadlessHarness::CanvasToWorld(*scene->canvas, {300, -600}), 5);
  harness.Step(12);
  // A value of -1 means that the card is in no slot.
  EXPECT_EQ(scene->landedSlot[2], -1);
  EXPECT_NEAR(card.WorldPosition().x, home.x, 0.5f);
  EXPECT_NEAR(card.WorldPosition().y, home.y, 0.5f);
}

TEST_F(DemoSceneTest, AFingerDragsACardLikeTheMouse) {
  Node& card = *scene->cards[1];
  Node& slot = *scene->slots[2];
  const Vec2 from = HeadlessHarness::CenterOf(card), to = HeadlessHarness::CenterOf(slot);
  // The same finger number must be used for down, move and up, so that they form one gesture.
  harness.FingerDown(3, from);
  harness.Step();
  for (int i = 1; i <= 6; ++i) {
    // Each move gets its own frame. The fraction runs from 1/6 to 6/6, so the finger is already on
    // the slot before it is lifted.
    harness.FingerMove(3, Lerp(from, to, static_cast<float>(i) / 6.0f));
    harness.Step();
  }
  harness.FingerUp(3, to);
  harness.Step(20);
  EXPECT_EQ(scene->landedSlot[1], 2);
  EXPECT_NEAR(card.WorldPosition().x, slot.WorldPosition().x, 0.5f);
}

TEST_F(DemoSceneTest, ScenesLoadAdditivelyAndUnloadBetweenFrames) {
  App& app = harness.GetApp();
  int built = 0;
  // The builder counts its calls, which shows that the scene is built when the load is applied and
  // not when it is registered or requested.
  app.RegisterScene("overlay", [&](App&, Node& root) {
    ++built;
    root.AddChild("Popup");
  });
  app.LoadScene("overlay", true);
  EXPECT_FALSE(app.IsSceneLoaded("overlay"));  // applied between frames
  harness.Step();
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(app.IsSceneLoaded("overlay"));
  EXPECT_TRUE(app.IsSceneLoaded(demo::kDemoSceneName));
  app.UnloadScene("overlay");
  harness.Step();
  EXPECT_FALSE(app.IsSceneLoaded("overlay"));
  app.LoadScene("overlay");  // not additive: the demo goes
  // Both loads are requested in the same frame. The unknown name must neither stop the overlay
  // from loading nor remove it.
  app.LoadScene("missing");
  harness.Step();
  EXPECT_FALSE(app.IsSceneLoaded(demo::kDemoSceneName));
  EXPECT_TRUE(app.IsSceneLoaded("overlay"));
}

TEST_F(DemoSceneTest, TurningTheWindowToLandscapeResizesTheCanvas) {
  App& app = harness.GetApp();
  std::vector<Vec2> sizes;
  app.onResize.Connect([&](Vec2 s) { sizes.push_back(s); });
  EXPECT_TRUE(app.IsPortrait());
  app.SetWindowSize(960, 540);
  harness.Step();
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), (Vec2{960, 540}));
  EXPECT_FALSE(app.IsPortrait());
  // Match 0.5 between 960/1080 and 540/1920: the canvas keeps covering the screen.
  const Rect canvas = scene->canvas->WorldRect();
  EXPECT_NEAR(canvas.w, 960, 0.5f);
  EXPECT_NEAR(canvas.h, 540, 0.5f);
  // The scale is the geometric mean of the two ratios: 0.8889 times 0.28125 is 0.25, whose root is
  // 0.5.
  EXPECT_NEAR(scene->canvas->WorldScale().x, std::sqrt((960.0f / 1080.0f) * (540.0f / 1920.0f)), 1e-4f);
  const FrameImage frame = harness.Capture();
  EXPECT_EQ(frame.Width(), 960);
  EXPECT_EQ(frame.Height(), 540);
}

TEST_F(DemoSceneTest, WorkPostedFromAnotherThreadRunsOnTheFrameLoop) {
  App& app = harness.GetApp();
  const auto loop = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] { app.Post([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  // After the join the work has certainly been posted, yet the id still has its default value, so
  // posting only queues. The next step runs it on the thread that steps the harness.
  EXPECT_EQ(ranOn, std::thread::id{});
  harness.Step();
  EXPECT_EQ(ranOn, loop);
}

TEST_F(DemoSceneTest, TheButtonCountsClicksIntoItsTextAndKeysReachTheApp) {
  const Vec2 centre = HeadlessHarness::CenterOf(*scene->button);
  harness.Click(centre);
  harness.Click(centre);
  EXPECT_EQ(scene->clicks, 2);
  EXPECT_EQ(scene->counter->GetText(), "Clicks: 2");
  // The point is 200 above the button's centre, and a click there must leave the count alone.
  harness.Click(centre + Vec2{0, 200});  // off the button
  EXPECT_EQ(scene->clicks, 2);

  harness.Key(SDLK_ESCAPE);
  harness.MouseBackButton();
  harness.Step();
  // Escape and the mouse's back button each count as one back press.
  EXPECT_EQ(scene->backPresses, 2);

  int pauses = 0, resumes = 0, quits = 0;
  harness.GetApp().onPause.Connect([&] { ++pauses; });
  harness.GetApp().onResume.Connect([&] { ++resumes; });
  harness.GetApp().onQuit.Connect([&] { ++quits; });
  harness.FocusLost();
  harness.Step();
  harness.FocusGained();
  harness.Step();
  harness.Quit();
  // The second frame would show up a quit signal that is sent again on every frame.
  harness.Step(2);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(harness.GetApp().QuitRequested());
}

TEST_F(DemoSceneTest, TheFlightMovesAndVietnameseTextIsDrawnWithTheShippedFont) {
  const Vec2 before = scene->flyer->WorldPosition();
  harness.Step(30);
  EXPECT_GT(scene->flyer->WorldPosition().x, before.x + 20);
  EXPECT_TRUE(scene->flight.IsPlaying());

  TTF_Font* font = harness.GetApp().Fonts().Get("", 32);
  ASSERT_NE(font, nullptr);
  // The check takes whole code points and returns 0 for a glyph the font lacks.
  for (Uint32 ch : {0x00E0u, 0x1EA1u, 0x01A1u, 0x0111u, 0x1EC7u})  // à ạ ơ đ ệ
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << std::hex << ch;

  const FrameImage frame = harness.Capture();
  const Rect r = scene->greeting->GetNode().WorldRect();
  int light = 0;
  // Looks at every second pixel both ways, about a quarter of the area. Light text has a red above
  // 200, while the table colour 0x1E6B3A has a red of only 30, so the background does not count.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 2)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 2)
      if (At(frame, {static_cast<float>(x), static_cast<float>(y)}).r > 200) ++light;
  EXPECT_GT(light, 100);
}

}  // namespace
}  // namespace spider::engine
