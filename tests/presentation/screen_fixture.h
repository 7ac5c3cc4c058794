#pragma once

// The gameplay screen on the real frame loop, headless: a model, a controller and the screen
// wired as the program wires them, with the packaged themes, the translations and the drawn
// interface art. Frames of interest are saved as PNGs in the build folder.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/load_asset_bundles.h"
#include "content/localization_manager.h"
#include "content/resource_archive.h"
#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "engine/headless_harness.h"
#include "presentation/game_play_ui.h"
#include "presentation/sound_manager.h"
#include "support/game_fixture.h"

namespace spider::presentation::test {

struct Screen {
  // Without pictures the theme loader has none to give (a missing theme), and no
  // interface art is read.
  Screen(int width, int height, SettingConfigManager settings = {}, bool pictures = true);
  ~Screen();

  // A board in the test notation, shown as a resumed game (no opening deal).
  void Load(const std::string& board);
  // A prepared deal's 104 faces, dealt with the opening animation.
  void Deal(const std::vector<int32_t>& listCard);
  // Runs frames until nothing moves and no delayed call is left (false when it never settles).
  bool Settle(int maxFrames = 1200);
  void Frames(int n) { harness->Step(n); }
  // Saves the current frame as <build>/presentation-frames/<name>.png.
  void Save(const std::string& name);

  // The player's hand.
  void DragCard(int32_t cardId, int32_t pile, int steps = 8);
  void DragCardTo(int32_t cardId, engine::Vec2 world, int steps = 8);
  void Click(engine::Vec2 world);
  void ClickCard(int32_t cardId) { Click(ui->CardTouchPoint(cardId)); }
  void Key(SDL_Keycode key, bool ctrl = false);
  void Resize(int width, int height);

  std::string Board() const;
  int32_t CardOn(int32_t pile, const std::string& face) const;
  const PileData& Pile(int32_t p) const { return model->deskData.ListPile.at(p); }

  std::unique_ptr<engine::HeadlessHarness> harness;
  std::shared_ptr<content::ResourceArchive> store;
  std::unique_ptr<content::LoadAssetBundles> bundles;
  std::unique_ptr<content::LocalizationManager> localization;
  std::unique_ptr<SoundManager> sound;
  std::unique_ptr<IScheduler> scheduler;
  MemoryPreferences preferences;
  RecordingEvents events;
  RecordingPopups popups;
  InstantAds ads;
  RecordingApplication application;
  FixedClock clock;
  std::unique_ptr<GameModel> model;
  std::unique_ptr<GamePlayUI> ui;
  std::unique_ptr<GameController> controller;
  std::vector<std::string> notices;
  int menus = 0;
  bool hasPictures = false;  // the theme pictures loaded (not in the sanitizer build)
};

// A path in the build folder for frames of this test binary.
std::string FramePath(const std::string& name);

}  // namespace spider::presentation::test
