/*
 * Measures a buffer's peak and its gated loudness in decibels, and scales buffers towards a target
 * loudness. Both scaling functions measure first, turn the difference into one linear gain capped
 * by the peak, and apply it in place. A loudness of -200 means nothing measurable, and such a
 * buffer is left as it was, with a gain of 1 returned.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>

namespace snd {

namespace {
double ToDb(double v) { return v > 0 ? 20 * std::log10(v) : -200; }
}  // namespace

double PeakDb(const Buffer& b) {
  float peak = 0;
  for (float s : b) peak = std::max(peak, std::fabs(s));
  return ToDb(peak);
}

double LoudnessDb(const Buffer& b) {
  const size_t block = static_cast<size_t>(kRate / 20);
  std::vector<double> energies;
  for (size_t start = 0; start < b.size(); start += block / 2) {
    const size_t end = std::min(b.size(), start + block);
    // Blocks are 2205 samples, stepped by 1102. A last piece under 551 samples is dropped, so a
    // whole buffer shorter than that reads -200.
    if (end - start < block / 4) break;
    double sum = 0;
    for (size_t i = start; i < end; ++i) sum += double(b[i]) * b[i];
    energies.push_back(sum / (end - start));
  }
  if (energies.empty()) return -200;
  const double loudest = *std::max_element(energies.begin(), energies.end());
  // Energies are squares, so 10^-6 is -60 dB. A loudest block of 0.01 (-20 dB) puts the gate at
  // 0.0001 (-40 dB).
  const double gate = std::max(std::pow(10.0, -6.0), loudest * std::pow(10.0, -2.0));
  double sum = 0;
  int count = 0;
  for (double e : energies) {
    if (e >= gate) {
      sum += e;
      ++count;
    }
  }
  return count ? 10 * std::log10(sum / count) : -200;
}

double Normalise(Buffer& b, double targetDb, double ceilingDb) {
  const double loud = LoudnessDb(b);
  if (loud <= -199) return 1;
  double gainDb = targetDb - loud;
  // With a peak at -1 dB and a ceiling of -3.5, the gain is at most -2.5 dB.
  gainDb = std::min(gainDb, ceilingDb - PeakDb(b));
  const double gain = std::pow(10.0, gainDb / 20);
  for (float& s : b) s = static_cast<float>(s * gain);
  return gain;
}

double NormaliseStereo(Buffer& left, Buffer& right, double targetDb, double ceilingDb) {
  // Loudness is taken from the average of the channels, so `right` must be at least as long as
  // `left`.
  Buffer mid(left.size());
  for (size_t i = 0; i < left.size(); ++i) mid[i] = 0.5f * (left[i] + right[i]);
  const double loud = LoudnessDb(mid);
  if (loud <= -199) return 1;
  double gainDb = targetDb - loud;
  gainDb = std::min(gainDb, ceilingDb - std::max(PeakDb(left), PeakDb(right)));
  const double gain = std::pow(10.0, gainDb / 20);
  for (float& s : left) s = static_cast<float>(s * gain);
  for (float& s : right) s = static_cast<float>(s * gain);
  return gain;
}

}  // namespace snd
