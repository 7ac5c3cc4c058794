#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace spider::content {

// What an asset of a package holds; the loader turns it into the typed result.
enum class PackageAssetKind : uint8_t { Bytes = 0, Text = 1, Texture = 2, SpriteSheet = 3, Audio = 4, Manifest = 5 };

struct PackageEntry {
  std::string name;
  PackageAssetKind kind = PackageAssetKind::Bytes;
  std::vector<uint8_t> data;  // encoded picture, sound, text or raw bytes
  std::string frames;         // sprite sheets: "name x y w h" lines
};

// Where an asset left out of a parsed package lies in the bytes it was parsed from.
struct PackagePlace {
  std::string name;
  PackageAssetKind kind = PackageAssetKind::Bytes;
  std::string frames;
  uint64_t offset = 0;  // of its data
  uint32_t size = 0;
};

// A 128-bit content hash (XXH3-128), written as 32 lower-case hexadecimal digits.
struct Hash128 {
  uint64_t high = 0;
  uint64_t low = 0;
  static Hash128 Of(std::span<const uint8_t> bytes);
  static std::optional<Hash128> FromHex(const std::string& text);
  std::string ToHex() const;
  bool operator==(const Hash128&) const = default;
};

// The engine's content package: named, typed assets in one archive (docs/content-packages.md).
// Parsing checks every length against the input, so any bytes are safe to offer it.
class ContentPackage {
 public:
  static constexpr size_t kMaxNameLength = 1024;

  // keep: which assets to hold (all when empty); the others are checked but not copied, and
  // listed in leftOut when given.
  static std::optional<ContentPackage> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                             const std::function<bool(const std::string&)>& keep = {},
                                             std::vector<PackagePlace>* leftOut = nullptr);
  std::vector<uint8_t> Serialize() const;

  // False when the name is empty, too long or already used.
  bool Add(PackageEntry entry);
  const PackageEntry* Find(const std::string& name) const;
  const std::vector<PackageEntry>& Entries() const { return entries_; }
  // Hands the assets over without copying their bytes; the package is empty afterwards.
  std::vector<PackageEntry> TakeEntries() {
    index_.clear();
    return std::move(entries_);
  }

 private:
  std::vector<PackageEntry> entries_;
  std::map<std::string, size_t> index_;
};

// The manifest asset "assetbundlemanifest": every package's hash and dependencies.
class PackageManifest {
 public:
  static constexpr const char* kAssetName = "assetbundlemanifest";
  struct Info {
    Hash128 hash;
    std::vector<std::string> dependencies;
  };

  static std::optional<PackageManifest> FromJson(const std::string& text, std::string* error = nullptr);
  std::string ToJson() const;

  void Set(const std::string& name, Info info) { packages_[name] = std::move(info); }
  std::optional<Hash128> GetHash128(const std::string& name) const;
  std::vector<std::string> GetDependencies(const std::string& name) const;
  std::vector<std::string> GetAllBundles() const;

 private:
  std::map<std::string, Info> packages_;
};

}  // namespace spider::content
