#pragma once

// Whole-file reads and writes for the files the game must never lose: a replacement goes
// through a synced temporary file and a rename, so a crash leaves the old or the new
// content, never a mix.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace spider {

// The text of a file; none when it is missing or cannot be read (the reason in error).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

// Replaces the file's content atomically, creating its folder when needed.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

// As WriteFileAtomic; the content being replaced is first kept at backupPath (which is
// itself replaced atomically). A missing file leaves the backup as it was.
bool WriteFileAtomicKeepingBackup(const std::filesystem::path& path, const std::filesystem::path& backupPath,
                                  std::string_view content, std::string* error = nullptr);

// Puts content in place of a damaged file: the damaged file first gets a second name beside
// it ("<name>.bad-<date>-<time>[-n]"), then the new content is renamed over the name, so the
// name never stands empty and nothing else (a backup) is touched. aside is left empty when
// there was no file to keep.
bool ReplaceKeepingAside(const std::filesystem::path& path, std::string_view content, std::filesystem::path* aside,
                         std::string* error = nullptr);

// Renames a bad file to a free name beside it ("<name>.bad-<date>-<time>[-n]") so that it
// can still be looked at; answers the new path, or none when the rename failed.
std::optional<std::filesystem::path> MoveFileAside(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace spider
