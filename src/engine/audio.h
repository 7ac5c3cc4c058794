#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

typedef struct Mix_Chunk Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace spider::engine {

// A decoded sound effect.
class SoundClip {
 public:
  explicit SoundClip(Mix_Chunk* chunk) : chunk_(chunk) {}
  ~SoundClip();
  SoundClip(const SoundClip&) = delete;
  SoundClip& operator=(const SoundClip&) = delete;
  Mix_Chunk* Handle() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
};

// A music track; keeps the encoded bytes SDL_mixer streams from (none when it streams from a
// file).
class MusicClip {
 public:
  MusicClip(Mix_Music* music, std::vector<uint8_t> bytes) : music_(music), bytes_(std::move(bytes)) {}
  ~MusicClip();
  MusicClip(const MusicClip&) = delete;
  MusicClip& operator=(const MusicClip&) = delete;
  Mix_Music* Handle() const { return music_; }

 private:
  Mix_Music* music_;
  std::vector<uint8_t> bytes_;
};

// One music player and overlapping effects. Without an audio device the game runs silent:
// every call still succeeds and plays nothing.
//
// An open device wakes its mixing thread every buffer even when it plays only silence, so
// the device closes after kQuietSeconds of engine time with nothing sounding, and the next
// sound (or load) opens it again in the same format, so decoded clips stay valid.
class Audio {
 public:
  static constexpr double kQuietSeconds = 2.0;

  Audio();  // opens the device; silent when that fails
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // A device exists (open now or closed while quiet): the game is not silent.
  bool HasDevice() const { return available_; }
  bool DeviceOpen() const { return open_; }
  // Once a frame with the engine's clock: closes the device once it has been quiet long enough.
  void Update(double now);

  // Decoding works without a device only where SDL_mixer allows; nullptr on bad data.
  std::shared_ptr<SoundClip> LoadSound(std::span<const uint8_t> bytes);
  std::shared_ptr<MusicClip> LoadMusic(std::vector<uint8_t> bytes);
  // Streams from the file as it plays, so a long track costs no memory; nullptr when the
  // file is missing or not music SDL_mixer reads.
  std::shared_ptr<MusicClip> OpenMusic(const std::filesystem::path& file);

  // Returns the channel used, or -1 when nothing plays (muted, silent, all channels busy).
  int PlayEffect(const std::shared_ptr<SoundClip>& clip, float volume = 1.0f);
  void StopEffects();
  bool IsChannelPlaying(int channel) const;
  void PlayMusic(const std::shared_ptr<MusicClip>& clip, bool loop = true);
  void StopMusic();
  bool IsMusicPlaying() const;

  void SetMuted(bool muted);
  bool Muted() const { return muted_; }
  void SetMusicVolume(float volume);  // 0..1
  void SetEffectsVolume(float volume);
  float MusicVolume() const { return musicVolume_; }
  float EffectsVolume() const { return effectsVolume_; }

 private:
  bool Open();
  void Close();
  void ApplyMusicVolume();

  bool available_ = false;
  bool open_ = false;
  bool reopenFailed_ = false;
  // The format of the first opening, kept on every later one.
  int frequency_ = 0;
  uint16_t format_ = 0;
  int channels_ = 0;
  bool sounded_ = false;  // a sound started since the last Update
  double quietSince_ = -1.0;
  bool muted_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::shared_ptr<MusicClip> music_;
  // Effects stay alive while a channel plays them.
  std::vector<std::shared_ptr<SoundClip>> playing_;
};

}  // namespace spider::engine
