#pragma once

// Loudness and peak measures used to level the sounds against each other.

#include "synth.h"

namespace snd {

double PeakDb(const Buffer& b);
// Gated loudness: the RMS of the 50 ms blocks that are above -60 dBFS and within 20 dB of
// the loudest part, so short effects are judged by their sounding part, not their silence.
double LoudnessDb(const Buffer& b);
// Scales to `targetDb` loudness, then lowers the gain if the peak would pass `ceilingDb`.
// Returns the gain applied.
double Normalise(Buffer& b, double targetDb, double ceilingDb);
// The same for a stereo pair, with one gain for both channels.
double NormaliseStereo(Buffer& left, Buffer& right, double targetDb, double ceilingDb);

}  // namespace snd
