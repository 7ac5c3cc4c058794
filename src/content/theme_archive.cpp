/*
 * Opens the resource package and folds the theme package's entries into it, giving one archive.
 * Both files go through the same mapped read. Entries the filter turns down come back as places in
 * the theme file, and these are attached only after the merged store has become an archive.
 */
#include "content/theme_archive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include "base/log.h"
#include "content/content_package.h"
#include "content/resource_archive.h"
#include "engine/data_folders.h"

namespace spider::content::ThemeArchive {

namespace {

// The file is mapped, not read: parsing touches the bytes of the assets it keeps, so the
// pictures left out are never loaded from disk.
std::optional<ContentPackage> ReadPackage(const std::filesystem::path& file, std::string* error,
                                          const std::function<bool(const std::string&)>& keep = {},
                                          std::vector<PackagePlace>* leftOut = nullptr) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // An empty file is refused here because mmap fails on a length of zero.
  if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size <= 0) {
    if (fd >= 0) ::close(fd);
    *error = "cannot read " + file.string();
    return std::nullopt;
  }
  const auto size = static_cast<size_t>(info.st_size);
  // The mapping outlives the descriptor, so the descriptor can be closed before the result is
  // checked.
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) {
    *error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::string why;
  // The mapping ends right after parsing, so nothing in the package may still point into it.
  auto package = ContentPackage::Parse(std::span<const uint8_t>(static_cast<const uint8_t*>(mapped), size), &why, keep, leftOut);
  ::munmap(mapped, size);
  if (!package) *error = file.string() + ": " + why;
  return package;
}

}  // namespace

std::shared_ptr<ResourceArchive> OpenPackagedStore(const std::filesystem::path& resources, const std::filesystem::path& themes,
                                                   std::string* error,
                                                   const std::function<bool(const std::string&)>& keepTheme) {
  std::string why;
  // ReadPackage writes its reason without a null check, so it gets a local string; the caller's
  // pointer may be null.
  auto store = ReadPackage(resources, &why);
  if (!store) {
    if (error) *error = why;
    return nullptr;
  }
  std::vector<PackagePlace> leftOut;
  auto extra = ReadPackage(themes, &why, keepTheme, &leftOut);
  if (extra) {
    for (PackageEntry& entry : extra->TakeEntries()) {
      // The resource archive wins a clash: its tables are what the rest of the game reads.
      if (!store->Find(entry.name)) store->Add(std::move(entry));
    }
  } else {
    LogWarning("Theme archive not used: {}", why);
  }
  // This empties the store, so every theme entry has to be merged before it.
  auto archive = ResourceArchive::FromPackage(std::move(*store));
  if (extra) archive->AddFromFile(themes, std::move(leftOut));
  return archive;
}

}  // namespace spider::content::ThemeArchive
