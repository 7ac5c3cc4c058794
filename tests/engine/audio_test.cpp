#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio.h"
#include "scratch_folder.h"

namespace spider::engine {
namespace {

// A short mono 16-bit WAV tone, built in memory.
std::vector<uint8_t> Tone() {
  const uint32_t rate = 22050, samples = 2205;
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
  EXPECT_NE(a, b);
  audio.SetMuted(true);
  EXPECT_EQ(audio.PlayEffect(clip), -1);
  audio.SetMuted(false);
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

}  // namespace
}  // namespace spider::engine
