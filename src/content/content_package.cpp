/*
 * Packs named assets into one byte archive, reads such archives back, and converts the manifest of
 * package hashes and dependencies to and from JSON. An archive is a four-byte mark, a version byte
 * and a count, then for each asset its name length, name, kind, frames length, frames, data length
 * and data. Parse walks this layout with a Reader that refuses short reads and stores assets
 * through Add, which keeps names unique and the index in step. Serialize writes the same order.
 */
#include "content/content_package.h"

#include <set>

#include <nlohmann/json.hpp>
#include <xxhash.h>

#include <cstdio>
#include <cstring>

#include "base/json_input.h"

namespace spider::content {
namespace {

constexpr char kMagic[4] = {'S', 'P', 'K', 'G'};
constexpr uint8_t kVersion = 1;

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Take(size_t n, std::span<const uint8_t>* out) {
    // pos_ never passes the end, so this subtraction cannot wrap, while pos_ + n could overflow
    // for a huge n. A refused read leaves pos_ where it was.
    if (bytes_.size() - pos_ < n) return false;
    *out = bytes_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  // Builds the value low byte first whatever the machine's byte order: bytes 34 12 (hex) read as
  // uint16_t give 0x1234. On a short read *value is left alone.
  template <class T>
  bool Int(T* value) {
    std::span<const uint8_t> s;
    if (!Take(sizeof(T), &s)) return false;
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(s[i]) << (8 * i));
    *value = v;
    return true;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Low byte first, the mirror of Reader::Int; T must match the type Parse reads at that place.
template <class T>
void PutInt(std::vector<uint8_t>& out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

}  // namespace

Hash128 Hash128::Of(std::span<const uint8_t> bytes) {
  const XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
  return Hash128{h.high64, h.low64};
}

std::optional<Hash128> Hash128::FromHex(const std::string& text) {
  if (text.size() != 32) return std::nullopt;
  Hash128 h;
  for (size_t i = 0; i < 32; ++i) {
    const char c = text[i];
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return std::nullopt;
    // The first 16 digits fill high and the rest low, each digit pushing the earlier ones up four
    // bits: "1f" goes 1, then 16 | 15 = 31.
    uint64_t& half = i < 16 ? h.high : h.low;
    half = (half << 4) | static_cast<uint64_t>(v);
  }
  return h;
}

std::string Hash128::ToHex() const {
  char buffer[33];
  std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return buffer;
}

std::optional<ContentPackage> ContentPackage::Parse(std::span<const uint8_t> bytes, std::string* error,
                                                    const std::function<bool(const std::string&)>& keep,
                                                    std::vector<PackagePlace>* leftOut) {
  std::vector<PackagePlace> places;
  Reader r(bytes);
  std::span<const uint8_t> magic;
  uint8_t version = 0;
  uint32_t count = 0;
  if (!r.Take(4, &magic) || std::memcmp(magic.data(), kMagic, 4) != 0) {
    Fail(error, "not a content package");
    return std::nullopt;
  }
  if (!r.Int(&version) || version != kVersion) {
    Fail(error, "unsupported content package version");
    return std::nullopt;
  }
  if (!r.Int(&count)) {
    Fail(error, "truncated content package");
    return std::nullopt;
  }
  ContentPackage package;
  std::set<std::string> skipped;
  // No memory is set aside from count, so an overlarge one simply runs out of bytes and fails
  // below.
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t nameLength = 0;
    uint8_t kind = 0;
    uint32_t framesLength = 0, dataLength = 0;
    std::span<const uint8_t> name, frames, data;
    // The || chain reads in file order, and each length must be read before the Take that uses it.
    if (!r.Int(&nameLength) || !r.Take(nameLength, &name) || !r.Int(&kind) || !r.Int(&framesLength) ||
        !r.Take(framesLength, &frames) || !r.Int(&dataLength) || !r.Take(dataLength, &data)) {
      Fail(error, "truncated content package");
      return std::nullopt;
    }
    // Manifest has the highest value, so the cast below always yields a named kind; a kind added
    // after it must be used here instead.
    if (kind > static_cast<uint8_t>(PackageAssetKind::Manifest)) {
      Fail(error, "unknown asset kind in content package");
      return std::nullopt;
    }
    PackageEntry entry;
    entry.name.assign(name.begin(), name.end());
    entry.kind = static_cast<PackageAssetKind>(kind);
    if (entry.name.find('\0') != std::string::npos) {
      Fail(error, "invalid or repeated asset name in content package");
      return std::nullopt;
    }
    if (keep && !keep(entry.name)) {
      // Not held, but its name still counts for the repeat check.
      if (!skipped.insert(entry.name).second || package.Find(entry.name)) {
        Fail(error, "invalid or repeated asset name in content package");
        return std::nullopt;
      }
      if (leftOut) {
        // offset counts from the start of bytes, so the asset can be read later from the same
        // archive; frames are copied because the span only borrows the input.
        places.push_back({std::move(entry.name), entry.kind, std::string(frames.begin(), frames.end()),
                          static_cast<uint64_t>(data.data() - bytes.data()), dataLength});
      }
      continue;
    }
    entry.frames.assign(frames.begin(), frames.end());
    entry.data.assign(data.begin(), data.end());
    // Repeats of a skipped name are caught by the set, repeats of a held one by Add. The set is
    // asked first, before entry is moved away.
    if (skipped.count(entry.name) || !package.Add(std::move(entry))) {
      Fail(error, "invalid or repeated asset name in content package");
      return std::nullopt;
    }
  }
  if (!r.AtEnd()) {
    Fail(error, "trailing bytes after content package");
    return std::nullopt;
  }
  // Filled only on success; a failed parse leaves the caller's list untouched.
  if (leftOut) *leftOut = std::move(places);
  return package;
}

std::vector<uint8_t> ContentPackage::Serialize() const {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  out.push_back(kVersion);
  PutInt<uint32_t>(out, static_cast<uint32_t>(entries_.size()));
  for (const PackageEntry& e : entries_) {
    // The cast loses nothing, as Add refuses names over kMaxNameLength (1024).
    PutInt<uint16_t>(out, static_cast<uint16_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(static_cast<uint8_t>(e.kind));
    PutInt<uint32_t>(out, static_cast<uint32_t>(e.frames.size()));
    out.insert(out.end(), e.frames.begin(), e.frames.end());
    PutInt<uint32_t>(out, static_cast<uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

bool ContentPackage::Add(PackageEntry entry) {
  if (entry.name.empty() || entry.name.size() > kMaxNameLength || index_.count(entry.name)) return false;
  // Taken before the push, so size() is the new entry's position.
  index_[entry.name] = entries_.size();
  entries_.push_back(std::move(entry));
  return true;
}

// The pointer goes into entries_, so a later Add or TakeEntries can leave it dangling.
const PackageEntry* ContentPackage::Find(const std::string& name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

std::optional<PackageManifest> PackageManifest::FromJson(const std::string& text, std::string* error) {
  // Text that does not parse becomes a null value and fails the object check below.
  const auto json = ParseJsonInput(text).value_or(nlohmann::json());
  if (!json.is_object() || !json.contains("packages") || !json["packages"].is_object()) {
    Fail(error, "manifest is not a JSON object with \"packages\"");
    return std::nullopt;
  }
  PackageManifest manifest;
  for (const auto& [name, value] : json["packages"].items()) {
    if (!value.is_object() || !value.contains("hash") || !value["hash"].is_string()) {
      Fail(error, "manifest entry without a hash");
      return std::nullopt;
    }
    const auto hash = Hash128::FromHex(value["hash"].get<std::string>());
    if (!hash) {
      Fail(error, "manifest hash is not 32 hexadecimal digits");
      return std::nullopt;
    }
    Info info{*hash, {}};
    if (value.contains("dependencies")) {
      if (!value["dependencies"].is_array()) {
        Fail(error, "manifest dependencies are not a list");
        return std::nullopt;
      }
      for (const auto& d : value["dependencies"]) {
        // A dependency that is not a string is skipped, unlike a bad hash, which fails the whole
        // manifest.
        if (d.is_string()) info.dependencies.push_back(d.get<std::string>());
      }
    }
    manifest.packages_[name] = std::move(info);
  }
  return manifest;
}

std::string PackageManifest::ToJson() const {
  nlohmann::json packages = nlohmann::json::object();
  for (const auto& [name, info] : packages_) {
    packages[name] = {{"hash", info.hash.ToHex()}, {"dependencies", info.dependencies}};
  }
  return nlohmann::json{{"packages", packages}}.dump(1);
}

std::optional<Hash128> PackageManifest::GetHash128(const std::string& name) const {
  const auto it = packages_.find(name);
  if (it == packages_.end()) return std::nullopt;
  return it->second.hash;
}

// Gives an empty list both for an unknown package and for one without dependencies; GetHash128
// tells them apart.
std::vector<std::string> PackageManifest::GetDependencies(const std::string& name) const {
  const auto it = packages_.find(name);
  return it == packages_.end() ? std::vector<std::string>{} : it->second.dependencies;
}

std::vector<std::string> PackageManifest::GetAllBundles() const {
  std::vector<std::string> names;
  for (const auto& entry : packages_) names.push_back(entry.first);
  return names;
}

}  // namespace spider::content
