// Frame cost of a board-sized scene in the software renderer at 1080x1920, and the heap
// allocations of a steady frame (counted through the replaced operator new).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/canvas_scaler.h"
#include "engine/headless_harness.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/number_format.h"
#include "support/allocation_counter.h"

namespace {

using namespace spider::engine;

// Builds one board-like scene on first use and steps it frame by frame, once to time the frames
// and once to count their heap allocations. Both benchmarks share the scene, so the second goes on
// from wherever the first left the tweens. Those tweens loop without end, which keeps part of the
// picture changing however many frames are run.
std::shared_ptr<Texture> Solid(App& app, int w, int h, uint32_t rgba, bool framed) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h), rgba);
  if (framed)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) px[static_cast<size_t>(y * w + x)] = 0x202020FFu;
  return app.Textures().FromPixels(px.data(), w, h);
}

// Background, ten piles of cards (104 in all, fanned down), a dozen texts, a few tweens.
struct BoardScene {
  HeadlessHarness harness{1080, 1920};
  BoardScene() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    App& app = harness.GetApp();
    Node& root = app.CreateScene("bench");
    Node& canvas = root.AddChild("Canvas");
    // The reference size equals the harness's size, so canvas units match screen pixels.
    canvas.AddComponent<CanvasScaler>(Vec2{1080, 1920}, 0.5f).Apply(app.ScreenSize());
    Node& bg = canvas.AddChild("Background");
    bg.Stretch();
    bg.AddComponent<Image>().SetTexture(Solid(app, 1080, 1920, 0x1E6B3AFFu, false));
    auto face = Solid(app, 100, 140, 0xF4F4F4F0u, true);  // slightly translucent: blended
    int made = 0;
    for (int pile = 0; pile < 10; ++pile) {
      // Four piles of 11 and six of 10 give 44 + 60 = 104 cards.
      const int count = pile < 4 ? 11 : 10;
      for (int i = 0; i < count && made < 104; ++i, ++made) {
        Node& card = canvas.AddChild("Card");
        // Offsets from the top left corner: pile 9 sits at x = 8 + 963 = 971, and the eleventh
        // card of a long pile at y = -300 - 450 = -750.
        card.SetRect({0, 1}, {0, 1}, {100, 140}, {8 + 107.0f * pile, -300 - 45.0f * i});
        card.AddComponent<Image>().SetTexture(face);
        // Picks cards 0, 26, 52 and 78, which slide 200 units down and back, 0.8 s each way.
        if (made % 26 == 0) {
          app.Tweens().AnchorPosY(card, card.AnchoredPosition().y - 200, 0.8f).SetLoops(-1, LoopType::Yoyo);
        }
      }
    }
    for (int i = 0; i < 12; ++i) {
      Node& label = canvas.AddChild("Text");
      // Two columns, at x = 20 and 560, of six rows 70 units apart.
      label.SetRect({0, 1}, {0, 1}, {500, 60}, {20 + 540.0f * (i % 2), -20 - 70.0f * (i / 2)});
      label.AddComponent<Text>("Score " + FormatGrouped(static_cast<int64_t>(12345 * (i + 1))), 40.0f);
    }
    Node& panel = canvas.AddChild("Fade");
    panel.SetRect({0.5f, 0}, {0.5f, 0}, {600, 120}, {0, 100});
    auto& fade = panel.AddComponent<Image>();
    fade.color = Color::Hex(0x000000, 0.5f);
    app.Tweens().Fade(fade, 0.1f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    harness.Step(120);  // textures of the texts made, tweens running
  }
};

BoardScene& Scene() {
  static BoardScene scene;
  return scene;
}

void BM_BoardFrameSoftware1080x1920(benchmark::State& state) {
  BoardScene& scene = Scene();
  for (auto _ : state) scene.harness.Step();
  // SDL returns null when no video driver is initialised, hence the fallback.
  state.SetLabel(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
}
BENCHMARK(BM_BoardFrameSoftware1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SteadyFrameHeapAllocations(benchmark::State& state) {
  BoardScene& scene = Scene();
  long total = 0;
  long frames = 0;
  for (auto _ : state) {
    // The counter runs for the whole process, so only the difference across one Step belongs to
    // the frame.
    const long before = spider::test::AllocationCount();
    scene.harness.Step();
    total += spider::test::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_SteadyFrameHeapAllocations)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
