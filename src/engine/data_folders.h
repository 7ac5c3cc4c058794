#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spider::engine {

// The two folders of the game: the private data folder (save files, download cache) under
// the XDG data home, and the packaged data folder shipped next to the installed binary.
// Both can be pointed elsewhere for tests and for programs run from the build tree.
class DataFolders {
 public:
  // $XDG_DATA_HOME/spider (absolute values only, as the XDG rules say), else
  // ~/.local/share/spider. SPIDER_DATA_DIR overrides it.
  static std::filesystem::path PrivateDataFolder();
  // SPIDER_PACKAGED_DATA overrides; else PackagedDataFolderOf the running program's folder.
  static std::filesystem::path PackagedDataFolder();
  // For a program in programFolder: ../share/spider when it exists (installed under any
  // prefix, moved or not), else ./data, else the data folder of the build tree the program
  // lies in (the nearest folder above it with a CMakeCache.txt), else ../share/spider. Found
  // from the program's place, so an install never names the build tree.
  static std::filesystem::path PackagedDataFolderOf(const std::filesystem::path& programFolder);
  static void OverridePrivateDataFolder(std::filesystem::path folder);
  static void OverridePackagedDataFolder(std::filesystem::path folder);

  // File access relative to a folder. Relative paths only: names with ".." or an absolute
  // path are refused, so outside input cannot reach files outside the folder.
  static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& folder, std::string_view relative);

  // Bounds on a read, so that a link to /dev/zero or a huge file cannot take the memory: the
  // player's own small files (caches, ids), and anything else, content packages included.
  static constexpr size_t kMaxPlayerFileBytes = size_t{8} << 20;
  static constexpr size_t kMaxFileBytes = size_t{256} << 20;
  // The bytes of a regular file (links followed) of at most maxBytes; none when it is
  // missing, unreadable, something else (a folder, a FIFO, a device) or larger. Opening never
  // waits on a FIFO.
  static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file, size_t maxBytes = kMaxFileBytes);
  // Renames what is at the name (a file that does not read, a folder) to a free name beside
  // it, "<name>.bad-<date>-<time>[-n]", so that the name can be written again and the bad
  // one still looked at; the new name, or none when nothing was moved.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);
  // Writes through a temporary file and a rename, so a crash never leaves half a file.
  static bool WriteFile(const std::filesystem::path& file, const void* data, size_t size);
  static bool WriteFile(const std::filesystem::path& file, std::string_view text) {
    return WriteFile(file, text.data(), text.size());
  }
  static bool Exists(const std::filesystem::path& file);
  static bool Delete(const std::filesystem::path& file);
  // Seconds since the epoch; nullopt when the file is missing.
  static std::optional<int64_t> LastWriteTime(const std::filesystem::path& file);
};

}  // namespace spider::engine
