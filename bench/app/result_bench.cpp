// The result of a won deal while it counts, at 1080x1920 in the software renderer: every
// frame of the counting and the level bar must fit in 16 ms. Reports the slowest and the
// mean frame of the first two seconds after the result opens.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "app/spider_game.h"
#include "bench_game.h"
#include "core/game_model.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "shell/result_popup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void BM_ResultCountingFrame(benchmark::State& state) {
  const fs::path folder = spider::bench::TempFolder("result");
  const auto booted = spider::bench::BootTallGame(state, folder, 3);
  // A failed boot has already put its reason on the state, so returning is enough.
  if (!booted) return;
  spider::app::SpiderGame& game = *booted;
  // The bare board's frames, for comparison.
  double board = 0, boardTotal = 0;
  // Sixty frames timed one by one, outside the benchmark loop, so they do not enter the iteration
  // time. The mean reported below divides by the same 60, so the two must change together.
  for (int i = 0; i < 60; ++i) {
    const auto start = Clock::now();
    game.Frame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    board = std::max(board, ms);
    boardTotal += ms;
  }
  // Stays 0, and is reported as 0, unless SPIDER_BENCH_STILL is set in the environment.
  double still = 0;
  if (std::getenv("SPIDER_BENCH_STILL")) {
    game.Popups().ShowPopup(spider::PopupType::Popup_Result, spider::shell::PopupArgs(spider::shell::ResultArgs{}));
    for (int i = 0; i < 60; ++i) game.Frame();
    // The cast gives null when something else is on top of the stack; then nothing is skipped.
    if (auto* result = dynamic_cast<spider::shell::ResultPopup*>(game.Popups().GetPopupOnTopStack())) result->SkipAnimations();
    // These frames go unmeasured, so what skipping the animations sets off does not count towards
    // the still figure.
    for (int i = 0; i < 60; ++i) game.Frame();
    for (int i = 0; i < 60; ++i) {
      const auto start = Clock::now();
      game.Frame();
      // Each frame adds a sixtieth of its time, so the sum is already the mean: 60 frames of 6 ms
      // add 0.1 each and end at 6.
      still += std::chrono::duration<double, std::milli>(Clock::now() - start).count() / 60;
    }
    game.Popups().HidePopup(false);
    for (int i = 0; i < 20; ++i) game.Frame();
  }
  double slowest = 0, total = 0;
  long frames = 0;
  const spider::ResultData now{12345, 754.0, 321, 0, 0};
  for (auto _ : state) {
    // Opened afresh with the same values in each iteration, so every pass times the same counting.
    // The call itself falls outside the timed frames.
    game.Popups().ShowPopup(spider::PopupType::Popup_Result, spider::shell::PopupArgs(spider::shell::ResultArgs{now, {}, false}));
    double iteration = 0;
    // 120 frames are two seconds at 60 Hz.
    for (int i = 0; i < 120; ++i) {
      const auto start = Clock::now();
      game.Frame();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      slowest = std::max(slowest, ms);
      total += ms;
      iteration += ms;
      ++frames;
    }
    // Manual time is in seconds while the sum is in milliseconds: 120 frames of 8 ms make 960,
    // given as 0.96.
    state.SetIterationTime(iteration / 1000.0);
    if (auto* result = dynamic_cast<spider::shell::ResultPopup*>(game.Popups().GetPopupOnTopStack()))
      result->SkipAnimations();
    game.Popups().HidePopup(false);
    // The closing runs untimed, before the next iteration opens the result again.
    for (int i = 0; i < 20; ++i) game.Frame();
  }
  state.counters["slowest_frame_ms"] = slowest;
  state.counters["slowest_board_frame_ms"] = board;
  state.counters["mean_board_frame_ms"] = boardTotal / 60;
  state.counters["mean_still_result_frame_ms"] = still;
  state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
  fs::remove_all(folder);
}
BENCHMARK(BM_ResultCountingFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every popup opening and closing over the board at 1080x1920 in the software renderer: the
// slowest frame of each, the first opening (its template made) apart from the later ones.
void BM_PopupOpeningFrames(benchmark::State& state) {
  const fs::path folder = spider::bench::TempFolder("popups");
  const auto booted = spider::bench::BootTallGame(state, folder, 3);
  if (!booted) return;
  spider::app::SpiderGame& game = *booted;
  // Popups left from the start would otherwise lie over the board while the others are timed.
  game.Popups().HideAllPopup();
  for (int i = 0; i < 60; ++i) game.Frame();
  const std::pair<const char*, spider::PopupType> popups[] = {
      {"menu", spider::PopupType::Popup_Menu},       {"settings", spider::PopupType::Popup_Setting},
      {"profile", spider::PopupType::Popup_Profile}, {"stages", spider::PopupType::Popup_Stage},
      {"how_to_play", spider::PopupType::Popup_HowToPlay}, {"notice", spider::PopupType::Popup_Notifcation},
  };
  std::map<std::string, double> first, later;
  double slowest = 0;
  auto timed = [&](double& worst) {
    const auto start = Clock::now();
    game.Frame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    worst = std::max(worst, ms);
  };
  for (auto _ : state) {
    double iteration = 0;
    for (const auto& [name, type] : popups) {
      // The count is taken before the entry exists, so a popup's first pass writes to first and
      // later passes to later. With 4 iterations that is one opening against three. The reference
      // stays good while other entries are added, since a map does not move its elements.
      double& worst = first.count(name) ? later[name] : first[name];
      const auto start = Clock::now();
      game.Popups().ShowPopup(type, spider::shell::PopupArgs{});
      for (int i = 0; i < 30; ++i) timed(worst);
      game.Popups().HidePopup(false);
      for (int i = 0; i < 30; ++i) timed(worst);
      // Spans the ShowPopup and HidePopup calls as well as the 60 frames, whereas worst sees the
      // frames alone. It is already in seconds, so it needs no division.
      iteration += std::chrono::duration<double>(Clock::now() - start).count();
      // Comparing addresses tells which map worst refers to, so first openings stay out of the
      // overall slowest frame. On a first pass the lookup also creates the later entry, at 0.
      if (&worst == &later[name]) slowest = std::max(slowest, worst);
    }
    state.SetIterationTime(iteration);
  }
  for (const auto& [name, ms] : first) state.counters["first_open_slowest_ms:" + name] = ms;
  for (const auto& [name, ms] : later) state.counters["slowest_ms:" + name] = ms;
  state.counters["slowest_frame_ms"] = slowest;
  fs::remove_all(folder);
}
BENCHMARK(BM_PopupOpeningFrames)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
