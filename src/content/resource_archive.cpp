/*
 * Reads a package file whole, parses it and wraps the result in a shared archive that answers
 * lookups by path. The reads hand out copies, so callers may change or keep what they get.
 */
#include "content/resource_archive.h"

#include <fstream>
#include <iterator>

namespace spider::content {

std::shared_ptr<ResourceArchive> ResourceArchive::Open(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + file.string();
    return nullptr;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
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

std::optional<std::string> ResourceArchive::Read(const std::string& path) const {
  const PackageEntry* entry = package_.Find(path);
  if (!entry) return std::nullopt;
  // Built from a byte range, so zero bytes inside an asset are kept and do not end the text.
  return std::string(entry->data.begin(), entry->data.end());
}

std::optional<std::vector<uint8_t>> ResourceArchive::ReadBytes(const std::string& path) const {
  const PackageEntry* entry = package_.Find(path);
  if (!entry) return std::nullopt;
  return entry->data;
}

}  // namespace spider::content
