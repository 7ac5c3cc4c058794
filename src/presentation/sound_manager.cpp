/*
 * Loads one clip per TypeSound and plays it through engine::Audio, with the looping track kept
 * apart from the effects. Both public loaders feed one private loop with two callbacks, one that
 * reads bytes and one that opens the music. Effects are checked against soundOn_ when they are
 * requested, while the music switch only moves the device's music volume.
 */
#include "presentation/sound_manager.h"

#include "base/log.h"
#include "core/game_controller.h"
#include "engine/audio.h"
#include "engine/data_folders.h"

namespace spider::presentation {

SoundManager::SoundManager(engine::Audio& audio) : audio_(audio) {}

SoundManager::~SoundManager() { Detach(); }

int SoundManager::LoadClips(const ReadFn& read) {
  return LoadClips(read, [this, &read](const std::string& name) -> std::shared_ptr<engine::MusicClip> {
    auto bytes = read ? read(name) : std::nullopt;
    return bytes ? audio_.LoadMusic(std::move(*bytes)) : nullptr;
  });
}

int SoundManager::LoadClips(const ReadFn& read, const OpenMusicFn& openMusic) {
  int loaded = 0;
  for (int i = 0; i < kTypeSoundCount; ++i) {
    const auto type = static_cast<TypeSound>(i);
    const std::string name = std::string(TypeSoundName(type)) + ".wav";
    if (type == TypeSound::bgm_ingame) {
      // The track goes to music_, so its slot in clips_ stays null: PlaySoundFx(bgm_ingame) is
      // counted but plays nothing.
      music_ = openMusic(name);
      if (music_) ++loaded;
      else LogWarning("sound: no clip for {}", TypeSoundName(type));
      continue;
    }
    const auto bytes = read ? read(name) : std::nullopt;
    if (!bytes) {
      LogWarning("sound: no clip for {}", TypeSoundName(type));
      continue;
    }
    clips_[static_cast<size_t>(i)] = audio_.LoadSound(*bytes);
    loaded += clips_[static_cast<size_t>(i)] ? 1 : 0;
  }
  return loaded;
}

int SoundManager::LoadClipsFromFolder(const std::filesystem::path& folder) {
  // Read whole, the music track would hold megabytes for the whole session.
  return LoadClips([&folder](const std::string& name) { return engine::DataFolders::ReadFile(folder / name); },
                   [this, &folder](const std::string& name) -> std::shared_ptr<engine::MusicClip> {
                     const auto file = folder / name;
                     return engine::DataFolders::Exists(file) ? audio_.OpenMusic(file) : nullptr;
                   });
}

void SoundManager::Attach(GameController& controller) {
  // Dropping the earlier connection first leaves one controller at a time driving the option.
  Detach();
  controller_ = &controller;
  soundChange_ = controller.OnSoundChange.Connect([this](bool on) { OnUpdateSoundSetting(on); });
  OnUpdateSoundSetting(controller.Model().isSoundOn);
}

void SoundManager::Detach() {
  soundChange_.Disconnect();
  controller_ = nullptr;
}

bool SoundManager::HasClip(TypeSound type) const {
  const auto i = static_cast<size_t>(type);
  return i < clips_.size() && (type == TypeSound::bgm_ingame ? music_ != nullptr : clips_[i] != nullptr);
}

void SoundManager::PlaySoundFx(TypeSound type) {
  const auto i = static_cast<size_t>(type);
  if (i >= clips_.size()) return;
  ++playCount_[i];
  currentType_ = static_cast<int>(i);
  // Reset before the early return, so a muted or missing effect does not leave IsSoundPlaying
  // looking at the previous effect's channel.
  currentChannel_ = -1;
  if (!soundOn_ || !clips_[i]) return;
  currentChannel_ = audio_.PlayEffect(clips_[i], volumeSound_);
}

void SoundManager::StopEffects() {
  audio_.StopEffects();
  currentChannel_ = -1;
}

bool SoundManager::IsSoundPlaying(TypeSound type) const {
  // Just the latest request is tracked: after effect A and then B, the answer for A is false even
  // while A still sounds.
  return currentType_ == static_cast<int>(type) && audio_.IsChannelPlaying(currentChannel_);
}

void SoundManager::PlayMusicBg() {
  // Goes through the setter so that a switched-off music option holds: 0.75 is remembered, but the
  // device gets 0.
  SetVolumeMusic(0.75f);
  if (music_) audio_.PlayMusic(music_, true);
}

void SoundManager::OnUpdateSoundSetting(bool isOn) {
  soundOn_ = isOn;
  if (!isOn) StopEffects();
}

void SoundManager::OnUpdateMusicSetting(bool isOn) {
  musicOn_ = isOn;
  // volumeMusic_ is left alone while muted, so switching back on restores the last volume asked
  // for.
  audio_.SetMusicVolume(isOn ? volumeMusic_ : 0.0f);
}

void SoundManager::SetVolumeMusic(float volume) {
  volumeMusic_ = volume;
  audio_.SetMusicVolume(musicOn_ ? volume : 0.0f);
}

// Read when an effect starts, so effects already playing keep their volume.
void SoundManager::SetVolumeSound(float volume) { volumeSound_ = volume; }

}  // namespace spider::presentation
