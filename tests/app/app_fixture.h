#pragma once

#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "shell/boot_game.h"
#include "shell/home_ui.h"
#include "shell/popup_manager.h"
#include "app/spider_game.h"
#include "presentation/game_play_ui.h"
#include "engine/app.h"
#include "engine/headless_harness.h"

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
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // The real composition root, headless with a fixed frame time.
  SpiderGame& Start(uint64_t seed = 7, std::optional<bool> decodeOnWorkers = std::nullopt) {
    game.reset();
    AppOptions options;
    options.dataDir = folder.string();
    options.headless = true;
    options.seed = seed;
    options.decodeOnWorkers = decodeOnWorkers;
    options.admin = admin;
    options.clock = clock;
    game = std::make_unique<SpiderGame>(options);
    EXPECT_TRUE(game->Boot()) << game->Error();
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
  // Steps until the board takes input (the loading screen, the opening deal, a flight) or the
  // frames run out.
  bool Settle(int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (!game->Controller().IsInputLocked() && !game->Screen().IsAnimating() && !game->Popups().IsHiding() &&
          !game->Loading().Covering())
        return true;
      Step();
    }
    return false;
  }
  // Saves the current frame as <build>/shell-frames/<name>.png, to be looked at.
  void SaveFrame(const std::string& name) {
    std::filesystem::create_directories(SPIDER_FRAME_DIR);
    EXPECT_TRUE(game->GetApp().Capture().SavePng(std::string(SPIDER_FRAME_DIR) + "/" + name + ".png"));
  }
  // Closes the popups a fresh player sees first (notices, the how-to-play pages).
  void CloseNotices() {
    Step(15);
    engine::Vec2 ok;
    for (int i = 0; i < 8 && game->Popups().TotalPopupOnStack() > 0; ++i) {
      if (game->Popups().FindButton("OK", ok))
        Click(ok);
      else if (game->Popups().GetPopupOnTopStack()->popupType == PopupType::Popup_HowToPlay)
        Key(SDLK_ESCAPE);
      else
        break;
      Step(15);
    }
  }
  // A key as the player presses it; Key also runs the frame that handles it.
  void PushKey(SDL_Keycode key, bool ctrl = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = ctrl ? KMOD_LCTRL : KMOD_NONE;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
  }
  void Key(SDL_Keycode key, bool ctrl = false) {
    PushKey(key, ctrl);
    Step();
  }
  // A click on the stock: a row is dealt.
  void DealFromStock() {
    ASSERT_TRUE(Settle());
    const int stock = game->Model().GetTotalStock();
    Click(game->Screen().StockTouchPoint());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(game->Model().GetTotalStock(), stock - 1);
  }
  void Click(engine::Vec2 world) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      engine::PushMouseButton(game->GetApp(), type, SDL_BUTTON_LEFT, world);
      Step();
    }
  }

  std::filesystem::path folder;
  bool admin = false;  // the next Start offers the admin panel
  std::shared_ptr<IClock> clock;  // the next Start's local date and time; unset: the system's
  std::unique_ptr<SpiderGame> game;
};

}  // namespace spider::app::test
