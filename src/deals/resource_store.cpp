/*
 * Reads resource files from a folder, refusing a path that IsSafeResourcePath rejects before the
 * disk is touched.
 */
#include "deals/resource_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace spider {

bool IsSafeResourcePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos ||
      path.find('\\') != std::string::npos)
    return false;
  std::stringstream parts(path);
  std::string part;
  // Only a whole part equal to ".." is refused, so a name such as "a..b" passes.
  while (std::getline(parts, part, '/'))
    if (part == "..") return false;
  return true;
}

std::optional<std::string> FolderResourceStore::Read(const std::string& path) const {
  if (!IsSafeResourcePath(path)) return std::nullopt;
  // The first file that opens wins: for "Data/Type1/Map_1_0" a .json file hides a .txt file of the
  // same name.
  for (const char* ext : {".json", ".txt", ""}) {
    const std::filesystem::path file = std::filesystem::path(root_) / (path + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return std::nullopt;
}

}  // namespace spider
