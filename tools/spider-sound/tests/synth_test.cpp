// The WAV reader and writer, levelling and the loop mixing the sound tool relies on.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "loudness.h"
#include "wav.h"

namespace fs = std::filesystem;

namespace {

// Creating a folder that already exists is not an error, so every test can call this.
fs::path Scratch() {
  const fs::path dir = fs::path(SPIDER_SOUND_SCRATCH);
  fs::create_directories(dir);
  return dir;
}

snd::Buffer Sine(double freq, double seconds, double amp) {
  snd::Buffer b(snd::Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(amp * std::sin(2 * M_PI * freq * i / snd::kRate));
  return b;
}

}  // namespace

// Uses different tones and levels per channel, so swapped or wrongly interleaved channels would
// fail the comparison.
TEST(SoundWav, StereoRoundTripKeepsSamplesWithinDither) {
  const snd::Buffer left = Sine(440, 0.1, 0.5), right = Sine(660, 0.1, 0.25);
  const fs::path file = Scratch() / "round.wav";
  snd::WriteWav(file.string(), {left, right});
  const auto w = snd::ReadWav(file.string());
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->channels, 2);
  EXPECT_EQ(w->rate, snd::kRate);
  ASSERT_EQ(w->samples[0].size(), left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    // Dither moves a sample by less than one step and rounding by up to half a step, hence 1.5.
    ASSERT_NEAR(w->samples[0][i], left[i] * 32767, 1.5) << i;
    ASSERT_NEAR(w->samples[1][i], right[i] * 32767, 1.5) << i;
  }
  // The second buffer has 2205 frames against 4410.
  EXPECT_THROW(snd::WriteWav(file.string(), {left, Sine(440, 0.05, 0.5)}), std::invalid_argument);
}

// Starts from one valid file and spoils a single aspect per case, so each rejection has one cause.
TEST(SoundWav, ReaderRejectsMalformedFiles) {
  const fs::path good = Scratch() / "good.wav";
  snd::WriteWav(good.string(), {Sine(440, 0.01, 0.5)});
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  struct Case {
    const char* what;
    std::string data;
  };
  std::string floatFormat = bytes;
  // Byte 20 is the low byte of the format tag, which the reader requires to be 1.
  floatFormat[20] = 3;  // IEEE float instead of PCM
  std::string eightBit = bytes;
  // Byte 34 holds the bits per sample.
  eightBit[34] = 8;
  std::string hugeChunk = bytes;
  // Bytes 16 and 17 are the low half of the format chunk's size. It goes from 16 to 65535, far
  // past the end of a 926-byte file.
  hugeChunk[16] = '\xff';
  hugeChunk[17] = '\xff';
  // The 50-byte cut keeps the full header and 6 of its 882 data bytes. The 12-byte cut passes the
  // RIFF check but has no chunk to walk.
  const Case cases[] = {{"empty", ""},
                        {"not RIFF", "RIFX" + bytes.substr(4)},
                        {"truncated data", bytes.substr(0, 50)},
                        {"header only", bytes.substr(0, 12)},
                        {"float samples", floatFormat},
                        {"8-bit samples", eightBit},
                        {"chunk longer than the file", hugeChunk}};
  for (const Case& c : cases) {
    const fs::path file = Scratch() / "bad.wav";
    std::ofstream(file, std::ios::binary) << c.data;
    EXPECT_FALSE(snd::ReadWav(file.string()).has_value()) << c.what;
  }
  EXPECT_FALSE(snd::ReadWav((Scratch() / "absent.wav").string()).has_value());
}

TEST(SoundLevels, NormaliseMeetsTheTargetOrStopsAtTheCeiling) {
  // A sine of amplitude 0.05 has a loudness near -29 dB. The 9 dB it needs lift its peak only to
  // about -17, so the ceiling does not interfere.
  snd::Buffer tone = Sine(440, 0.3, 0.05);
  snd::Normalise(tone, -20, -3);
  EXPECT_NEAR(snd::LoudnessDb(tone), -20, 0.2);
  // A click is all peak: it is held at the ceiling instead of reaching the loudness.
  snd::Buffer click(snd::Samples(0.3), 0.f);
  // The click peaks at -20 dB but its block averages about -53 dB. The target asks for 33 dB of
  // gain and the ceiling allows 17.
  click[100] = 0.1f;
  snd::Normalise(click, -20, -3);
  EXPECT_NEAR(snd::PeakDb(click), -3, 0.01);
  // The single block has zero energy and falls below the gate, so Normalise returns before
  // computing a gain.
  snd::Buffer silence(1000, 0.f);
  snd::Normalise(silence, -20, -3);
  EXPECT_EQ(silence[10], 0.f);
}

TEST(SoundLevels, LoopMixingWrapsTailsToTheStart) {
  snd::Buffer loop(100, 0.f);
  // The offset converts back to sample 80. The 30 samples fill 80 to 99 and then 0 to 9, each at
  // half level, and the checks sit on both sides of those edges.
  snd::MixIntoLoop(loop, snd::Buffer(30, 1.f), 80.0 / snd::kRate, 0.5);
  EXPECT_EQ(loop[79], 0.f);
  EXPECT_EQ(loop[80], 0.5f);
  EXPECT_EQ(loop[99], 0.5f);
  EXPECT_EQ(loop[0], 0.5f);
  EXPECT_EQ(loop[9], 0.5f);
  EXPECT_EQ(loop[10], 0.f);
}
