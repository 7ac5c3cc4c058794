#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace spider::content {

class ResourceArchive;

namespace ThemeArchive {

// The packaged-resource archive joined with the theme archive (data/themes.pak) into one
// store, so the packaged copies of content packages ("ab/...") sit where the content system
// looks for them. A missing or damaged theme archive only logs: the store then has the
// resources alone. nullptr (with the reason) when the resource archive itself is unusable.
// keepTheme: which assets of the theme archive to hold (all when empty); the others stay in
// the file and are read from it when asked for, so a program that loads the theme on demand
// does not keep every packaged picture in memory.
std::shared_ptr<ResourceArchive> OpenPackagedStore(const std::filesystem::path& resources, const std::filesystem::path& themes,
                                                   std::string* error = nullptr,
                                                   const std::function<bool(const std::string&)>& keepTheme = {});

}  // namespace ThemeArchive
}  // namespace spider::content
