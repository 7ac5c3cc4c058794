#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/content_package.h"
#include "content/csv_reader.h"
#include "content/lzma_codec.h"

namespace spider::content::fuzz {

// Each answers false when a parser accepted input but answered inconsistently.
inline bool CheckPackage(const std::vector<uint8_t>& bytes) {
  const auto package = ContentPackage::Parse(bytes);
  if (!package) return true;
  // What parses must serialize back to the same bytes.
  return package->Serialize() == bytes;
}

inline bool CheckCompressed(const std::vector<uint8_t>& bytes) {
  const auto out = LzmaCodec::Decompress(bytes);
  if (!out) return true;
  const uint32_t length = bytes[5] | bytes[6] << 8 | bytes[7] << 16 | static_cast<uint32_t>(bytes[8]) << 24;
  return out->size() == length;
}

// A manifest that reads must read back the same from its own text.
inline bool CheckManifest(const std::vector<uint8_t>& bytes) {
  std::string error;
  const auto manifest = PackageManifest::FromJson(std::string(bytes.begin(), bytes.end()), &error);
  if (!manifest) return !error.empty();
  const auto again = PackageManifest::FromJson(manifest->ToJson());
  return again && again->ToJson() == manifest->ToJson();
}

inline bool CheckCsv(const std::vector<uint8_t>& bytes) {
  const auto rows = CSVReader::Read(std::string(bytes.begin(), bytes.end()));
  for (const auto& row : rows) {
    for (const auto& [key, value] : row) (void)CSVText(value);
  }
  return true;
}


}  // namespace spider::content::fuzz
