#include "content/theme_archive.h"

#include "base/log.h"
#include "content/content_package.h"
#include "content/resource_archive.h"
#include "engine/data_folders.h"

namespace spider::content::ThemeArchive {

namespace {

std::optional<ContentPackage> ReadPackage(const std::filesystem::path& file, std::string* error,
                                          const std::function<bool(const std::string&)>& keep = {}) {
  const auto bytes = engine::DataFolders::ReadFile(file);
  if (!bytes) {
    *error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::string why;
  auto package = ContentPackage::Parse(*bytes, &why, keep);
  if (!package) *error = file.string() + ": " + why;
  return package;
}

}  // namespace

std::shared_ptr<ResourceArchive> OpenPackagedStore(const std::filesystem::path& resources, const std::filesystem::path& themes,
                                                   std::string* error,
                                                   const std::function<bool(const std::string&)>& keepTheme) {
  std::string why;
  auto store = ReadPackage(resources, &why);
  if (!store) {
    if (error) *error = why;
    return nullptr;
  }
  if (auto extra = ReadPackage(themes, &why, keepTheme)) {
    for (PackageEntry& entry : extra->TakeEntries()) {
      // The resource archive wins a clash: its tables are what the rest of the game reads.
      if (!store->Find(entry.name)) store->Add(std::move(entry));
    }
  } else {
    LogWarning("Theme archive not used: {}", why);
  }
  return ResourceArchive::FromPackage(std::move(*store));
}

}  // namespace spider::content::ThemeArchive
