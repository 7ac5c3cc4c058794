#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace spider::content {

// The compressed file format of content packages: 5 bytes of LZMA coder properties, the
// uncompressed length as a 32-bit little-endian integer, then a raw LZMA1 stream.
namespace LzmaCodec {

// No real package comes near this (the largest theme picture decodes to under 4 MB); a file
// claiming more is refused before any work, and a stream yields no more than it claims.
inline constexpr size_t kMaxDecodedSize = size_t{64} << 20;

std::vector<uint8_t> Compress(std::span<const uint8_t> data);
// nullopt (with the reason in error) on a truncated, corrupted or oversized stream, or one
// claiming more than maxDecoded bytes.
std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> data, std::string* error = nullptr,
                                               size_t maxDecoded = kMaxDecodedSize);

// A decompression done a slice at a time, so a frame loop keeps its budget: each Step writes
// at most `output` decoded bytes, and the work of a step follows what it writes.
class Decoder {
 public:
  enum class Status { More, Done, Failed };
  // About 4 ms of incompressible data on a slow, busy machine (15 MB/s), far less for
  // anything that packs; the largest theme picture takes some 50 frames.
  static constexpr size_t kFrameSlice = 64 * 1024;

  // nullptr (with the reason) when the header is bad or claims more than maxDecoded.
  static std::unique_ptr<Decoder> Start(std::vector<uint8_t> compressed, std::string* error = nullptr,
                                        size_t maxDecoded = kMaxDecodedSize);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  Status Step(size_t output = kFrameSlice);
  // The decoded bytes once Done.
  std::vector<uint8_t> Take() { return std::move(out_); }
  const std::string& Error() const { return error_; }
  size_t Length() const { return length_; }
  float Progress() const;

 private:
  struct Stream;
  Decoder() = default;
  Status Fail(std::string why);

  std::vector<uint8_t> in_;
  std::vector<uint8_t> out_;
  size_t length_ = 0;
  size_t produced_ = 0;
  std::unique_ptr<Stream> stream_;
  Status status_ = Status::More;
  std::string error_;
};

}  // namespace LzmaCodec
}  // namespace spider::content
