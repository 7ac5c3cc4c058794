#pragma once

#include <functional>

#include "core/ports.h"
#include "presentation/game_play_ui.h"
#include "presentation/level_slider_view.h"
#include "profile/level_config.h"

namespace spider {
class GameController;
class GameModel;
class ProfileModel;
}  // namespace spider

namespace spider::shell {

// What the result and profile popups read and change in the rest of the game. The rules and
// the profile are made after the popups are registered, so they come through getters; a
// getter may answer null (a test that has none), and the popups then leave that part out.
struct PlayerServices {
  std::function<GameController*()> controller;
  std::function<GameModel*()> model;
  std::function<ProfileModel*()> profile;
  const LevelUserConfigManager* levels = nullptr;
  const TitlesData* titles = nullptr;
  const AvataData* avatars = nullptr;
  presentation::ArtReader art;
  ISoundPlayer* sound = nullptr;
  IEventSink* events = nullptr;
  // None: the buttons that pay for watching a video are hidden.
  IRewardedAds* rewardedAds = nullptr;

  GameController* Controller() const { return controller ? controller() : nullptr; }
  GameModel* Model() const { return model ? model() : nullptr; }
  ProfileModel* Profile() const { return profile ? profile() : nullptr; }
  presentation::LevelSliderContext SliderContext() const {
    return {Profile(), levels, titles, avatars, art, sound};
  }
  void PlaySound(TypeSound s) const {
    if (sound) sound->PlaySoundFx(s);
  }
  void LogEvent(const std::string& name, const EventParams& params) const {
    if (events) events->LogEvent(name, params);
  }
};

}  // namespace spider::shell
