#pragma once

// The real game as the app benchmarks drive it: headless, in the software renderer, with
// input pushed as a player's would come.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/spider_game.h"
#include "engine/app.h"
#include "engine/headless_harness.h"

namespace spider::bench {

// An empty folder of this process's own under the temporary folder.
inline std::filesystem::path TempFolder(const std::string& name) {
  const std::filesystem::path p = std::filesystem::temp_directory_path() / ("spider-bench-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

// The left button pressed, moved with it held, or let go, at a world position.
inline void PushDragMouse(app::SpiderGame& game, Uint32 type, engine::Vec2 world) {
  if (type == SDL_MOUSEMOTION)
    engine::PushMouseMotion(game.GetApp(), world, SDL_BUTTON_LMASK);
  else
    engine::PushMouseButton(game.GetApp(), type, SDL_BUTTON_LEFT, world);
}

// A new player's game at 1080x1920 with its opening deal played out; null, with the reason on
// the state, when it does not boot.
inline std::unique_ptr<app::SpiderGame> BootTallGame(benchmark::State& state, const std::filesystem::path& folder, uint64_t seed) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  app::AppOptions options;
  options.dataDir = folder.string();
  options.headless = true;
  options.width = 1080;
  options.height = 1920;
  options.seed = seed;
  auto game = std::make_unique<app::SpiderGame>(options);
  if (!game->Boot()) {
    state.SkipWithError(game->Error().c_str());
    return nullptr;
  }
  for (int i = 0; i < 240; ++i) game->Frame();  // the opening deal
  return game;
}

}  // namespace spider::bench
