// The sound manager on the engine's audio (the dummy device): every effect has its clip, the
// sound option mutes the effects only, and the deal sound can be stopped early.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "engine/audio.h"
#include "presentation/sound_manager.h"

namespace spider::presentation {
namespace {

TEST(SoundManager, EveryEffectHasAClipAndTheSoundOptionMutesThem) {
  if (!std::filesystem::exists(SPIDER_SOUND_DIR)) GTEST_SKIP() << "no synthesised sounds in this build";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Audio audio;
  SoundManager sound(audio);
  EXPECT_EQ(sound.LoadClipsFromFolder(SPIDER_SOUND_DIR), kTypeSoundCount);
  for (int i = 0; i < kTypeSoundCount; ++i) EXPECT_TRUE(sound.HasClip(static_cast<TypeSound>(i))) << TypeSoundName(static_cast<TypeSound>(i));

  InstantPorts ports;
  MemoryPreferences preferences;
  GameModel model(preferences, {});
  GameController controller(model, ports.Ports());
  sound.Attach(controller);
  sound.PlaySoundFx(TypeSound::deal_card);
  sound.PlaySoundFx(TypeSound::tap_card);  // two in a frame: both sound, the second is current
  EXPECT_EQ(sound.IsSoundPlaying(TypeSound::tap_card), audio.HasDevice());
  EXPECT_FALSE(sound.IsSoundPlaying(TypeSound::deal_card));
  sound.StopEffects();
  EXPECT_FALSE(sound.IsSoundPlaying(TypeSound::tap_card));

  controller.RequestChangeSoundOption(nullptr);  // off
  EXPECT_FALSE(sound.SoundOn());
  sound.PlaySoundFx(TypeSound::deal_card);
  EXPECT_FALSE(sound.IsSoundPlaying(TypeSound::deal_card));
  EXPECT_EQ(sound.PlayCount(TypeSound::deal_card), 2) << "asked for, even when silent";
  sound.SetVolumeMusic(0.5f);
  sound.OnUpdateMusicSetting(false);
  EXPECT_EQ(audio.MusicVolume(), 0.0f);
  sound.OnUpdateMusicSetting(true);
  EXPECT_EQ(audio.MusicVolume(), 0.5f);
  controller.RequestChangeSoundOption(nullptr);  // on again
  EXPECT_TRUE(sound.SoundOn());
  sound.Detach();
}

TEST(SoundManager, MissingClipsPlayNothingAndFailNothing) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Audio audio;
  SoundManager sound(audio);
  EXPECT_EQ(sound.LoadClips([](const std::string&) { return std::nullopt; }), 0);
  sound.PlaySoundFx(TypeSound::winning);
  EXPECT_FALSE(sound.IsSoundPlaying(TypeSound::winning));
  EXPECT_EQ(sound.PlayCount(TypeSound::winning), 1);
}

}  // namespace
}  // namespace spider::presentation
