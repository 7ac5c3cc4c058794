// Frame times of the gameplay screen at 1080x1920 in the software renderer: during the
// opening deal, while a 12-card run is dragged, and while a completed run flies to the
// foundation; and the heap allocations of steady frames (counted by the replaced operator new).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/load_asset_bundles.h"
#include "content/localization_manager.h"
#include "content/resource_archive.h"
#include "content/theme_archive.h"
#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "engine/app.h"
#include "engine/delay_call.h"
#include "engine/headless_harness.h"
#include "presentation/game_play_ui.h"
#include "presentation/loop_scheduler.h"
#include "presentation/sound_manager.h"
#include "support/allocation_counter.h"
#include "support/board_text.h"

namespace {

using namespace spider;
using namespace spider::presentation;

// The screen as the program wires it, at 1080x1920.
struct Board {
  // The order of construction matters: the harness owns the app whose textures, audio and delays
  // the later parts take, and the controller gets raw pointers to the screen, sound, scheduler and
  // popups, so those must exist first. Attach then closes the circle by giving the screen its
  // controller.
  Board() {
    engine::AppConfig config;
    config.width = 1080;
    config.height = 1920;
    config.headless = true;
    // Game time moves a sixtieth of a second per step however long the drawing takes, so an
    // animation spans the same number of frames on a slow machine.
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = false;
    harness = std::make_unique<engine::HeadlessHarness>(config);
    engine::App& app = harness->GetApp();
    store = content::ThemeArchive::OpenPackagedStore(SPIDER_BUILD_RESOURCES, SPIDER_THEME_ARCHIVE);
    // Without a store, or without bundles inside it, the board is still built, on a
    // LoadAssetBundles made from nullptr.
    auto packaged = store ? content::LoadAssetBundles::PackagedFrom(*store, app.Textures()) : std::nullopt;
    bundles = packaged ? std::make_unique<content::LoadAssetBundles>(std::move(*packaged))
                       : std::make_unique<content::LoadAssetBundles>(nullptr);
    sound = std::make_unique<SoundManager>(app.GetAudio());
    scheduler = std::make_unique<LoopScheduler>(app.Delays());
    model = std::make_unique<GameModel>(preferences, SettingConfigManager{});
    GamePlayContext ctx(app, *model, *bundles, *sound);
    ctx.art = ArtFolderReader(app.Textures(), SPIDER_ART_DIR);
    ui = std::make_unique<GamePlayUI>(std::move(ctx), app.CreateScene("GamePlay"));
    ControllerPorts ports;
    ports.board = ui.get();
    ports.sound = sound.get();
    ports.scheduler = scheduler.get();
    ports.popups = &popups;
    controller = std::make_unique<GameController>(*model, ports);
    ui->Attach(*controller);
    harness->Step(2);
  }
  // By declaration order the controller would be destroyed before the screen attached to it.
  // Resetting the screen first keeps the controller alive until the screen is gone.
  ~Board() {
    ui.reset();
    controller.reset();
  }
  // The model is replaced before ResumeGame, and Settle runs out whatever that starts, so callers
  // get a board at rest.
  void Load(const std::string& text) {
    model->ReplaceDeckData(spider::test::BoardFromText(text), true);
    ui->ResumeGame();
    Settle();
  }
  // At rest means all three at once: no animation, no delayed call waiting and input unlocked. A
  // pause between two animations would pass the first test alone.
  bool Settled() const {
    return !ui->IsAnimating() && harness->GetApp().Delays().Pending() == 0 && !controller->IsInputLocked();
  }
  // The wait ends after 1200 frames, 20 seconds of game time, even if the board is still busy.
  void Settle() {
    for (int i = 0; i < 1200 && !Settled(); ++i) harness->Step();
  }
  // One frame, timed in milliseconds.
  double Frame() {
    const auto t0 = std::chrono::steady_clock::now();
    harness->Step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

  // Members are destroyed in reverse order, so the harness stands first to outlive everything that
  // uses its app, and the preferences stand before the model built on them.
  std::unique_ptr<engine::HeadlessHarness> harness;
  std::shared_ptr<content::ResourceArchive> store;
  std::unique_ptr<content::LoadAssetBundles> bundles;
  std::unique_ptr<SoundManager> sound;
  std::unique_ptr<LoopScheduler> scheduler;
  MemoryPreferences preferences;
  RecordingPopups popups;
  std::unique_ptr<GameModel> model;
  std::unique_ptr<GamePlayUI> ui;
  std::unique_ptr<GameController> controller;
};

// Takes a copy because it sorts. For an even count the median is the upper of the two middle
// values: of 4 frames, the third. Without frames no counter is set, which also avoids reading an
// empty vector.
void Report(benchmark::State& state, std::vector<double> times) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["max_ms"] = times.back();
  state.counters["frames"] = static_cast<double>(times.size());
  state.counters["over_16ms"] = static_cast<double>(std::count_if(times.begin(), times.end(), [](double t) { return t > 16.0; }));
}

// The deal is read before the timed loop; a missing file or key throws.
std::vector<int32_t> PreparedDeal() {
  std::ifstream file(std::string(SPIDER_CONTENT_SOURCE) + "/Data/Type1/Map_1_39.json");
  return nlohmann::json::parse(file).at("ListCard").get<std::vector<int32_t>>();
}

void BM_OpeningDeal(benchmark::State& state) {
  Board board;
  const auto deal = PreparedDeal();
  std::vector<double> times;
  for (auto _ : state) {
    board.controller->LoadListCard(deal, "bench");
    board.ui->LoadUIGamePlay();
    // Frames of all iterations go into one vector, so the median and maximum cover every deal. At
    // most 600 frames, 10 seconds of game time, are taken from each.
    for (int i = 0; i < 600 && !board.Settled(); ++i) times.push_back(board.Frame());
  }
  Report(state, times);
}
BENCHMARK(BM_OpeningDeal)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr const char* kLongRun =
    "0: #Qh #Jh #Th Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s\n1: #9h 8h\n2: #7h 6h\n3: #5h 4h\n4: #3h 2h\n"
    "5: #Ah Kh\n6: #Qd Jd\n7: #Td 9d\n8: #8d 7d\n9:\nS: 2s As 6d 5d 4d 3d 2d Ad Kd 9c\n";

void BM_DragTwelveCardRun(benchmark::State& state) {
  Board board;
  board.Load(kLongRun);
  // Three cards lie before the King in pile 0, hence index 3. Changing the text above moves this
  // index too.
  const int32_t king = board.model->deskData.ListPile[0].ListCardInPile[3]->ID;
  std::vector<double> times;
  long allocations = 0;
  int counted = 0;
  for (auto _ : state) {
    const engine::Vec2 from = board.ui->CardTouchPoint(king);
    // One frame runs with the button down before the pointer moves; its time is not recorded.
    board.harness->MouseDown(from);
    board.Frame();
    // Around the board and back, a frame per step, as a hand would.
    for (int i = 0; i < 180; ++i) {
      // The sine makes one full turn while the pointer climbs steadily: at i = 45, t is 0.25 and
      // the offset is 500 right and 100 up; at i = 135 it is 500 left and 300 up.
      const float t = static_cast<float>(i) / 180.0f;
      board.harness->MouseMove({from.x + 500.0f * std::sin(t * 6.283f), from.y - 400.0f * t});
      const long before = spider::test::AllocationCount();
      times.push_back(board.Frame());
      // The first 21 frames of a drag are timed but left out of the allocation count, which leaves
      // 159 frames per iteration.
      if (i > 20) {
        allocations += spider::test::AllocationCount() - before;
        ++counted;
      }
    }
    // The button is released where it was pressed, and the board settles before the next iteration
    // asks for the King's touch point.
    board.harness->MouseUp(from);
    board.Settle();
  }
  Report(state, times);
  state.counters["allocs_per_drag_frame"] = counted ? static_cast<double>(allocations) / counted : 0.0;
}
BENCHMARK(BM_DragTwelveCardRun)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr const char* kRunCompletes =
    "0: #Qh #Jh Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: #9h As\n2: #7h 6h\n3: #5h 4h\n4: #3h 2h\n"
    "5: #Ah Kh\n6: #Qd Jd\n7: #Td 9d\n8: #8d 7d\n9: Jh\nS: 6d 5d 4d 3d 2d Ad Kd 9c 8c 7c\n";

void BM_CompletedRunFlight(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    // Completing the run changes the board, so each iteration builds its own, outside the
    // benchmark's clock.
    state.PauseTiming();
    Board board;
    board.Load(kRunCompletes);
    const int32_t ace = board.model->deskData.ListPile[1].ListCardInPile[1]->ID;
    state.ResumeTiming();
    board.harness->MouseDown(board.ui->CardTouchPoint(ace));
    board.Frame();
    const engine::Vec2 to = board.ui->PileDropPoint(0);
    for (int i = 1; i <= 6; ++i) {
      // At i = 6 the factor is 1, so the last move ends exactly on the drop point where the button
      // is released.
      board.harness->MouseMove(engine::Lerp(board.ui->CardTouchPoint(ace), to, i / 6.0f));
      board.Frame();
    }
    board.harness->MouseUp(to);
    // Only frames after the release are recorded; the drag that leads to it is not part of the
    // figures.
    for (int i = 0; i < 240 && !board.Settled(); ++i) times.push_back(board.Frame());
  }
  Report(state, times);
}
BENCHMARK(BM_CompletedRunFlight)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SteadyFrame(benchmark::State& state) {
  Board board;
  board.Load(kLongRun);
  for (int i = 0; i < 120; ++i) board.Frame();  // warm: caches and vectors at their size
  std::vector<double> times;
  const long before = spider::test::AllocationCount();
  int frames = 0;
  for (auto _ : state) {
    times.push_back(board.Frame());
    ++frames;
  }
  // Read before Report, whose copy of the times and counters allocate as well.
  const long total = spider::test::AllocationCount() - before;
  Report(state, times);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(total) / frames : 0.0;
  state.counters["needs_redraw"] = board.ui->NeedsRedraw() ? 1 : 0;
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
