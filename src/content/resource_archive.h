#pragma once

#include <filesystem>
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

  std::optional<std::string> Read(const std::string& path) const;
  std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) const;
  const PackageEntry* Find(const std::string& path) const { return package_.Find(path); }
  size_t Count() const { return package_.Entries().size(); }

 private:
  ContentPackage package_;
};

}  // namespace spider::content
