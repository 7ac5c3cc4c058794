#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <random>
#include <vector>

#include "engine/clip_player.h"
#include "engine/draw_context.h"
#include "engine/draw_list.h"
#include "engine/font_cache.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/mask.h"
#include "engine/node.h"
#include "engine/particle_emitter.h"
#include "engine/sprite_sheet.h"
#include "engine/texture_cache.h"
#include "engine/tree_passes.h"

namespace spider::engine {
namespace {

// Draws trees into a plain surface through SDL's software renderer: no video driver needed.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    cache = std::make_unique<TextureCache>(renderer);
    PrepareRoot(*root, {200, 200});
  }
  void TearDown() override {
    cache.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    DrawContext ctx;
    ctx.renderer = renderer;
    ctx.rendererAlive = cache->RendererAlive();
    ctx.screenWidth = 200;
    ctx.screenHeight = 200;
    DrawTree(ctx, *root);
    SDL_RenderFlush(renderer);
  }
  // Records the tree and draws it through the list: only what changed, or all of it.
  void DrawChanges(DrawList& list, bool whole = false) {
    list.Begin();
    DrawContext ctx;
    ctx.renderer = renderer;
    ctx.rendererAlive = cache->RendererAlive();
    ctx.screenWidth = 200;
    ctx.screenHeight = 200;
    ctx.list = &list;
    DrawTree(ctx, *root);
    list.Draw(renderer, {0, 0, 200, 200}, whole);
    SDL_RenderFlush(renderer);
  }
  std::vector<Uint32> Pixels() const {
    std::vector<Uint32> pixels;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      pixels.insert(pixels.end(), row, row + surface->w);
    }
    return pixels;
  }
  // A w x h picture of RGBA values from f(x, y).
  template <class F>
  std::shared_ptr<Texture> Picture(int w, int h, F f) {
    std::vector<uint32_t> rgba(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) rgba[static_cast<size_t>(y) * w + x] = f(x, y);
    return cache->FromPixels(rgba.data(), w, h);
  }

  // World point (y-up) to the pixel there.
  SDL_Color At(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + (199 - y) * surface->pitch;
    Uint32 v;
    SDL_memcpy(&v, row + x * 4, 4);
    SDL_Color c;
    SDL_GetRGBA(v, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  Node& Filled(Node& parent, Rect r, Color color) {
    Node& n = parent.AddChild();
    n.SetRect({0, 0}, {0, 0}, {r.w, r.h}, {r.x, r.y});
    n.AddComponent<Image>().color = color;
    return n;
  }

  // The texture drawn straight (no blending), linearly scaled from its from-rectangle to w x h
  // at the top-left; the pixels row by row.
  std::vector<Uint32> Drawn(const std::shared_ptr<Texture>& texture, const SDL_Rect* from, int w, int h) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(texture->Handle(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture->Handle(), SDL_ScaleModeLinear);
    const SDL_Rect to{0, 0, w, h};
    SDL_RenderCopy(renderer, texture->Handle(), from, &to);
    SDL_RenderFlush(renderer);
    std::vector<Uint32> pixels;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      pixels.insert(pixels.end(), row, row + w);
    }
    return pixels;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<TextureCache> cache;
  std::shared_ptr<Node> root = Node::Create("root");
};

TEST_F(RenderTest, OpacityGroupsMasksAndFillAmountShowAtThePixels) {
  Filled(*root, {0, 0, 200, 200}, Color::Hex(0xFF0000));
  Node& faded = Filled(*root, {0, 0, 100, 100}, Color::Hex(0xFFFFFF));
  faded.AddComponent<Group>().alpha = 0.5f;
  Node& mask = root->AddChild("mask");
  mask.SetRect({0, 0}, {0, 0}, {50, 50}, {120, 120});
  mask.AddComponent<Mask>();
  Filled(mask, {0, 0, 200, 200}, Color::Hex(0x0000FF));
  Node& bar = Filled(*root, {0, 180, 200, 20}, Color::Hex(0x00FF00));
  bar.GetComponent<Image>()->fillAmount = 0.25f;
  Draw();

  const SDL_Color half = At(50, 50);
  EXPECT_EQ(half.r, 255);
  EXPECT_NEAR(half.g, 128, 2);
  EXPECT_EQ(At(150, 50).g, 0);        // outside the group: plain red
  EXPECT_EQ(At(140, 140).b, 255);     // inside the mask
  EXPECT_EQ(At(180, 140).b, 0);       // the masked child is cut at the mask's edge
  EXPECT_EQ(At(140, 175).b, 0);
  EXPECT_EQ(At(20, 190).g, 255);      // the first quarter of the bar
  EXPECT_EQ(At(80, 190).g, 0);
}

TEST_F(RenderTest, PngBytesBecomeCachedTexturesAndSpriteFramesDrawTheirRegion) {
  // A 4x2 picture: left half yellow, right half cyan, encoded to PNG in memory.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 255, 255, 0, 255));
  SDL_Rect right{2, 0, 2, 2};
  SDL_FillRect(src, &right, SDL_MapRGBA(src->format, 0, 255, 255, 255));
  std::vector<uint8_t> png(4096);
  SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
  ASSERT_EQ(IMG_SavePNG_RW(src, out, 0), 0);
  png.resize(static_cast<size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(src);

  auto texture = cache->Load("swatch", png);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_TRUE(texture->Opaque());
  EXPECT_EQ(cache->Get("swatch"), texture);
  const std::vector<uint8_t> junk{1, 2, 3, 4, 5};
  EXPECT_EQ(cache->Decode(junk), nullptr);
  EXPECT_EQ(cache->Load("junk", junk), nullptr);
  EXPECT_EQ(cache->Get("junk"), nullptr);

  SpriteSheet sheet(texture);
  ASSERT_TRUE(sheet.ParseFrames("left 0 0 2 2\nright 2 0 2 2"));
  Node& n = root->AddChild();
  n.SetRect({0, 0}, {0, 0}, {100, 100}, {0, 0});
  n.AddComponent<Image>(sheet.Frame("right"));
  Draw();
  const SDL_Color c = At(50, 50);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 255);

  // A texture kept after its renderer went never touches the dead handle.
  cache.reset();
  EXPECT_EQ(texture->Handle(), nullptr);
}

// A picture of w x h in the given format with no two neighbours alike, encoded to PNG.
std::vector<uint8_t> PatternPng(int w, int h, Uint32 format) {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
  if (SDL_ISPIXELFORMAT_INDEXED(format)) {
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7), 255};
    SDL_SetPaletteColors(picture->format->palette, colors, 0, 256);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      SDL_Rect dot{x, y, 1, 1};
      const int v = (x * 37 + y * 11 + x * y) & 255;
      SDL_FillRect(picture, &dot, SDL_ISPIXELFORMAT_INDEXED(format) ? static_cast<Uint32>(v)
                                                                   : SDL_MapRGBA(picture->format, v, 255 - v, (v * 7) & 255, 200 + v % 56));
    }
  std::vector<uint8_t> png(1 << 16);
  SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
  EXPECT_EQ(IMG_SavePNG_RW(picture, out, 0), 0);
  png.resize(static_cast<size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(picture);
  return png;
}

// The table's picture decoded straight to the window's size draws the very pixels of the
// whole picture's cover scaled by the renderer, for every kind of PNG and both aspects.
TEST_F(RenderTest, CoverDecodesAtTheDrawnSizeWithThePixelsOfTheScaledWholePicture) {
  const struct {
    int pictureW, pictureH;
    Uint32 format;
    int w, h;
  } cases[] = {
      {64, 64, SDL_PIXELFORMAT_RGB24, 20, 36},     // smaller, taller than the picture
      {64, 64, SDL_PIXELFORMAT_RGB24, 48, 27},     // smaller, wider
      {30, 50, SDL_PIXELFORMAT_RGBA32, 30, 50},    // its own size: no scaling
      {40, 40, SDL_PIXELFORMAT_RGBA32, 100, 60},   // larger
      {32, 32, SDL_PIXELFORMAT_INDEX8, 16, 24},    // a palette
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto png = PatternPng(c.pictureW, c.pictureH, c.format);
    auto cover = cache->FromPicture(TextureCache::DecodeCoverPicture(png, c.w, c.h));
    auto whole = cache->Decode(png);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(cover->Width(), c.w);
    EXPECT_EQ(cover->Height(), c.h);
    EXPECT_EQ(cover->Opaque(), whole->Opaque());
    const SDL_Rect crop = CoverCrop({0, 0, c.pictureW, c.pictureH}, c.w, c.h);
    EXPECT_EQ(Drawn(cover, nullptr, c.w, c.h), Drawn(whole, &crop, c.w, c.h));
  }
  const auto png = PatternPng(8, 8, SDL_PIXELFORMAT_RGB24);
  EXPECT_TRUE(TextureCache::DecodeCoverPicture(png, 0, 10).Empty());
  const std::vector<uint8_t> junk{1, 2, 3, 4, 5};
  EXPECT_TRUE(TextureCache::DecodeCoverPicture(junk, 10, 10).Empty());
}

// Each frame of a sheet decoded straight to the card size draws the pixels of the frame
// scaled from the whole sheet by the renderer, and a table that does not fit gives nothing.
TEST_F(RenderTest, SheetFramesDecodeAtTheDrawnSizeWithThePixelsOfTheScaledFrames) {
  const auto png = PatternPng(60, 40, SDL_PIXELFORMAT_RGBA32);
  const std::string table = "a 0 0 20 30\nb 20 0 20 30\npile 40 10 20 30\n";
  auto whole = cache->Decode(png);
  ASSERT_NE(whole, nullptr);
  SpriteSheet sheet(whole);
  ASSERT_TRUE(sheet.ParseFrames(table));
  for (const auto& [w, h] : {std::pair{20, 30}, std::pair{13, 19}, std::pair{33, 50}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto frames = TextureCache::DecodeFramesAtSizePictures(png, table, w, h);
    ASSERT_EQ(frames.size(), 3u);
    for (auto& [name, picture] : frames) {
      const auto texture = cache->FromPicture(std::move(picture));
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->Width(), w);
      EXPECT_EQ(texture->Height(), h);
      const SDL_Rect from = sheet.Frame(name).rect;
      EXPECT_EQ(Drawn(texture, nullptr, w, h), Drawn(whole, &from, w, h)) << name;
    }
  }
  EXPECT_TRUE(TextureCache::DecodeFramesAtSizePictures(png, "a 50 0 20 30\n", 20, 30).empty());  // past the right edge
  EXPECT_TRUE(TextureCache::DecodeFramesAtSizePictures(png, table, 0, 30).empty());
  const std::vector<uint8_t> junk{1, 2, 3, 4, 5};
  EXPECT_TRUE(TextureCache::DecodeFramesAtSizePictures(junk, table, 20, 30).empty());
}

TEST(ParticleEmitter, EmitsAtItsRateWithinItsStoreAndParticlesDie) {
  auto node = Node::Create("fx");
  ParticleEmitter::Settings s;
  s.maxParticles = 30;
  s.rate = 20;
  s.duration = 1.0f;
  s.lifeMin = s.lifeMax = 0.5f;
  auto& fx = node->AddComponent<ParticleEmitter>(s);
  fx.SetSeed(7);
  fx.Play();
  for (int i = 0; i < 5; ++i) fx.Tick(0.1f);
  EXPECT_EQ(fx.AliveCount(), 10);
  fx.Burst(100);
  EXPECT_EQ(fx.AliveCount(), 30);  // never past the store
  for (int i = 0; i < 20; ++i) fx.Tick(0.1f);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.AliveCount(), 0);
  EXPECT_FALSE(fx.IsAlive());
}

TEST(ClipPlayer, FlipBookStepsThroughFramesLoopsAndRestarts) {
  auto texture = std::make_shared<Texture>(nullptr, 30, 10, std::weak_ptr<void>{});
  SpriteSheet sheet(texture);
  ASSERT_EQ(sheet.SliceGrid(3, 1, "f"), 3);
  auto node = Node::Create("glow");
  auto& image = node->AddComponent<Image>();
  auto& player = node->AddComponent<ClipPlayer>(Clip::Frames(sheet, {"f0", "f1", "f2", "unknown"}, 10.0f));
  player.Restart();
  EXPECT_EQ(image.GetSprite().rect.x, 0);
  player.Tick(0.15f);
  EXPECT_EQ(image.GetSprite().rect.x, 10);
  player.Tick(0.2f);  // 0.35 s: past the 0.3 s clip, looped to 0.05
  EXPECT_EQ(image.GetSprite().rect.x, 0);
  player.Stop();
  player.Tick(0.1f);
  EXPECT_EQ(image.GetSprite().rect.x, 0);
  player.SetClip(Clip::Frames(sheet, {"f0", "f1", "f2"}, 10.0f, false));
  player.Play();
  player.Tick(1.0f);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(image.GetSprite().rect.x, 20);  // a clip that does not loop holds its last frame
}

// Whatever changes between frames (places, sizes, turns, tints, order, visibility, pictures,
// masks, groups, views added and taken away), drawing only the changed regions leaves the very
// pixels a whole redraw gives.
TEST_F(RenderTest, DrawingOnlyTheChangedRegionsGivesThePixelsOfAWholeRedraw) {
  const auto table = Picture(200, 200, [](int x, int y) { return 0x204060FFu + ((x * 3 + y) & 63) * 0x01010000u; });
  ASSERT_TRUE(table->Opaque());
  const std::shared_ptr<Texture> faces[] = {
      Picture(24, 32, [](int x, int y) { return 0xF0E0D000u | static_cast<uint32_t>((x + y) % 4 == 0 ? 128 : 255); }),
      Picture(20, 20, [](int x, int y) { return 0x30C03000u | static_cast<uint32_t>((x * y) & 255); }),
      Picture(16, 40, [](int, int y) { return 0xC0302000u | static_cast<uint32_t>(y * 6); }),
  };
  Node& tableNode = root->AddChild("table");
  tableNode.SetRect({0, 0}, {0, 0}, {200, 200}, {0, 0});
  tableNode.AddComponent<Image>(Sprite::Whole(table));
  Node& layer = root->AddChild("layer");
  layer.Stretch();
  Node& masked = root->AddChild("mask");
  masked.SetRect({0, 0}, {0, 0}, {70, 60}, {110, 20});
  masked.AddComponent<Mask>();
  Node& faded = root->AddChild("group");
  faded.Stretch();
  Group& fade = faded.AddComponent<Group>();
  Node* parents[] = {&layer, &masked, &faded};

  std::mt19937 random(5);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Node*> views;
  auto addView = [&] {
    Node& v = parents[pick(3)]->AddChild();
    v.SetRect({0, 0}, {0.5f, 0.5f}, {static_cast<float>(10 + pick(30)), static_cast<float>(10 + pick(40))},
              {static_cast<float>(pick(200)), static_cast<float>(pick(200))});
    Image& image = v.AddComponent<Image>();
    if (pick(3) > 0) {
      image.SetSprite(Sprite::Whole(faces[pick(3)]));
      image.SetNativeSize();
    } else {
      image.color = Color::Hex(0x40A0FF, 0.6f);
    }
    views.push_back(&v);
  };
  for (int i = 0; i < 14; ++i) addView();

  DrawList list;
  int64_t redrawn = 0;
  for (int frame = 0; frame < 400; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (int changes = pick(3); changes > 0; --changes) {
      Node& v = *views[static_cast<size_t>(pick(static_cast<int>(views.size())))];
      Image& image = *v.GetComponent<Image>();
      switch (pick(10)) {
        case 0: v.SetAnchoredPosition(v.AnchoredPosition() + Vec2{static_cast<float>(pick(9) - 4), static_cast<float>(pick(9) - 4)}); break;
        case 1: v.SetRotation(pick(2) ? 0.0f : static_cast<float>(pick(360))); break;
        case 2: v.SetScale(pick(2) ? 1.0f : 0.5f + static_cast<float>(pick(4)) * 0.25f); break;
        case 3: image.color = Color{1, 1, 1, static_cast<float>(pick(5)) / 4.0f}; break;
        case 4: v.SetActive(!v.ActiveSelf()); break;
        case 5: v.SetSiblingIndex(pick(static_cast<int>(v.Parent()->Children().size()))); break;
        case 6: image.SetSprite(Sprite::Whole(faces[pick(3)])); break;
        case 7: fade.alpha = static_cast<float>(pick(3)) / 2.0f; break;
        case 8: masked.SetAnchoredPosition({static_cast<float>(80 + pick(60)), static_cast<float>(pick(60))}); break;
        default:
          if (views.size() > 8 && pick(2)) {
            auto gone = views.begin() + pick(static_cast<int>(views.size()));
            (*gone)->SetParent(nullptr);
            views.erase(gone);
          } else {
            addView();
          }
          break;
      }
    }
    PrepareRoot(*root, {200, 200});
    DrawChanges(list);
    redrawn += list.RedrawnPixels();
    const auto changed = Pixels();
    DrawChanges(list, true);
    ASSERT_EQ(changed, Pixels());
  }
  // Most frames change a few views: far less than the whole window is drawn again.
  EXPECT_LT(redrawn, int64_t{400} * 200 * 200 / 2);
}

// A layer fading in over a still frame (a popup's dim over the board) starts its regions from
// a copy of the frame beneath; the pixels stay those of a whole redraw while it fades, while
// something beneath it moves, and after it goes.
TEST_F(RenderTest, AFadingLayerOverAStillFrameDrawsFromItsBackdropWithTheSamePixels) {
  const auto table = Picture(200, 200, [](int x, int y) { return 0x204060FFu + ((x + y * 5) & 31) * 0x01010000u; });
  Node& tableNode = root->AddChild("table");
  tableNode.SetRect({0, 0}, {0, 0}, {200, 200}, {0, 0});
  tableNode.AddComponent<Image>(Sprite::Whole(table));
  const auto face = Picture(24, 32, [](int x, int y) { return 0xF0E0D000u | static_cast<uint32_t>((x + y) % 3 == 0 ? 160 : 255); });
  std::vector<Node*> cards;
  for (int i = 0; i < 30; ++i) {
    Node& card = root->AddChild();
    card.SetRect({0, 0}, {0, 0}, {24, 32}, {static_cast<float>(5 + (i % 10) * 19), static_cast<float>(10 + (i / 10) * 50)});
    card.AddComponent<Image>(Sprite::Whole(face));
    cards.push_back(&card);
  }
  Node& popup = root->AddChild("popup");
  popup.Stretch();
  Group& fade = popup.AddComponent<Group>();
  Filled(popup, {0, 0, 200, 200}, Color::Black().WithAlpha(0.55f));
  // A rounded panel: white but for its corners, drawn scaled as corners and fills.
  const auto rounded = Picture(120, 100, [](int x, int y) {
    const int cx = std::clamp(x, 10, 109), cy = std::clamp(y, 10, 89);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) > 100 ? 0xFFFFFF00u : 0xFFFFFFFFu;
  });
  rounded->SetFlatCorners(10);
  Node& panel = popup.AddChild("panel");
  panel.SetRect({0, 0}, {0, 0}, {120, 100}, {40, 50});
  panel.AddComponent<Image>(Sprite::Whole(rounded)).color = Color::Hex(0xF4EEDD);
  popup.SetActive(false);

  DrawList list, whole;
  auto frame = [&](const std::string& what) {
    SCOPED_TRACE(what);
    PrepareRoot(*root, {200, 200});
    DrawChanges(list);
    const auto changed = Pixels();
    DrawChanges(whole, true);
    EXPECT_EQ(changed, Pixels());
  };
  frame("the board");
  frame("the board, still");
  EXPECT_EQ(list.BackdropCalls(), 0u);
  popup.SetActive(true);
  for (int step = 1; step <= 5; ++step) {
    fade.alpha = static_cast<float>(step) / 5.0f;
    panel.SetScale(0.8f + 0.04f * static_cast<float>(step));
    frame("fading in, step " + std::to_string(step));
    EXPECT_EQ(list.BackdropCalls(), 31u);
    // Scaled, the panel is its four corners and three fills; unscaled, one copy.
    EXPECT_EQ(list.Commands().size(), 31u + 1u + (step < 5 ? 7u : 1u));
  }
  EXPECT_EQ(At(100, 100).r, 0xF4);  // the panel's middle
  EXPECT_LT(At(41, 51).r, 0x80);  // outside its rounded corner: the dimmed board
  cards[3]->SetAnchoredPosition({100, 150});
  frame("a card beneath moved");
  EXPECT_EQ(list.BackdropCalls(), 0u);
  fade.alpha = 0.5f;
  frame("fading out over the moved card");
  popup.SetActive(false);
  frame("gone");
  EXPECT_EQ(list.BackdropCalls(), 0u);
}

TEST_F(RenderTest, AStillFrameDrawsNothingAndAMovedCardItsOldAndNewPlaceOnly) {
  Node& table = Filled(*root, {0, 0, 200, 200}, Color::Hex(0x206020));
  (void)table;
  Node& card = root->AddChild();
  card.SetRect({0, 0}, {0, 0}, {20, 30}, {40, 40});
  card.AddComponent<Image>(Sprite::Whole(Picture(20, 30, [](int, int) { return 0xFFFFFFFFu; })));
  Node& far = Filled(*root, {150, 150, 10, 10}, Color::Hex(0xFF0000));
  DrawList list;
  DrawChanges(list);
  EXPECT_EQ(list.RedrawnPixels(), 200 * 200);  // the first frame is drawn whole

  DrawChanges(list);
  EXPECT_EQ(list.RedrawnPixels(), 0);

  card.SetAnchoredPosition({45, 40});
  DrawChanges(list);
  EXPECT_EQ(list.RedrawnPixels(), 25 * 30);
  EXPECT_EQ(At(42, 50).r, 0x20);  // uncovered: the table again
  EXPECT_EQ(At(62, 50).r, 0xFF);

  // A view put in before others marks its own place, not all that is drawn after it.
  Node& dot = Filled(*root, {100, 100, 4, 4}, Color::Hex(0x0000FF));
  dot.SetSiblingIndex(1);
  DrawChanges(list);
  EXPECT_EQ(list.RedrawnPixels(), 16);
  far.SetActive(false);
  DrawChanges(list);
  EXPECT_EQ(list.RedrawnPixels(), 100);
  EXPECT_EQ(At(155, 155).r, 0x20);
}

}  // namespace
}  // namespace spider::engine
