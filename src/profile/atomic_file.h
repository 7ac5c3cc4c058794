#pragma once

// Whole-file reads and writes for the files the game must never lose: a replacement goes
// through a synced temporary file and a rename, so a crash leaves the old or the new
// content, never a mix.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace spider {

// No file the game keeps comes near this; anything larger is not one of ours.
inline constexpr size_t kMaxWholeFileBytes = size_t{8} << 20;

// The text of a file; none when it is missing, cannot be read, is not a regular file (after
// following links: a folder, a FIFO, a device) or is larger than maxBytes, the reason in
// error. Nothing is read from a file that is refused, and opening never waits on a FIFO.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr,
                                         size_t maxBytes = kMaxWholeFileBytes);

// Replaces the file's content atomically, creating its folder when needed.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

// As WriteFileAtomic; the content being replaced is first kept at backupPath (which is
// itself replaced atomically). A missing file leaves the backup as it was. A folder at
// backupPath holds no backup and would refuse every rename over it: it is moved aside.
bool WriteFileAtomicKeepingBackup(const std::filesystem::path& path, const std::filesystem::path& backupPath,
                                  std::string_view content, std::string* error = nullptr);

// Puts content in place of a damaged file: the damaged file first gets a second name beside
// it ("<name>.bad-<date>-<time>[-n]"), then the new content is renamed over the name, so the
// name never stands empty and nothing else (a backup) is touched. A folder at the name cannot
// have a second name: it is renamed aside, and the name stands empty until the new content
// is in. aside is left empty when there was nothing to keep.
bool ReplaceKeepingAside(const std::filesystem::path& path, std::string_view content, std::filesystem::path* aside,
                         std::string* error = nullptr);

// Renames a bad file to a free name beside it ("<name>.bad-<date>-<time>[-n]") so that it
// can still be looked at; answers the new path, or none when the rename failed.
std::optional<std::filesystem::path> MoveFileAside(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace spider
