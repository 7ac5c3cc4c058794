/*
 * Plays overlapping effects and one music track through SDL_mixer, and gives the device back while
 * nothing sounds. Loads and plays go through Open, which waits for a close in progress and reopens
 * in the first format; Update notes sound once a frame and calls Close after the quiet time. Close
 * leaves the slow part to a thread, so the mixer is called only with open_ true or after
 * AwaitClose. playing_ and music_ share ownership of the clips the mixer may still be reading.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "base/log.h"

namespace spider::engine {
namespace {

constexpr int kChannels = 16;

// Clamping comes first, so a product above 1 stays at the mixer's top of 128: 0.3 gives 38.4 and
// rounds to 38, 1.5 gives 128.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Closing a device lets its last two buffers drain first (about 46 ms), too long for a frame:
// a thread of its own closes it, and every other call into SDL_mixer waits for that to end.
struct Closer {
  std::thread thread;
  // A std::thread destroyed while joinable ends the program, so the static closer joins at exit.
  ~Closer() { Await(); }
  void Await() {
    if (thread.joinable()) thread.join();
  }
};
Closer& DeviceCloser() {
  static Closer closer;
  return closer;
}
void AwaitClose() { DeviceCloser().Await(); }

}  // namespace

SoundClip::~SoundClip() {
  AwaitClose();
  if (chunk_) Mix_FreeChunk(chunk_);
}

MusicClip::~MusicClip() {
  AwaitClose();
  // Freed in the body, before bytes_ goes as a member, since the mixer may read from those bytes
  // until then.
  if (music_) Mix_FreeMusic(music_);
}

Audio::Audio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("audio: no audio ({}); the game runs silent", SDL_GetError());
    return;
  }
  AwaitClose();  // an earlier player's device
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogWarning("audio: cannot open the device ({}); the game runs silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device may differ from what was asked; what it really got is kept for Open.
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  available_ = open_ = true;
  sounded_ = true;  // the quiet time starts at the first Update
  Mix_AllocateChannels(kChannels);
  playing_.resize(kChannels);
}

Audio::~Audio() {
  AwaitClose();
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  music_.reset();
  playing_.clear();
  if (open_) Mix_CloseAudio();
  // Tied to available_, not open_: a device closed for quiet still leaves the subsystem to
  // release.
  if (available_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::Open() {
  if (open_) return true;
  if (!available_) return false;
  AwaitClose();
  const uint64_t start = SDL_GetPerformanceCounter();
  // No changes allowed: the clips were converted to this format when they were decoded.
  if (Mix_OpenAudioDevice(frequency_, format_, channels_, 1024, nullptr, 0) != 0) {
    // Each later sound or load tries again, so the flag limits the warning to one per run of
    // failures.
    if (!reopenFailed_) LogWarning("audio: cannot open the device again ({}); silent until it opens", Mix_GetError());
    reopenFailed_ = true;
    return false;
  }
  reopenFailed_ = false;
  open_ = true;
  sounded_ = true;
  // Closing dropped the channels, and volume changes made meanwhile were only stored, so both are
  // set again.
  Mix_AllocateChannels(kChannels);
  ApplyMusicVolume();
  Log("audio: device open again in {:.1f} ms",
           static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
  return true;
}

void Audio::Close() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Released before the thread starts: a last reference dropped after that would make ~SoundClip
  // join the thread and stall the frame.
  std::fill(playing_.begin(), playing_.end(), nullptr);
  open_ = false;
  quietSince_ = -1.0;
  DeviceCloser().thread = std::thread([] { Mix_CloseAudio(); });
}

void Audio::Update(double now) {
  if (!open_) return;
  // sounded_ catches a sound that started and ended between two Updates. With sound last seen at
  // 10.0, the device stays open at 11.9 and closes at 12.0.
  if (sounded_ || Mix_Playing(-1) > 0 || Mix_PlayingMusic()) {
    sounded_ = false;
    quietSince_ = now;
    return;
  }
  if (quietSince_ < 0.0) quietSince_ = now;
  if (now - quietSince_ >= kQuietSeconds) Close();
}

std::shared_ptr<SoundClip> Audio::LoadSound(std::span<const uint8_t> bytes) {
  // SDL_mixer decodes only with an open device, into its format.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) || !Open()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    LogError("audio: cannot decode sound: {}", Mix_GetError());
    return nullptr;
  }
  return std::make_shared<SoundClip>(chunk);
}

std::shared_ptr<MusicClip> Audio::LoadMusic(std::vector<uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) || !Open()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (!music) {
    LogError("audio: cannot decode music: {}", Mix_GetError());
    return nullptr;
  }
  // Moving the vector keeps its buffer in place, so the pointer given to SDL stays valid as long
  // as the clip.
  return std::make_shared<MusicClip>(music, std::move(bytes));
}

std::shared_ptr<MusicClip> Audio::OpenMusic(const std::filesystem::path& file) {
  if (!Open()) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    LogError("audio: cannot open music {}: {}", file.string(), SDL_GetError());
    return nullptr;
  }
  Mix_Music* music = Mix_LoadMUS_RW(rw, 1);
  if (!music) {
    LogError("audio: cannot decode music {}: {}", file.string(), Mix_GetError());
    return nullptr;
  }
  return std::make_shared<MusicClip>(music, std::vector<uint8_t>{});
}

int Audio::PlayEffect(const std::shared_ptr<SoundClip>& clip, float volume) {
  // muted_ is tested before Open, so a muted effect does not reopen the device.
  if (muted_ || !clip || !clip->Handle() || !Open()) return -1;
  const int channel = Mix_PlayChannel(-1, clip->Handle(), 0);
  if (channel < 0 || channel >= static_cast<int>(playing_.size())) return -1;
  sounded_ = true;
  Mix_Volume(channel, ToMixVolume(effectsVolume_ * volume));
  // Lets go of the clip that used this channel before; a finished effect is held until then or
  // until the device closes.
  playing_[static_cast<size_t>(channel)] = clip;
  return channel;
}

void Audio::StopEffects() {
  if (open_) Mix_HaltChannel(-1);
}

bool Audio::IsChannelPlaying(int channel) const {
  return open_ && channel >= 0 && channel < static_cast<int>(playing_.size()) && Mix_Playing(channel) != 0;
}

void Audio::PlayMusic(const std::shared_ptr<MusicClip>& clip, bool loop) {
  if (!clip || !clip->Handle() || !Open()) return;
  // Halted before music_ changes, because the assignment may free the old track.
  Mix_HaltMusic();
  sounded_ = true;
  music_ = clip;
  ApplyMusicVolume();
  Mix_PlayMusic(clip->Handle(), loop ? -1 : 1);
}

void Audio::StopMusic() {
  if (open_) Mix_HaltMusic();
  music_.reset();
}

bool Audio::IsMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

// Muting cuts effects for good but only turns music down to 0: the track runs on, keeps the device
// open and is heard again further along after unmuting.
void Audio::SetMuted(bool muted) {
  muted_ = muted;
  if (!open_) return;
  if (muted) Mix_HaltChannel(-1);
  ApplyMusicVolume();
}

void Audio::SetMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyMusicVolume();
}

void Audio::SetEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void Audio::ApplyMusicVolume() {
  if (open_) Mix_VolumeMusic(muted_ ? 0 : ToMixVolume(musicVolume_));
}

}  // namespace spider::engine
