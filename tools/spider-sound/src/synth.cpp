/*
 * Builds sounds sample by sample and combines them. The tone generators compute each sample from
 * its time in seconds, shape it with Envelope and return a new buffer; the mixers then add such
 * buffers into a longer one at an offset. Random, Biquad and the delay lines in Reverb carry state
 * from one sample to the next, so samples must go through them in order. With fixed seeds and no
 * clock, the same arguments give the same buffer.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace snd {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// SplitMix64: the state advances by a constant and a mixed copy is returned, relying on unsigned
// wraparound. The top 53 bits are divided by 2^53, so the result stays below 1.
double Random::Uniform() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 and 57 gives 220.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// With attack 0.01 and decay 1, the level is 0.5 at t = 0.005, 1 at 0.01 and about 0.001 at 1.01.
// An attack of 0 skips the cosine and its division; `decay` must not be 0.
double Envelope(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return 0.5 - 0.5 * std::cos(M_PI * t / attack);
  // ln(1000) = 6.9: the level falls by 60 dB over `decay` seconds.
  return std::exp(-6.9 * (t - attack) / decay);
}

// Every coefficient is divided by a0, so Process needs no term for it. Constant input passes at
// gain 1. Keep `freq` below half of kRate.
Biquad Biquad::LowPass(double freq, double q) {
  Biquad f;
  const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = (1 - c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// The three b coefficients sum to zero, which removes any constant offset.
Biquad Biquad::HighPass(double freq, double q) {
  Biquad f;
  const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = (1 + c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// The gain at the centre is 1 whatever `q` is; a higher `q` only narrows the band.
Biquad Biquad::BandPass(double freq, double q) {
  Biquad f;
  const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

void Biquad::Retune(const Biquad& other) {
  // Assigning the whole object would also copy the other filter's history, zeros for a new one,
  // and make the output jump.
  b0_ = other.b0_;
  b1_ = other.b1_;
  b2_ = other.b2_;
  a1_ = other.a1_;
  a2_ = other.a2_;
}

float Biquad::Process(float x) {
  // The history of outputs stays in double, so rounding to float does not feed back into the
  // filter.
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

// A negative `at` is placed at sample 0.
void MixInto(Buffer& dst, const Buffer& src, double at, double gain) {
  const size_t start = static_cast<size_t>(std::max(0, Samples(at)));
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.f);
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += static_cast<float>(src[i] * gain);
}

void MixIntoLoop(Buffer& dst, const Buffer& src, double at, double gain) {
  // An empty loop would make the modulo below divide by zero. A source longer than the loop wraps
  // as often as needed and adds onto itself.
  if (dst.empty()) return;
  const size_t start = static_cast<size_t>(std::max(0, Samples(at)));
  for (size_t i = 0; i < src.size(); ++i) {
    dst[(start + i) % dst.size()] += static_cast<float>(src[i] * gain);
  }
}

// The third partial has a second envelope with half the decay, so the tone darkens as it fades.
Buffer SoftTone(double freq, double seconds, double attack, double decay, double brightness) {
  Buffer b(Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double p = kTwoPi * freq * t;
    const double v = std::sin(p) + brightness * 0.3 * std::sin(2 * p) +
                     brightness * 0.12 * std::sin(3 * p) * Envelope(t, attack, decay * 0.5);
    b[i] = static_cast<float>(v * Envelope(t, attack, decay));
  }
  return b;
}

// The modulation fades in about a third of `decay`, so a bright strike mellows towards a plain
// sine. The partial at 2.01 is slightly off the octave and beats against a true one: 4.4 Hz away
// for a 440 Hz bell.
Buffer Bell(double freq, double seconds, double decay, double ratio, double index) {
  Buffer b(Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double mod = index * Envelope(t, 0.001, decay * 0.35) * std::sin(kTwoPi * freq * ratio * t);
    const double v = std::sin(kTwoPi * freq * t + mod) + 0.25 * std::sin(kTwoPi * freq * 2.01 * t) *
                                                          Envelope(t, 0.002, decay * 0.4);
    b[i] = static_cast<float>(v * Envelope(t, 0.003, decay));
  }
  return b;
}

// Each partial has its own envelope. With a decay of 0.5 s the upper two fall by 60 dB in 90 ms
// and 30 ms, leaving the fundamental.
Buffer Mallet(double freq, double seconds, double decay) {
  Buffer b(Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = std::sin(kTwoPi * freq * t) * Envelope(t, 0.002, decay) +
                     0.35 * std::sin(kTwoPi * freq * 3.98 * t) * Envelope(t, 0.001, decay * 0.18) +
                     0.12 * std::sin(kTwoPi * freq * 9.9 * t) * Envelope(t, 0.0005, decay * 0.06);
    b[i] = static_cast<float>(v);
  }
  return b;
}

// The modulator runs at the note's own frequency, so the overtones it creates fall on whole
// multiples of the note.
Buffer Keys(double freq, double seconds, double decay) {
  Buffer b(Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double mod = 1.2 * Envelope(t, 0.002, decay * 0.25) * std::sin(kTwoPi * freq * t);
    const double v = std::sin(kTwoPi * freq * t + mod) * Envelope(t, 0.006, decay) +
                     0.2 * std::sin(kTwoPi * freq * 2 * t) * Envelope(t, 0.004, decay * 0.5);
    b[i] = static_cast<float>(v);
  }
  return b;
}

Buffer Glide(double f0, double f1, double seconds, double attack, double decay) {
  Buffer b(Samples(seconds));
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The glide is even in pitch, not in hertz: halfway from 200 to 800 it is at 400. Both ends
    // must be non-zero and of the same sign.
    const double f = f0 * std::pow(f1 / f0, std::min(1.0, t / seconds));
    // The phase is summed step by step because sin(2 pi f t) with a changing f would sound at the
    // wrong pitch.
    phase += kTwoPi * f / kRate;
    const double v = std::sin(phase) + 0.15 * std::sin(2 * phase);
    b[i] = static_cast<float>(v * Envelope(t, attack, decay));
  }
  return b;
}

Buffer NoiseBand(double seconds, double f0, double f1, double q, double attack, double decay,
                 uint32_t seed) {
  Buffer b(Samples(seconds));
  Random rnd(seed);
  Biquad f = Biquad::BandPass(f0, q);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (f0 != f1 && i % 32 == 0) {
      // Re-tune every 32 samples; the filter state carries over, so the glide is smooth.
      f.Retune(Biquad::BandPass(f0 * std::pow(f1 / f0, std::min(1.0, t / seconds)), q));
    }
    // The envelope is applied after the filter, so the filter's ringing fades with the sound.
    b[i] = static_cast<float>(f.Process(static_cast<float>(rnd.Bipolar())) * Envelope(t, attack, decay));
  }
  return b;
}

// Both lengths are cut to the buffer's size, so on a very short clip the fades overlap. The
// outermost sample of each fade becomes exactly 0, and a length of 0 skips its loop and the
// division.
void FadeEdges(Buffer& b, double inMs, double outMs) {
  const size_t in = std::min(b.size(), static_cast<size_t>(inMs * kRate / 1000));
  const size_t out = std::min(b.size(), static_cast<size_t>(outMs * kRate / 1000));
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * i / in));
  for (size_t i = 0; i < out; ++i) {
    b[b.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * i / out));
  }
}

// The two variants use different delay lengths, so left and right get different echoes. `variant`
// must not be negative, as it picks a table row. The output is as long as `dry`, so without `loop`
// the tail is cut at the end.
Buffer Reverb(const Buffer& dry, double wet, double room, int variant, bool loop) {
  static const int kCombs[2][4] = {{1557, 1617, 1491, 1422}, {1277, 1356, 1188, 1116}};
  static const int kAllpass[2][2] = {{225, 556}, {341, 441}};
  const int v = variant % 2;
  std::vector<std::vector<float>> comb(4), ap(2);
  std::vector<size_t> ci(4, 0), ai(2, 0);
  std::vector<float> damp(4, 0.f);
  for (int c = 0; c < 4; ++c) comb[c].assign(kCombs[v][c], 0.f);
  for (int a = 0; a < 2; ++a) ap[a].assign(kAllpass[v][a], 0.f);
  // Room 0 gives 0.7, 0.85 gives 0.938 and 1 gives 0.98. It must stay below 1 or the tail would
  // never die away.
  const float feedback = static_cast<float>(0.7 + 0.28 * room);
  Buffer out(dry.size());
  const int passes = loop ? 2 : 1;
  // The delay lines are not cleared between passes, so the second starts with the echoes of the
  // buffer's end and overwrites the first pass's output.
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < dry.size(); ++i) {
      const float x = dry[i] * 0.25f;
      float acc = 0;
      for (int c = 0; c < 4; ++c) {
        float& cell = comb[c][ci[c]];
        damp[c] = cell * 0.65f + damp[c] * 0.35f;  // soften the highs in the tail
        acc += cell;
        cell = x + damp[c] * feedback;
        ci[c] = (ci[c] + 1) % comb[c].size();
      }
      for (int a = 0; a < 2; ++a) {
        float& cell = ap[a][ai[a]];
        // The output needs the old cell, so it is computed before the cell is overwritten.
        const float y = cell - acc * 0.5f;
        cell = acc + cell * 0.5f;
        acc = y;
        ai[a] = (ai[a] + 1) % ap[a].size();
      }
      out[i] = static_cast<float>(dry[i] * (1 - wet) + acc * wet);
    }
  }
  return out;
}

}  // namespace snd
