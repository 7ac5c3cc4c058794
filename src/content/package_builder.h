#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/content_package.h"

namespace spider::content {

// Builds content packages, their manifest and the packaged-resource archive from folders.
// Used by the packer tool and by tests that need real packages.
namespace PackageBuilder {

// The asset kind a file's extension stands for.
PackageAssetKind KindFor(const std::filesystem::path& file);

// Every file of the folder, named by its path without extension. A picture with a ".frames"
// table beside it becomes a sprite sheet. Returns false (with a reason) on a name clash.
bool AddFolder(ContentPackage& package, const std::filesystem::path& folder, std::string* error);

// The packaged-resource archive of a content folder (README files left out).
bool BuildResourceArchive(const std::filesystem::path& contentFolder, const std::filesystem::path& out, std::string* error);

struct PackageSource {
  std::string name;  // "bg/bg3"
  ContentPackage package;
  std::vector<std::string> dependencies;
};

struct ServerLayout {
  std::filesystem::path serverFolder;    // receives unc/<platform>/<name>.z and the manifest
  std::filesystem::path packagedFolder;  // when set: ab/<hash> and ab/<manifest name> copies
  std::string group;                     // manifest name; empty: the platform name
  std::string platform = "Linux";
};

// Writes every package scrambled and compressed, then the manifest; returns the manifest.
PackageManifest BuildServer(const std::vector<PackageSource>& packages, const ServerLayout& layout, std::string* error);

// One package's server bytes: scrambled with its name, then compressed.
std::vector<uint8_t> ServerBytes(const std::vector<uint8_t>& package, const std::string& key);

}  // namespace PackageBuilder
}  // namespace spider::content
