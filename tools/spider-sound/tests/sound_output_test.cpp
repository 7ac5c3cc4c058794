// Checks the sounds the build synthesised (generated/sound): one file per TypeSound, short,
// soft and levelled effects, and a quiet seamless music loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/ports.h"
#include "loudness.h"
#include "wav.h"

namespace fs = std::filesystem;
using spider::TypeSound;

namespace {

const fs::path kOut = SPIDER_SOUND_OUT;

snd::Buffer ToFloat(const std::vector<int16_t>& s) {
  snd::Buffer b(s.size());
  for (size_t i = 0; i < s.size(); ++i) b[i] = s[i] / 32768.0f;
  return b;
}

std::optional<snd::WavData> Load(TypeSound sound) {
  return snd::ReadWav((kOut / (std::string(spider::TypeSoundName(sound)) + ".wav")).string());
}

struct Limits {
  double minSeconds, maxSeconds;
};

Limits LimitsFor(const std::string& name) {
  if (name == "winning" || name == "cinematic_win") return {0.8, 2.5};  // the fanfares
  if (name == "deal_card") return {0.5, 1.5};  // runs under the whole opening deal
  return {0.04, 0.45};
}

// Every effect of the list, and the extra card flip, which keeps to the same rules.
std::vector<std::string> EffectNames() {
  std::vector<std::string> names;
  for (int id = 0; id <= 16; ++id) {
    const auto sound = static_cast<TypeSound>(id);
    if (sound != TypeSound::bgm_ingame) names.push_back(spider::TypeSoundName(sound));
  }
  names.push_back("card_flip");
  return names;
}

}  // namespace

TEST(SoundOutput, EveryEffectIsShortSoftAndAtTheSharedLoudness) {
  double quietest = 0, loudest = -200;
  for (const std::string& name : EffectNames()) {
    const auto wav = snd::ReadWav((kOut / (name + ".wav")).string());
    ASSERT_TRUE(wav.has_value()) << name << ": missing or not 16-bit PCM";
    EXPECT_EQ(wav->channels, 1) << name;
    EXPECT_EQ(wav->rate, 44100) << name;
    const auto& s = wav->samples[0];
    const double seconds = static_cast<double>(s.size()) / wav->rate;
    const Limits lim = LimitsFor(name);
    EXPECT_GE(seconds, lim.minSeconds) << name;
    EXPECT_LE(seconds, lim.maxSeconds) << name;

    const snd::Buffer b = ToFloat(s);
    const double peak = snd::PeakDb(b);
    EXPECT_LE(peak, -3.0) << name << ": peak above -3 dBFS";
    EXPECT_GE(peak, -24.0) << name << ": nearly silent";
    const auto extreme = std::minmax_element(s.begin(), s.end());
    EXPECT_GT(*extreme.first, -32767) << name << ": clipped";
    EXPECT_LT(*extreme.second, 32767) << name << ": clipped";
    // No click at either end.
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_LT(std::abs(s[i]), 330) << name << " starts abruptly";
      EXPECT_LT(std::abs(s[s.size() - 1 - i]), 330) << name << " stops abruptly";
    }
    const double loud = snd::LoudnessDb(b);
    quietest = std::min(quietest, loud);
    loudest = std::max(loudest, loud);
  }
  EXPECT_LE(loudest - quietest, 6.0) << "effects differ too much in loudness: " << quietest
                                     << " to " << loudest << " dB";
  EXPECT_GE(quietest, -26.0);
}

TEST(SoundOutput, MusicLoopIsQuietLongAndSeamless) {
  const auto wav = Load(TypeSound::bgm_ingame);
  ASSERT_TRUE(wav.has_value());
  ASSERT_EQ(wav->channels, 2);
  const double seconds = static_cast<double>(wav->samples[0].size()) / wav->rate;
  EXPECT_GE(seconds, 20.0);
  EXPECT_LE(seconds, 120.0);
  const auto hint = Load(TypeSound::hint);
  ASSERT_TRUE(hint.has_value());
  const double effectLoudness = snd::LoudnessDb(ToFloat(hint->samples[0]));
  for (const auto& channel : wav->samples) {
    const snd::Buffer b = ToFloat(channel);
    EXPECT_LE(snd::PeakDb(b), -3.0);
    EXPECT_LE(snd::LoudnessDb(b), effectLoudness - 3) << "music should sit under the effects";
    EXPECT_GE(snd::LoudnessDb(b), -45.0) << "music nearly silent";
    // Across the seam the signal moves no more than it does anywhere inside the file.
    int largestStep = 0;
    for (size_t i = 1; i < channel.size(); ++i) {
      largestStep = std::max(largestStep, std::abs(channel[i] - channel[i - 1]));
    }
    EXPECT_LE(std::abs(channel.front() - channel.back()), largestStep);
    // And the level at the end matches the start: no fade out or in at the seam.
    const size_t second = static_cast<size_t>(wav->rate);
    const snd::Buffer head(b.begin(), b.begin() + second), tail(b.end() - second, b.end());
    EXPECT_NEAR(snd::LoudnessDb(head), snd::LoudnessDb(tail), 6.0);
  }
}
