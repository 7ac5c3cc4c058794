// Each win celebration played for ten seconds of game time on a won board in the real game,
// headless at 1080x1920 (software renderer, fixed frame time): the median and the longest
// frame, the memory peak while it plays, and the frames after its first second that
// allocated. Options: --index N (only that one), --seconds S; others are ignored (the bench
// target passes Google Benchmark's).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/spider_game.h"
#include "cinematic/cinematic_manager.h"
#include "cinematic/won_board_cards.h"
#include "engine/app.h"
#include "engine/texture.h"
#include "presentation/game_play_ui.h"
#include "shell/popup_manager.h"
#include "support/allocation_counter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

struct Figures {
  int index = 0;
  double medianMs = 0, maxMs = 0;
  int frames = 0;  // while it showed anything
  double hwmMb = 0;
  int framesAllocating = 0;  // after the first second
  long allocations = 0;      // after the first second
  uint64_t texturesMade = 0; // after the first second
};

Figures Measure(spider::app::SpiderGame& game, int index, double seconds) {
  game.Popups().HideAllPopup();
  game.LoadWonBoard();
  for (int i = 0; i < 30; ++i) game.Frame();
  // As after a win: the clock has stopped.
  game.Screen().IsGameStarted = false;
  // The peak counts from here: what the start-up and earlier celebrations held is not this one's.
  std::ofstream("/proc/self/clear_refs") << "5";
  auto& celebration = game.Celebration();
  celebration.SetTestIndex(index);
  celebration.Play(spider::cinematic::TakeWonCards(game.Screen(), game.Model()), nullptr);
  const int frames = static_cast<int>(seconds * 60.0);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  Figures f;
  f.index = index;
  uint64_t texturesAtOneSecond = 0;
  for (int i = 0; i < frames; ++i) {
    const long before = spider::test::AllocationCount();
    const auto start = Clock::now();
    game.Frame();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Only while it plays: a celebration over by itself leaves idle frames that cost nothing.
    if (celebration.Showing() || i < 2) ms.push_back(took);
    const long made = spider::test::AllocationCount() - before;
    if (std::getenv("SPIDER_BENCH_TRACE"))
      std::fprintf(stderr, "%d %.2f %ld %d\n", i, took, made, celebration.ShownCards());
    if (i == 60) texturesAtOneSecond = spider::engine::Texture::Made();
    if (i > 60 && made > 0) {
      ++f.framesAllocating;
      f.allocations += made;
    }
  }
  f.texturesMade = spider::engine::Texture::Made() - texturesAtOneSecond;
  f.hwmMb = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
  f.frames = static_cast<int>(ms.size());
  f.maxMs = *std::max_element(ms.begin(), ms.end());
  std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
  f.medianMs = ms[ms.size() / 2];
  celebration.StopWinCelebration();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int only = -1;
  double seconds = 10;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--index") == 0) only = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path dir = fs::temp_directory_path() / ("spider-bench-cinematic-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<Figures> all;
  {
    spider::app::AppOptions options;
    options.dataDir = dir.string();
    options.headless = true;
    options.seed = 7;
    options.width = 1080;
    options.height = 1920;
    spider::app::SpiderGame game(options);
    if (!game.Boot()) {
      std::fprintf(stderr, "bench-cinematic: %s\n", game.Error().c_str());
      return 1;
    }
    for (int i = 0; i < 120; ++i) game.Frame();
    for (int index = 0; index < 10; ++index)
      if (only < 0 || only == index) all.push_back(Measure(game, index, seconds));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf("celebration  frames  median_ms  max_ms  VmHWM_MB  frames_allocating_after_1s  allocations  textures_made_after_1s\n");
  for (const Figures& f : all)
    std::printf("%11d  %6d  %9.2f  %6.2f  %8.1f  %26d  %11ld  %22llu\n", f.index, f.frames, f.medianMs, f.maxMs, f.hwmMb, f.framesAllocating,
                f.allocations, static_cast<unsigned long long>(f.texturesMade));
  return 0;
}
