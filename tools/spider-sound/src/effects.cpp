/*
 * Synthesises the game's sound effects as sample buffers. Small voices such as Slide, Snap and
 * Brass are built from noise bands, tones and filters, and the effects layer voices at chosen
 * start times in seconds and chosen gains. MakeEffect picks the effect for a TypeSound, while
 * MakeCardFlip is called on its own. Random parts use fixed seeds, so an effect can be made again
 * with the same result.
 */
#include "effects.h"

#include <cmath>
#include <stdexcept>

namespace snd {

namespace {

using spider::TypeSound;

// A card sliding across felt: a soft band of noise that opens up and fades.
Buffer Slide(double seconds, uint32_t seed) {
  // Attack and decay are shares of the length, 0.2 and 0.8, so they fill it at any duration: 0.015
  // s and 0.06 s for a 0.075 s slide.
  Buffer b = NoiseBand(seconds, 1200, 3000, 0.7, seconds * 0.2, seconds * 0.8, seed);
  // Paper on felt has little above 5 kHz; without this the slide hisses.
  Biquad a = Biquad::LowPass(4500, 0.7), c = Biquad::LowPass(4500, 0.7);
  // Two filters in series cut twice as steeply as one. They are separate objects because a biquad
  // remembers its last samples.
  for (float& s : b) s = c.Process(a.Process(s));
  return b;
}

// A card laid down: a short bright snap over a low thump.
Buffer Snap(uint32_t seed) {
  Buffer b = NoiseBand(0.09, 2600, 1700, 0.9, 0.0008, 0.035, seed);
  MixInto(b, SoftTone(185, 0.09, 0.0015, 0.045, 0.2), 0, 0.45);
  MixInto(b, NoiseBand(0.02, 6000, 6000, 1.5, 0.0003, 0.006, seed + 1), 0, 0.3);
  return b;
}

Buffer Brass(double freq, double seconds, double decay) {
  Buffer b(Samples(seconds));
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double vibrato = 1 + 0.004 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t / 0.3);
    // The phase is summed step by step because vibrato changes the frequency. Computing it as
    // frequency times t would make the pitch swing ever wider.
    phase += 2 * M_PI * freq * vibrato / kRate;
    // The upper partials open with the attack, as a horn brightens when it speaks.
    const double open = std::min(1.0, t / 0.05);
    double v = 0;
    // Partial n starts at 1 / (n * (1 + n)) and opens to 1 / n within 0.05 s: the seventh goes
    // from 1/56 to 1/7, the first only from 1/2 to 1.
    for (int n = 1; n <= 7; ++n) v += std::sin(n * phase) / (n * (1.0 + (1 - open) * n));
    b[i] = static_cast<float>(v * 0.5 * Envelope(t, 0.02, decay));
  }
  Biquad lp = Biquad::LowPass(3200, 0.7);
  for (float& s : b) s = lp.Process(s);
  return b;
}

// The silence is added before Reverb runs, so the echo has samples to ring into after the last
// note. LevelUp and Unlock pass 0 and add none.
Buffer WithTail(Buffer dry, double tail, double wet, double room) {
  dry.resize(dry.size() + Samples(tail), 0.f);
  return Reverb(dry, wet, room, 0, false);
}

Buffer TapCard() { return Snap(11); }

Buffer DealRow() {
  Buffer b;
  Random rnd(21);
  for (int i = 0; i < 6; ++i) {
    MixInto(b, Slide(0.075, 30 + i), i * 0.048 + rnd.Uniform() * 0.006, 0.75 + 0.25 * rnd.Uniform());
  }
  MixInto(b, Snap(29), 0.29, 0.5);
  return b;
}

Buffer DealOpening() {
  Buffer b;
  Random rnd(22);
  for (int i = 0; i < 22; ++i) {
    // The 0.01 keeps the first start above zero: with Bipolar between -1 and 1 it lies between
    // 0.002 and 0.018. The snap uses the same value, so it follows its own slide by 0.05 s.
    const double at = i * 0.05 + rnd.Bipolar() * 0.008 + 0.01;
    MixInto(b, Slide(0.065, 40 + i), at, 0.7 + 0.3 * rnd.Uniform());
    MixInto(b, Snap(70 + i), at + 0.05, 0.25);
  }
  return b;
}

Buffer ToFoundation() {
  Buffer b = NoiseBand(0.3, 500, 3200, 0.8, 0.12, 0.2, 51);
  // Scaled before the bells are mixed in, so only the noise gets quieter.
  for (float& s : b) s *= 0.6f;
  MixInto(b, Bell(Midi(88), 0.24, 0.26, 3.0, 1.0), 0.13, 0.3);
  MixInto(b, Bell(Midi(95), 0.2, 0.22, 3.0, 1.0), 0.19, 0.22);
  return WithTail(b, 0.02, 0.18, 0.5);
}

Buffer WrongCard() {
  Buffer b = SoftTone(220, 0.13, 0.006, 0.11, 0.5);
  MixInto(b, SoftTone(174.6, 0.15, 0.006, 0.13, 0.5), 0.1, 1.0);
  Biquad lp = Biquad::LowPass(1400, 0.7);
  for (float& s : b) s = lp.Process(s);
  return b;
}

Buffer Undo() {
  Buffer b = Glide(880, 500, 0.16, 0.006, 0.14);
  MixInto(b, NoiseBand(0.16, 3200, 1200, 0.8, 0.04, 0.12, 61), 0, 0.2);
  return b;
}

Buffer Hint() {
  Buffer b = Bell(Midi(84), 0.3, 0.28, 2.0, 0.8);
  MixInto(b, Bell(Midi(91), 0.29, 0.3, 2.0, 0.8), 0.09, 0.9);
  return b;
}

Buffer ButtonClick() {
  Buffer b = Mallet(1100, 0.07, 0.05);
  MixInto(b, NoiseBand(0.012, 4000, 4000, 1.2, 0.0002, 0.004, 71), 0, 0.3);
  return b;
}

Buffer Tap() { return Mallet(1700, 0.05, 0.035); }

Buffer OpenPopup() {
  Buffer b = Glide(420, 840, 0.14, 0.01, 0.12);
  for (float& s : b) s *= 0.8f;
  MixInto(b, Bell(Midi(88), 0.12, 0.11, 2.0, 0.5), 0.09, 0.25);
  return b;
}

// Falls an octave, 760 to 380, where OpenPopup rises one, 420 to 840.
Buffer ClosePopup() { return Glide(760, 380, 0.14, 0.006, 0.12); }

Buffer Winning() {
  Buffer b;
  const double run[4] = {67, 72, 76, 79};  // G4 C5 E5 G5
  for (int i = 0; i < 4; ++i) MixInto(b, Brass(Midi(run[i]), 0.22, 0.2), i * 0.14, 0.5);
  // The chord enters at 0.6 s, while the last run note, begun at 3 * 0.14 = 0.42 and 0.22 long,
  // still sounds until 0.64.
  for (double n : {72.0, 76.0, 79.0, 84.0}) MixInto(b, Brass(Midi(n), 1.1, 1.0), 0.6, 0.32);
  Random rnd(91);
  for (int i = 0; i < 6; ++i) {
    MixInto(b, Bell(Midi(96 + 3 * (i % 4)), 0.5, 0.45, 3.5, 0.6), 0.62 + i * 0.09, 0.08);
  }
  return WithTail(b, 0.15, 0.22, 0.7);
}

Buffer CinematicWin() {
  Buffer b;
  const double run[11] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96};  // C major pentatonic
  for (int i = 0; i < 11; ++i) MixInto(b, Bell(Midi(run[i]), 0.5, 0.45, 2.0, 0.9), i * 0.055, 0.5);
  for (double n : {84.0, 88.0, 91.0, 96.0}) MixInto(b, Bell(Midi(n), 0.9, 0.85, 2.0, 0.7), 0.64, 0.35);
  Buffer shimmer = NoiseBand(0.9, 6000, 9000, 2.0, 0.3, 0.6, 101);
  MixInto(b, shimmer, 0.5, 0.15);
  return WithTail(b, 0.15, 0.25, 0.75);
}

Buffer LevelUp() {
  Buffer b;
  const double run[5] = {67, 72, 76, 79, 84};
  for (int i = 0; i < 5; ++i) MixInto(b, Mallet(Midi(run[i]), 0.24, 0.22), i * 0.05, 0.6);
  MixInto(b, Bell(Midi(84), 0.2, 0.2, 2.0, 0.8), 0.22, 0.45);
  return WithTail(b, 0.0, 0.15, 0.5);
}

Buffer Unlock() {
  Buffer b;
  const double chord[4] = {76, 79, 83, 88};  // E5 G5 B5 E6
  for (int i = 0; i < 4; ++i) MixInto(b, Bell(Midi(chord[i]), 0.3, 0.3, 1.5, 0.9), i * 0.035, 0.4);
  Random rnd(111);
  for (int i = 0; i < 7; ++i) {
    // Only the pitch is random; the start times are even, 0.035 s apart like the chord notes
    // above.
    MixInto(b, Bell(2000 + 2000 * rnd.Uniform(), 0.12, 0.12, 3.1, 0.5), 0.04 + i * 0.035, 0.1);
  }
  return WithTail(b, 0.0, 0.2, 0.6);
}

Buffer CollectCoin() {
  Buffer b = SoftTone(987.8, 0.08, 0.001, 0.07, 1.0);
  for (float& s : b) s *= 0.7f;
  // Starts 0.01 s before the first tone ends, so the two join without a gap, and at full gain
  // against 0.7.
  MixInto(b, SoftTone(1318.5, 0.26, 0.001, 0.24, 1.0), 0.07, 1.0);
  return b;
}

}  // namespace

Buffer MakeCardFlip() {
  // A quick swish as the card turns, then it settles with a light snap.
  Buffer b = NoiseBand(0.07, 2200, 4200, 0.9, 0.015, 0.05, 121);
  Biquad lp = Biquad::LowPass(5000, 0.7);
  for (float& s : b) s = lp.Process(s) * 0.8f;
  // Added after the low pass, so the snap keeps its brightness.
  MixInto(b, Snap(122), 0.055, 0.7);
  return b;
}

// The music entry is not an effect, so it leaves the switch and reaches the throw. There is no
// default case, which lets compilers warn when a new sound is not handled.
Buffer MakeEffect(TypeSound sound) {
  switch (sound) {
    case TypeSound::sfx_button_click: return ButtonClick();
    case TypeSound::open_popup: return OpenPopup();
    case TypeSound::close_popup: return ClosePopup();
    case TypeSound::wrong_card: return WrongCard();
    case TypeSound::deal_card: return DealOpening();
    case TypeSound::card_to_foundation: return ToFoundation();
    case TypeSound::hint: return Hint();
    case TypeSound::undo: return Undo();
    case TypeSound::winning: return Winning();
    case TypeSound::tap: return Tap();
    case TypeSound::level_up: return LevelUp();
    case TypeSound::unlock: return Unlock();
    case TypeSound::tap_card: return TapCard();
    case TypeSound::cinematic_win: return CinematicWin();
    case TypeSound::card_to_Stockpile: return DealRow();
    case TypeSound::collect_coin: return CollectCoin();
    case TypeSound::bgm_ingame: break;
  }
  throw std::invalid_argument("not an effect");
}

}  // namespace snd
