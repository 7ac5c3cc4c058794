#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content_package.h"

namespace spider::content {

// The packaged-resource store: one content package built from content/ at build time, whose
// assets are named by path without extension ("Config/SettingConfig"). Needs no SDL.
class ResourceArchive {
 public:
  static constexpr const char* kFileName = "resources.pak";

  // nullptr (with the reason in error) when the file is missing or not a valid archive.
  static std::shared_ptr<ResourceArchive> Open(const std::filesystem::path& file, std::string* error = nullptr);
  static std::shared_ptr<ResourceArchive> FromPackage(ContentPackage package);

  // Assets left in a file, read from it at each request: large ones that are wanted once,
  // if at all, need not be held. An asset held in memory wins over one of the same name.
  void AddFromFile(const std::filesystem::path& file, std::vector<PackagePlace> places);

  // Held or in a file.
  std::optional<std::string> Read(const std::string& path) const;
  std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) const;
  // The frame table of a sprite sheet, held or in a file (empty for other kinds).
  std::optional<std::string> Frames(const std::string& path) const;
  // Held in memory only.
  const PackageEntry* Find(const std::string& path) const { return package_.Find(path); }
  size_t Count() const { return package_.Entries().size(); }

 private:
  struct OnDisk {
    size_t file = 0;
    uint64_t offset = 0;
    uint32_t size = 0;
    std::string frames;
  };
  ContentPackage package_;
  std::vector<std::filesystem::path> files_;
  std::map<std::string, OnDisk> onDisk_;
};

}  // namespace spider::content
