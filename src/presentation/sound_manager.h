#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "core/ports.h"

namespace spider {
class GameController;
}
namespace spider::engine {
class Audio;
class SoundClip;
class MusicClip;
}  // namespace spider::engine

namespace spider::presentation {

inline constexpr int kTypeSoundCount = 17;

// The game's effects by TypeSound and the music loop, on the engine's audio. The player's
// sound option mutes the effects only; the music has its own switch. Without a device, or
// without a clip, everything still answers and nothing sounds.
class SoundManager : public ISoundPlayer {
 public:
  using ReadFn = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

  explicit SoundManager(engine::Audio& audio);
  ~SoundManager() override;
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Reads "<name>.wav" for every TypeSound (name as TypeSoundName gives it); answers how many
  // clips decoded.
  int LoadClips(const ReadFn& read);
  // The same from the files of a folder; the music streams from its file as it plays.
  int LoadClipsFromFolder(const std::filesystem::path& folder);

  // Follows the player's sound option from now on, and applies it at once.
  void Attach(GameController& controller);
  void Detach();

  void PlaySoundFx(TypeSound type) override;
  // Stops every effect playing (the deal sound at the end of the opening deal).
  void StopEffects();
  bool IsSoundPlaying(TypeSound type) const;
  void PlayMusicBg();
  void OnUpdateSoundSetting(bool isOn);
  void OnUpdateMusicSetting(bool isOn);
  bool SoundOn() const { return soundOn_; }

  float VolumeMusic() const { return volumeMusic_; }
  void SetVolumeMusic(float volume);
  float VolumeSound() const { return volumeSound_; }
  void SetVolumeSound(float volume);

  // How often each effect was asked for, sounding or not (tests and diagnostics).
  int PlayCount(TypeSound type) const { return playCount_[static_cast<size_t>(type)]; }
  bool HasClip(TypeSound type) const;

 private:
  using OpenMusicFn = std::function<std::shared_ptr<engine::MusicClip>(const std::string& name)>;
  int LoadClips(const ReadFn& read, const OpenMusicFn& openMusic);

  engine::Audio& audio_;
  std::array<std::shared_ptr<engine::SoundClip>, kTypeSoundCount> clips_{};
  std::shared_ptr<engine::MusicClip> music_;
  std::array<int, kTypeSoundCount> playCount_{};
  GameController* controller_ = nullptr;
  ScopedConnection soundChange_;
  bool soundOn_ = true;
  bool musicOn_ = true;
  float volumeMusic_ = 1.0f;
  float volumeSound_ = 1.0f;
  int currentType_ = -1;
  int currentChannel_ = -1;
};

}  // namespace spider::presentation
