#pragma once

#include <memory>

#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "profile/profile_model.h"
#include "temp_folder.h"

namespace spider::test {

// A data folder and preferences that outlive restarts of the model and the profile.
struct ProfileWorld {
  TempFolder folder;
  MemoryPreferences preferences;
  LevelUserConfigManager levels{50, 25, {100, 150, 200}};
  TitlesData titles{{{"Novice", "?", 1}, {"Player", "??", 3}, {"Expert", "???", 10}}};
  LocalDateTime today{2026, 3, 15, 9, 30, 0};

  struct Run {
    InstantPorts ports;
    GameModel model;
    GameController controller;
    ProfileModel profile;
    Run(ProfileWorld& world)
        : model(world.preferences, SettingConfigManager{}),
          controller(model, ports.Ports()),
          profile(model, world.levels, world.titles,
                  ProfileOptions{world.folder.Path(), SPIDER_GOLDEN_PASSPHRASE, "device-1"}, world.today) {}
  };

  // Starts the game: a new model whose profile is loaded from the folder.
  std::unique_ptr<Run> Start() {
    auto run = std::make_unique<Run>(*this);
    run->profile.RequestLoadLocalProfileUser(&run->controller);
    return run;
  }
};

}  // namespace spider::test
