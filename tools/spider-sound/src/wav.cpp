/*
 * Writes buffers as 16-bit PCM WAV files with a 44-byte header, and reads such files back by
 * walking their chunks. The small helpers split and join numbers by shifting, so files are
 * little-endian whatever the host's byte order. The writer reports trouble by throwing, the reader
 * by returning nullopt.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace snd {

namespace {

// Lowest byte first: 44100 is 0xAC44 and goes out as 44 AC 00 00.
void Put32(std::ofstream& out, uint32_t v) {
  const char b[4] = {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char(v >> 24)};
  out.write(b, 4);
}
void Put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {char(v & 255), char(v >> 8)};
  out.write(b, 2);
}

uint32_t Get32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

void WriteWav(const std::string& path, const std::vector<Buffer>& channels, int rate) {
  // The arguments are checked before the file is opened, because opening truncates it; a bad call
  // leaves an existing file intact.
  if (channels.empty() || channels.size() > 2) throw std::invalid_argument("1 or 2 channels");
  const size_t frames = channels[0].size();
  for (const auto& c : channels) {
    if (c.size() != frames) throw std::invalid_argument("channels differ in length");
  }
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error(path + ": cannot open for writing");
  const uint16_t ch = static_cast<uint16_t>(channels.size());
  const uint32_t dataBytes = static_cast<uint32_t>(frames * ch * 2);
  out.write("RIFF", 4);
  // This size counts what follows the field: 36 header bytes plus the data. For 1000 stereo frames
  // that is 4000 + 36 = 4036.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, ch);
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate) * ch * 2);
  Put16(out, static_cast<uint16_t>(ch * 2));
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  // The fixed seed keeps the output identical from run to run.
  Random dither(12345);
  for (size_t i = 0; i < frames; ++i) {
    for (const auto& c : channels) {
      const double tpdf = (dither.Uniform() - dither.Uniform());  // one LSB, triangular
      // Clamping follows the dither, so the rounded value always fits in an int16_t.
      const double v = std::clamp(c[i] * 32767.0 + tpdf, -32767.0, 32767.0);
      Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
    }
  }
  if (!out) throw std::runtime_error(path + ": write failed");
}

std::optional<WavData> ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
    return std::nullopt;
  }
  WavData w;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
    const uint32_t size = Get32(&bytes[at + 4]);
    const size_t body = at + 8;
    // The loop condition keeps `body` within the file, so this subtraction cannot wrap, as `body +
    // size` might where size_t has 32 bits.
    if (size > bytes.size() - body) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      if (Get16(&bytes[body]) != 1) return std::nullopt;  // PCM only
      w.channels = Get16(&bytes[body + 2]);
      w.rate = static_cast<int>(Get32(&bytes[body + 4]));
      w.bitsPerSample = Get16(&bytes[body + 14]);
      if (w.bitsPerSample != 16 || w.channels < 1 || w.channels > 8) return std::nullopt;
      // A data chunk is used only after a format chunk, since the channel count is needed to split
      // it. Other chunks are skipped.
      haveFormat = true;
    } else if (id == "data" && haveFormat) {
      // Integer division drops an incomplete last frame.
      const size_t frames = size / (2 * w.channels);
      w.samples.assign(w.channels, std::vector<int16_t>(frames));
      for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < w.channels; ++c) {
          w.samples[c][f] = static_cast<int16_t>(Get16(&bytes[body + (f * w.channels + c) * 2]));
        }
      }
      return w;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6 bytes after the chunk's
    // header.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace snd
