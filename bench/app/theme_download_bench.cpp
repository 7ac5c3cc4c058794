// A table theme (about 4.3 MB) downloaded from the real nginx content server, held to 1 MB/s,
// while the game runs at 1080x1920 in the software renderer, paced at 60 frames a second.
// Reports the longest time between two frames that drew new progress (it must stay within
// 100 ms), the frame times with the dialog open while bytes come against the same without a
// download, and the slowest frame of the package's unpacking, check and first use on the
// board (pictures decoded on workers, as in a window).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../../tests/app/content_server.h"
#include "app/spider_game.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "shell/themes_dialog.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using spider::shell::Themes2Dialog;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_ThemeDownloadFrames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path folder = fs::temp_directory_path() / ("spider-bench-download-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  spider::app::test::ContentServer server(folder / "server");
  server.LinkTree(SPIDER_CONTENT_SERVER);
  if (!server.Start(64 * 1024, 1024 * 1024)) {
    state.SkipWithError("nginx did not start");
    return;
  }
  setenv("SPIDER_CONTENT_URL", server.BaseUrl().c_str(), 1);
  setenv("no_proxy", "127.0.0.1", 1);

  double localMax = 0, openMs = 0;
  double longestGap = 0, downloading = 0, downloadingMax = 0, still = 0, stillMax = 0, finishMax = 0;
  long downloadingFrames = 0, draws = 0;
  for (auto _ : state) {
    fs::remove_all(folder / "data");
    spider::app::AppOptions options;
    options.dataDir = (folder / "data").string();
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    options.seed = 3;
    options.decodeOnWorkers = true;  // as the game in a window
    spider::app::SpiderGame game(options);
    if (!game.Boot()) {
      state.SkipWithError(game.Error().c_str());
      break;
    }
    auto next = Clock::now();
    auto frame = [&] {
      const auto start = Clock::now();
      game.Frame();
      const double ms = Ms(Clock::now() - start);
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      return ms;
    };
    for (int i = 0; i < 300; ++i) frame();  // boot and the opening deal
    while (game.Popups().TotalPopupOnStack() > 0) {
      game.Popups().HidePopup(false);
      for (int i = 0; i < 20; ++i) frame();
    }
    game.Model().idThemes.push_back(1);
    // The first opening cuts every preview from the packaged archive.
    const auto opening = Clock::now();
    game.Popups().ShowPopup(spider::PopupType::Popup_Store, spider::shell::PopupArgs{});
    openMs = std::max(openMs, Ms(Clock::now() - opening));
    for (int i = 0; i < 30; ++i) frame();
    auto* dialog = dynamic_cast<Themes2Dialog*>(game.Popups().GetPopupOnTopStack());
    if (!dialog) {
      state.SkipWithError("no themes dialog");
      break;
    }
    dialog->ChangeUI(Themes2Dialog::Theme);
    for (int i = 0; i < 60; ++i) {
      const double ms = frame();
      still += ms / 60;
      stillMax = std::max(stillMax, ms);
    }
    dialog->OnClickItem(Themes2Dialog::Theme, 1);
    std::string shown = dialog->DownloadText();
    float fill = dialog->DownloadFill();
    auto lastDraw = Clock::now();
    bool seen = false;
    const auto guard = Clock::now() + std::chrono::seconds(60);
    while (dialog->Download().Running() && Clock::now() < guard) {
      const double ms = frame();
      if (!dialog->Download().FromServer()) continue;
      // Bytes still coming; after the last one the package is unpacked and checked.
      if (dialog->Download().BytesReceived() < dialog->Download().BytesTotal() || dialog->Download().BytesTotal() == 0) {
        downloading += ms;
        downloadingMax = std::max(downloadingMax, ms);
        ++downloadingFrames;
      } else {
        finishMax = std::max(finishMax, ms);
      }
      if (dialog->DownloadText() != shown || dialog->DownloadFill() != fill) {
        shown = dialog->DownloadText();
        fill = dialog->DownloadFill();
        const auto now = Clock::now();
        if (seen) longestGap = std::max(longestGap, Ms(now - lastDraw));
        seen = true;
        lastDraw = now;
        ++draws;
      }
    }
    // The unpacked package becomes the board's table.
    for (int i = 0; i < 120; ++i) finishMax = std::max(finishMax, frame());
    if (game.Model().idThemeSelected != 1) state.SkipWithError("the table was not chosen");
    // For comparison: the table the game came with, already on the machine, chosen again.
    dialog->OnClickItem(Themes2Dialog::Theme, 0);
    for (int i = 0; i < 120; ++i) localMax = std::max(localMax, frame());
  }
  state.counters["longest_gap_between_progress_draws_ms"] = longestGap;
  state.counters["progress_draws"] = static_cast<double>(draws);
  state.counters["mean_frame_downloading_ms"] = downloadingFrames ? downloading / static_cast<double>(downloadingFrames) : 0;
  state.counters["slowest_frame_downloading_ms"] = downloadingMax;
  state.counters["mean_frame_dialog_still_ms"] = still / static_cast<double>(state.iterations());
  state.counters["slowest_frame_dialog_still_ms"] = stillMax;
  state.counters["slowest_frame_unpack_and_use_ms"] = finishMax;
  state.counters["slowest_frame_choosing_a_local_table_ms"] = localMax;
  state.counters["first_opening_ms"] = openMs;
  server.Stop();
  fs::remove_all(folder);
}
BENCHMARK(BM_ThemeDownloadFrames)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
