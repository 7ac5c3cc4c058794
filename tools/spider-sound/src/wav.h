#pragma once

// 16-bit PCM WAV files.

#include <optional>
#include <string>
#include <vector>

#include "synth.h"

namespace snd {

// Writes one or two channels (equal lengths) with TPDF dither; throws std::runtime_error
// when the file cannot be written.
void WriteWav(const std::string& path, const std::vector<Buffer>& channels, int rate = kRate);

struct WavData {
  int channels = 0;
  int rate = 0;
  int bitsPerSample = 0;
  std::vector<std::vector<int16_t>> samples;  // per channel
};

// Reads a PCM WAV; nullopt for anything malformed or not 16-bit PCM.
std::optional<WavData> ReadWav(const std::string& path);

}  // namespace snd
