#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace spider::content {

// The compressed file format of content packages: 5 bytes of LZMA coder properties, the
// uncompressed length as a 32-bit little-endian integer, then a raw LZMA1 stream.
namespace LzmaCodec {

std::vector<uint8_t> Compress(std::span<const uint8_t> data);
// nullopt (with the reason in error) on a truncated, corrupted or oversized stream.
std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> data, std::string* error = nullptr);

}  // namespace LzmaCodec
}  // namespace spider::content
