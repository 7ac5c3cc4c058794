#pragma once

// Small synthesis kit for the game's sounds: oscillators, envelopes, filters and a reverb.
// Everything is deterministic, so the same build makes the same files.

#include <cstdint>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

inline int Samples(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 7u) {}
  double Uniform();           // [0, 1)
  double Bipolar() { return Uniform() * 2 - 1; }

 private:
  uint64_t state_;
};

// Note number (69 = A4) to frequency.
double Midi(double note);

// Attack with a raised cosine, then an exponential decay to -60 dB over `decay` seconds.
double Envelope(double t, double attack, double decay);

// RBJ biquad; coefficients are set by the named constructors.
class Biquad {
 public:
  static Biquad LowPass(double freq, double q);
  static Biquad HighPass(double freq, double q);
  static Biquad BandPass(double freq, double q);
  float Process(float x);
  // Takes another filter's coefficients but keeps this one's state, for smooth sweeps.
  void Retune(const Biquad& other);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Adds `src` into `dst` at `at` seconds with `gain`, growing `dst` as needed.
void MixInto(Buffer& dst, const Buffer& src, double at, double gain = 1);
// Same, but wraps around the end: used for seamless loops.
void MixIntoLoop(Buffer& dst, const Buffer& src, double at, double gain = 1);

// A soft tone: sine with a touch of its octave and fifth partials, shaped by Envelope.
Buffer SoftTone(double freq, double seconds, double attack, double decay, double brightness);
// A bell made by two-operator FM with a decaying index; `ratio` sets its colour.
Buffer Bell(double freq, double seconds, double decay, double ratio, double index);
// A wooden mallet tone (fundamental plus a quickly fading fourth partial).
Buffer Mallet(double freq, double seconds, double decay);
// A warm electric-piano-like tone for the music.
Buffer Keys(double freq, double seconds, double decay);
// Frequency glide from f0 to f1 with an envelope.
Buffer Glide(double f0, double f1, double seconds, double attack, double decay);
// Filtered noise with an envelope; the band-pass centre glides from f0 to f1.
Buffer NoiseBand(double seconds, double f0, double f1, double q, double attack, double decay,
                 uint32_t seed);

// Fades the first and last milliseconds, so a clip never starts or stops with a click.
void FadeEdges(Buffer& b, double inMs, double outMs);

// A plain Schroeder reverb (four combs, two all-passes); `loop` runs it twice over the
// buffer and keeps the second pass, so the tail of the end flows into the start.
Buffer Reverb(const Buffer& dry, double wet, double room, int variant, bool loop);

}  // namespace snd
