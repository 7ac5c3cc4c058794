/*
 * Wraps SDL_mixer as one music track plus overlapping effects on a fixed set of channels. Loading
 * yields shared clips; playing stores a reference in music_ or in the channel's slot of playing_,
 * so a caller may drop its own while the sound runs. The constructor sets open_ once the device is
 * ready, and the mixer is left alone while it is false.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/log.h"

namespace spider::engine {
namespace {

constexpr int kChannels = 16;

// The clamp also catches products above 1 from PlayEffect. MIX_MAX_VOLUME is 128, so 0.3 gives
// 38.4 and rounds to 38.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SoundClip::~SoundClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

MusicClip::~MusicClip() {
  if (music_) Mix_FreeMusic(music_);
}

Audio::Audio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("audio: no audio ({}); the game runs silent", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogWarning("audio: cannot open the device ({}); the game runs silent", Mix_GetError());
    // Undone here because the destructor returns early when open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  playing_.resize(kChannels);
}

Audio::~Audio() {
  if (!open_) return;
  // Playback stops first, then the clips held here are released, because chunks and music must be
  // freed while the mixer is still open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  music_.reset();
  playing_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SoundClip> Audio::LoadSound(std::span<const uint8_t> bytes) {
  if (!open_ || bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The loader decodes everything here, so the caller's bytes need not outlive the call; the 1
  // closes rw even on failure.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    LogError("audio: cannot decode sound: {}", Mix_GetError());
    return nullptr;
  }
  return std::make_shared<SoundClip>(chunk);
}

std::shared_ptr<MusicClip> Audio::LoadMusic(std::vector<uint8_t> bytes) {
  if (!open_ || bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (!music) {
    LogError("audio: cannot decode music: {}", Mix_GetError());
    return nullptr;
  }
  // Moving the vector keeps its buffer address, so the pointer the music streams from stays valid
  // inside the clip.
  return std::make_shared<MusicClip>(music, std::move(bytes));
}

std::shared_ptr<MusicClip> Audio::OpenMusic(const std::filesystem::path& file) {
  if (!open_) return nullptr;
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
  if (!open_ || muted_ || !clip || !clip->Handle()) return -1;
  const int channel = Mix_PlayChannel(-1, clip->Handle(), 0);
  if (channel < 0 || channel >= static_cast<int>(playing_.size())) return -1;
  Mix_Volume(channel, ToMixVolume(effectsVolume_ * volume));
  playing_[static_cast<size_t>(channel)] = clip;
  return channel;
}

void Audio::StopEffects() {
  if (open_) Mix_HaltChannel(-1);
}

void Audio::PlayMusic(const std::shared_ptr<MusicClip>& clip, bool loop) {
  if (!open_ || !clip || !clip->Handle()) return;
  // Halting comes first because the assignment below may free the previous track.
  Mix_HaltMusic();
  music_ = clip;
  ApplyMusicVolume();
  Mix_PlayMusic(clip->Handle(), loop ? -1 : 1);
}

void Audio::StopMusic() {
  if (!open_) return;
  Mix_HaltMusic();
  music_.reset();
}

bool Audio::IsMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

void Audio::SetMuted(bool muted) {
  muted_ = muted;
  if (!open_) return;
  // Effects are cut off, while music runs on at volume 0 and returns at musicVolume_ after
  // unmuting.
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
