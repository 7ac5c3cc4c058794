#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL_mixer.h>

#include "engine/app.h"
#include "engine/audio.h"
#include "scratch_folder.h"

namespace spider::engine {
namespace {

// A mono 16-bit WAV tone, built in memory (a tenth of a second unless told).
std::vector<uint8_t> Tone(uint32_t samples = 2205) {
  const uint32_t rate = 22050;
  std::vector<uint8_t> w(44 + samples * 2);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&w[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  put32(4, static_cast<uint32_t>(w.size() - 8));
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, rate);
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    put16(44 + i * 2, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
  return w;
}

TEST(Audio, EffectsOverlapMuteSilencesAndBadDataIsRefused) {
  Audio audio;  // dummy driver in the tests
  if (!audio.HasDevice()) GTEST_SKIP() << "no audio driver";
  const auto bytes = Tone();
  auto clip = audio.LoadSound(bytes);
  ASSERT_NE(clip, nullptr);
  const int a = audio.PlayEffect(clip);
  const int b = audio.PlayEffect(clip);
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  // Different numbers show that the second play did not take over the first one's channel.
  EXPECT_NE(a, b);
  audio.SetMuted(true);
  EXPECT_EQ(audio.PlayEffect(clip), -1);
  audio.SetMuted(false);
  // A volume above the range is held at 1.
  audio.SetEffectsVolume(3.0f);
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 1.0f);
  const std::vector<uint8_t> junk{1, 2, 3};
  EXPECT_EQ(audio.LoadSound(junk), nullptr);
  EXPECT_EQ(audio.LoadMusic({}), nullptr);
  EXPECT_EQ(audio.PlayEffect(nullptr), -1);
}

TEST(Audio, MusicStreamsFromItsFileAndAMissingOrBadFileIsRefused) {
  Audio audio;
  if (!audio.HasDevice()) GTEST_SKIP() << "no audio driver";
  const test::ScratchFolder folder("spider-audio");
  const auto tone = Tone();
  std::ofstream(folder / "tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size()));
  std::ofstream(folder / "junk.wav", std::ios::binary) << "not a sound";
  auto music = audio.OpenMusic(folder / "tone.wav");
  ASSERT_NE(music, nullptr);
  audio.PlayMusic(music);
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.StopMusic();
  EXPECT_EQ(audio.OpenMusic(folder / "junk.wav"), nullptr);
  EXPECT_EQ(audio.OpenMusic(folder / "none.wav"), nullptr);
}

// The quiet spell runs on the engine's clock alone: however long the test takes between
// calls, only the times given to Update count.
TEST(Audio, TheDeviceClosesAfterAQuietSpellAndTheNextSoundOpensItInTheSameState) {
  Audio audio;
  if (!audio.HasDevice()) GTEST_SKIP() << "no audio driver";
  // Long enough to go on sounding for the whole test.
  const auto clip = audio.LoadSound(Tone(22050 * 30));
  ASSERT_NE(clip, nullptr);
  audio.Update(10.0);
  // A sound that started and stopped between two frames starts the quiet spell again.
  ASSERT_GE(audio.PlayEffect(clip), 0);
  audio.StopEffects();
  const double played = 10.0 + Audio::kQuietSeconds - 0.1;
  audio.Update(played);
  audio.Update(10.0 + Audio::kQuietSeconds);
  audio.Update(played + Audio::kQuietSeconds - 0.01);
  EXPECT_TRUE(audio.DeviceOpen());
  audio.Update(played + Audio::kQuietSeconds);
  EXPECT_FALSE(audio.DeviceOpen());
  EXPECT_TRUE(audio.HasDevice());
  EXPECT_FALSE(audio.IsChannelPlaying(0));

  audio.SetMusicVolume(0.5f);
  std::vector<int> channels;
  for (int i = 0; i < 16; ++i) channels.push_back(audio.PlayEffect(clip));
  EXPECT_TRUE(audio.DeviceOpen());
  // All the game's channels again, not SDL_mixer's eight, and the music's volume as it was set.
  for (int channel : channels) EXPECT_TRUE(audio.IsChannelPlaying(channel)) << channel;
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  // Sounding effects hold it open.
  audio.Update(100.0);
  audio.Update(200.0);
  EXPECT_TRUE(audio.DeviceOpen());
}

TEST(Audio, MusicKeepsTheDeviceOpenAndMutedOrSilentCallsLeaveItClosed) {
  Audio audio;
  if (!audio.HasDevice()) GTEST_SKIP() << "no audio driver";
  const auto clip = audio.LoadSound(Tone());
  auto music = audio.LoadMusic(Tone());
  ASSERT_NE(music, nullptr);
  audio.PlayMusic(music, true);
  audio.Update(0.0);
  audio.Update(60.0);
  EXPECT_TRUE(audio.DeviceOpen());
  audio.StopMusic();
  audio.Update(60.0 + Audio::kQuietSeconds);
  EXPECT_FALSE(audio.DeviceOpen());

  audio.SetMuted(true);
  EXPECT_EQ(audio.PlayEffect(clip), -1);
  audio.StopEffects();
  audio.StopMusic();
  audio.SetMusicVolume(0.2f);
  EXPECT_FALSE(audio.DeviceOpen());
  audio.SetMuted(false);
  // A clip decoded before the close is freed while it is closed.
  music.reset();
  // Decoding needs the device: a load opens it.
  EXPECT_NE(audio.LoadSound(Tone()), nullptr);
  EXPECT_TRUE(audio.DeviceOpen());
}

// The app gives its audio the frame clock: a still headless app closes the device after the
// quiet spell's worth of fixed frames.
TEST(Audio, TheAppClosesTheDeviceAfterAQuietSpellOfFrames) {
  AppConfig config;
  config.headless = true;
  config.fixedDeltaTime = 0.1;
  App app(config);
  ASSERT_TRUE(app.Ok());
  if (!app.GetAudio().HasDevice()) GTEST_SKIP() << "no audio driver";
  ASSERT_TRUE(app.GetAudio().DeviceOpen());
  for (int i = 0; i * config.fixedDeltaTime < Audio::kQuietSeconds - 0.5; ++i) app.Frame();
  EXPECT_TRUE(app.GetAudio().DeviceOpen());
  for (int i = 0; i < 10; ++i) app.Frame();
  EXPECT_FALSE(app.GetAudio().DeviceOpen());
}

}  // namespace
}  // namespace spider::engine
