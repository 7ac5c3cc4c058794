#pragma once

#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/spider_game.h"
#include "core/instant_ports.h"
#include "core/player_actions.h"
#include "engine/app.h"

namespace spider::app::test {

// A data folder of its own for each test, removed at the end.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder = std::filesystem::temp_directory_path() /
             ("spider-app-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    actions.reset();
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // The real composition root, headless with a fixed frame time.
  SpiderGame& Start(uint64_t seed = 7) {
    actions.reset();
    game.reset();
    AppOptions options;
    options.dataDir = folder.string();
    options.headless = true;
    options.seed = seed;
    game = std::make_unique<SpiderGame>(options);
    EXPECT_TRUE(game->Boot()) << game->Error();
    // The player's input as the screen turns it into the rules' terms.
    actions = std::make_unique<PlayerActions>(game->Controller(), game->Board(), sound);
    return *game;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) game->Frame();
  }
  // The window's close button: SDL turns it into a quit, and the loop ends on it.
  void CloseWindow() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    for (int i = 0; i < 5 && game->Frame(); ++i) {
    }
  }
  void Click(engine::Vec2 world) {
    engine::App& app = game->GetApp();
    const engine::Vec2 at = app.WorldToWindow(world);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = SDL_GetWindowID(app.Window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
      SDL_PushEvent(&e);
      Step();
    }
  }

  std::filesystem::path folder;
  std::unique_ptr<SpiderGame> game;
  RecordingSound sound;
  std::unique_ptr<PlayerActions> actions;
};

}  // namespace spider::app::test
