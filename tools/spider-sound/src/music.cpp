#include <cmath>

#include "effects.h"

namespace snd {

namespace {

constexpr double kBeat = 60.0 / 72;  // 72 beats a minute
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 8;

struct Chord {
  int root;
  int notes[4];
};

// Fmaj7 Em7 Dm7 Cmaj7, twice, the second time turning on G6sus back to the start.
const Chord kChords[kBars] = {
    {41, {53, 57, 60, 64}}, {40, {52, 55, 59, 62}}, {38, {50, 53, 57, 60}}, {36, {48, 52, 55, 59}},
    {41, {53, 57, 60, 64}}, {40, {52, 55, 59, 62}}, {38, {50, 53, 57, 60}}, {43, {55, 60, 62, 64}}};

Buffer Pad(double freq, double seconds) {
  const double release = 1.4;
  Buffer b(Samples(seconds + release));
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = t < 0.9 ? 0.5 - 0.5 * std::cos(M_PI * t / 0.9) : 1.0;
    if (t > seconds) env *= std::exp(-5.0 * (t - seconds) / release);
    const double v = std::sin(2 * M_PI * freq * 0.9975 * t) + std::sin(2 * M_PI * freq * 1.0025 * t) +
                     0.2 * std::sin(2 * M_PI * freq * 2 * t);
    b[i] = static_cast<float>(v * env * 0.5);
  }
  Biquad lp = Biquad::LowPass(1600, 0.6);
  for (float& s : b) s = lp.Process(s);
  return b;
}

}  // namespace

Stereo MakeMusicLoop() {
  const size_t length = static_cast<size_t>(Samples(kBars * kBar));
  Buffer pads(length, 0.f), keys(length, 0.f), bass(length, 0.f), bells(length, 0.f);
  Random rnd(2024);
  // Eighth-note figure over the chord, with rests so it breathes.
  const int figure[8] = {0, 2, 1, 3, 2, -1, 3, 1};
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = kChords[bar];
    const double start = bar * kBar;
    for (int n : c.notes) MixIntoLoop(pads, Pad(Midi(n), kBar), start, 0.11);
    MixIntoLoop(bass, SoftTone(Midi(c.root), 2.2, 0.02, 2.0, 0.3), start, 0.3);
    MixIntoLoop(bass, SoftTone(Midi(c.root + 7), 1.6, 0.02, 1.5, 0.3), start + 2 * kBeat, 0.18);
    for (int step = 0; step < 8; ++step) {
      if (figure[step] < 0 || (bar % 4 == 3 && step > 4)) continue;
      const double velocity = 0.7 + 0.3 * rnd.Uniform();
      const int note = c.notes[figure[step]] + 12;
      MixIntoLoop(keys, Keys(Midi(note), 1.8, 1.6), start + step * kBeat / 2, 0.15 * velocity);
    }
    // A few slow bell notes on top every other bar.
    if (bar % 2 == 1) {
      const int high[2] = {c.notes[3] + 12, c.notes[1] + 24};
      MixIntoLoop(bells, Bell(Midi(high[0]), 2.5, 2.4, 2.0, 0.5), start + kBeat, 0.06);
      MixIntoLoop(bells, Bell(Midi(high[1]), 2.5, 2.4, 2.0, 0.5), start + 2.5 * kBeat, 0.045);
    }
  }
  Buffer dryL(length), dryR(length);
  for (size_t i = 0; i < length; ++i) {
    // Keys a little left, bells a little right; pads and bass in the middle.
    dryL[i] = pads[i] + bass[i] + keys[i] * 0.62f + bells[i] * 0.4f;
    dryR[i] = pads[i] + bass[i] + keys[i] * 0.45f + bells[i] * 0.6f;
  }
  Stereo out;
  out.left = Reverb(dryL, 0.35, 0.85, 0, true);
  out.right = Reverb(dryR, 0.35, 0.85, 1, true);
  return out;
}

}  // namespace snd
