// The daily calendar's pager held and dragged, at 1080x1920 in the software renderer: every
// frame of the drag (and of the snap after it) must fit in 16 ms. Reports the slowest and the
// mean frame while the pointer carries the months across, and while they snap.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/spider_game.h"
#include "bench_game.h"
#include "engine/app.h"
#include "shell/popup_args.h"
#include "shell/popup_daily_challenge.h"
#include "shell/popup_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void BM_CalendarPagerDragFrame(benchmark::State& state) {
  const fs::path folder = spider::bench::TempFolder("calendar");
  const auto booted = spider::bench::BootTallGame(state, folder, 3);
  if (!booted) return;
  spider::app::SpiderGame& game = *booted;
  game.Popups().HideAllPopup();
  for (int i = 0; i < 30; ++i) game.Frame();
  auto* calendar = dynamic_cast<spider::shell::PopupDailyChallenge*>(
      game.Popups().ShowPopup(spider::PopupType::Popup_DailyChallenge, spider::shell::PopupArgs{}));
  if (!calendar) {
    state.SkipWithError("no calendar popup");
    return;
  }
  for (int i = 0; i < 60; ++i) game.Frame();
  const spider::engine::Vec2 middle = calendar->PagerPoint();
  const float reach = game.GetApp().ScreenSize().x * 0.6f;
  constexpr int kDragFrames = 90;
  double slowestDrag = 0, totalDrag = 0, slowestSnap = 0, totalSnap = 0;
  long dragFrames = 0, snapFrames = 0;
  auto timed = [&](double& slowest, double& total, long& frames) {
    const auto start = Clock::now();
    game.Frame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    slowest = std::max(slowest, ms);
    total += ms;
    ++frames;
    return ms;
  };
  int way = 1;
  for (auto _ : state) {
    double iteration = 0;
    // Held on the pager and carried across to the other month, a move a frame.
    const spider::engine::Vec2 from = middle - spider::engine::Vec2{reach / 2 * static_cast<float>(way), 0};
    spider::bench::PushDragMouse(game, SDL_MOUSEBUTTONDOWN, from);
    game.Frame();
    for (int i = 1; i <= kDragFrames; ++i) {
      const float t = static_cast<float>(i) / kDragFrames;
      const float eased = 0.5f - 0.5f * std::cos(t * 3.14159265f);
      spider::bench::PushDragMouse(game, SDL_MOUSEMOTION, from + spider::engine::Vec2{reach * eased * static_cast<float>(way), 0});
      iteration += timed(slowestDrag, totalDrag, dragFrames);
    }
    spider::bench::PushDragMouse(game, SDL_MOUSEBUTTONUP, from + spider::engine::Vec2{reach * static_cast<float>(way), 0});
    for (int i = 0; i < 30; ++i) iteration += timed(slowestSnap, totalSnap, snapFrames);
    way = -way;
    state.SetIterationTime(iteration / 1000.0);
  }
  state.counters["drag_slowest_ms"] = slowestDrag;
  state.counters["drag_mean_ms"] = totalDrag / std::max(1L, dragFrames);
  state.counters["snap_slowest_ms"] = slowestSnap;
  state.counters["snap_mean_ms"] = totalSnap / std::max(1L, snapFrames);
  state.counters["final_page"] = calendar->CurrentPage();
  fs::remove_all(folder);
}
BENCHMARK(BM_CalendarPagerDragFrame)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
