#include "profile/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace spider {

namespace {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

// Relative values of the XDG variables are ignored, as the freedesktop rules say.
std::filesystem::path BaseFolder(const char* variable, const char* fallbackUnderHome) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  return HomeFolder() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path XdgConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config") / "spider"; }

std::filesystem::path XdgDataFolder() {
  // The same override as the engine's data folders, so the tools find the game's files.
  if (const char* folder = std::getenv("SPIDER_DATA_DIR"); folder && *folder) return folder;
  return BaseFolder("XDG_DATA_HOME", ".local/share") / "spider";
}

}  // namespace spider
