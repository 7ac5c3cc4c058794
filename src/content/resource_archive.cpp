/*
 * Serves packaged assets by name from two sources: a content package held in memory, and places
 * inside files that are opened at each request. Each lookup asks the package first and the file
 * index second, and gives nullopt when neither knows the name. The package is set when the archive
 * is made, through Open or FromPackage; AddFromFile then adds file places around it.
 */
#include "content/resource_archive.h"

#include <fstream>
#include <iterator>

#include "base/log.h"

namespace spider::content {

std::shared_ptr<ResourceArchive> ResourceArchive::Open(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + file.string();
    return nullptr;
  }
  // The whole file is read into memory before parsing, so large assets are better added through
  // AddFromFile.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto package = ContentPackage::Parse(bytes, error);
  if (!package) return nullptr;
  return FromPackage(std::move(*package));
}

std::shared_ptr<ResourceArchive> ResourceArchive::FromPackage(ContentPackage package) {
  auto archive = std::make_shared<ResourceArchive>();
  archive->package_ = std::move(package);
  return archive;
}

// Only the places are recorded; the file is not opened here, so a missing one shows up at the
// first read. If two files offer the same name, the one added later wins.
void ResourceArchive::AddFromFile(const std::filesystem::path& file, std::vector<PackagePlace> places) {
  files_.push_back(file);
  for (PackagePlace& place : places) {
    if (package_.Find(place.name)) continue;
    // Each place keeps an index into files_, so entries of that list must not be removed or
    // reordered.
    onDisk_.insert_or_assign(std::move(place.name), OnDisk{files_.size() - 1, place.offset, place.size, std::move(place.frames)});
  }
}

std::optional<std::string> ResourceArchive::Read(const std::string& path) const {
  // Held data is copied straight into the string, which spares the extra vector that ReadBytes
  // would make.
  if (const PackageEntry* entry = package_.Find(path)) return std::string(entry->data.begin(), entry->data.end());
  auto bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Frame tables of file assets were kept by AddFromFile, so this never touches the disk.
std::optional<std::string> ResourceArchive::Frames(const std::string& path) const {
  if (const PackageEntry* entry = package_.Find(path)) return entry->frames;
  const auto it = onDisk_.find(path);
  if (it == onDisk_.end()) return std::nullopt;
  return it->second.frames;
}

std::optional<std::vector<uint8_t>> ResourceArchive::ReadBytes(const std::string& path) const {
  if (const PackageEntry* entry = package_.Find(path)) return entry->data;
  const auto it = onDisk_.find(path);
  if (it == onDisk_.end()) return std::nullopt;
  const OnDisk& place = it->second;
  std::ifstream in(files_[place.file], std::ios::binary);
  std::vector<uint8_t> bytes(place.size);
  in.seekg(static_cast<std::streamoff>(place.offset));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that is missing or shorter than the recorded offset plus size ends here, so a caller
  // gets the full asset or nothing, not a part of it.
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    LogWarning("resources: {} could not be read from {}", path, files_[place.file].string());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace spider::content
