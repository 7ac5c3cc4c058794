/*
 * Locates the private and packaged data folders and does the file access for them. Each lookup
 * tries an override, then the environment, then fixed places, and returns a path without creating
 * it. Resolve checks a relative name and joins it to a folder, while the file functions take a
 * full path. A file that cannot be opened or replaced is reported as nullopt or false.
 */
#include "engine/data_folders.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "base/log.h"

#ifndef SPIDER_BUILD_DATA_DIR
#define SPIDER_BUILD_DATA_DIR ""
#endif

namespace spider::engine {
namespace fs = std::filesystem;
namespace {

// Guards both overrides; the lookups copy the value out before unlocking.
std::mutex gMutex;
std::optional<fs::path> gPrivate;
std::optional<fs::path> gPackaged;

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : self.parent_path();
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  // An empty variable counts as unset.
  return v && *v ? v : nullptr;
}

}  // namespace

fs::path DataFolders::PrivateDataFolder() {
  {
    std::lock_guard lock(gMutex);
    if (gPrivate) return *gPrivate;
  }
  if (const char* dir = Env("SPIDER_DATA_DIR")) return dir;
  if (const char* xdg = Env("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "spider";
  if (const char* home = Env("HOME")) return fs::path(home) / ".local" / "share" / "spider";
  return fs::temp_directory_path() / "spider";
}

fs::path DataFolders::PackagedDataFolder() {
  {
    std::lock_guard lock(gMutex);
    if (gPackaged) return *gPackaged;
  }
  if (const char* dir = Env("SPIDER_PACKAGED_DATA")) return dir;
  std::error_code ec;
  const fs::path bin = ExecutableFolder();
  // lexically_normal edits the text alone: /opt/game/bin/../share/spider becomes
  // /opt/game/share/spider.
  if (fs::is_directory(bin / ".." / "share" / "spider", ec)) return (bin / ".." / "share" / "spider").lexically_normal();
  if (fs::is_directory(bin / "data", ec)) return bin / "data";
  return SPIDER_BUILD_DATA_DIR;
}

void DataFolders::OverridePrivateDataFolder(fs::path folder) {
  std::lock_guard lock(gMutex);
  // An empty path removes the override and brings back the normal lookup.
  gPrivate = folder.empty() ? std::nullopt : std::optional<fs::path>(std::move(folder));
}

void DataFolders::OverridePackagedDataFolder(fs::path folder) {
  std::lock_guard lock(gMutex);
  gPackaged = folder.empty() ? std::nullopt : std::optional<fs::path>(std::move(folder));
}

std::optional<fs::path> DataFolders::Resolve(const fs::path& folder, std::string_view relative) {
  const fs::path rel(relative);
  if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  // Compared by whole path parts: a/../b is refused, while a..b is an ordinary name.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  return folder / rel;
}

std::optional<std::vector<uint8_t>> DataFolders::ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // One read of the whole file: byte by byte, the 30 MB theme archive cost a third of the start.
  std::vector<uint8_t> bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // The size is -1 when seeking fails and may be 0 for files such as those under /proc; both take
  // the stream path. A plain empty file ends there too and yields an empty vector.
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Trims the tail if the file shrank after it was measured.
    bytes.resize(static_cast<size_t>(in.gcount()));
  } else {
    in.clear();
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());  // not seekable
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool DataFolders::WriteFile(const fs::path& file, const void* data, size_t size) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  fs::path temp = file;
  // Beside the target, so the rename stays within one file system; the process id keeps two
  // processes off the same temporary file.
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
      LogError("files: cannot write '{}'", file.string());
      return false;
    }
    // fflush hands the data to the kernel and fsync to the disk, before the rename makes it
    // visible under the real name.
    const bool ok = (size == 0 || std::fwrite(data, 1, size, out) == size) && std::fflush(out) == 0 &&
                    ::fsync(::fileno(out)) == 0;
    if (std::fclose(out) != 0 || !ok) {
      fs::remove(temp, ec);
      LogError("files: write of '{}' failed", file.string());
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    LogError("files: cannot replace '{}'", file.string());
    return false;
  }
  return true;
}

bool DataFolders::Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

bool DataFolders::Delete(const fs::path& file) {
  std::error_code ec;
  // False covers both a missing file and a failed removal.
  return fs::remove(file, ec);
}

std::optional<int64_t> DataFolders::LastWriteTime(const fs::path& file) {
  std::error_code ec;
  const auto t = fs::last_write_time(file, ec);
  if (ec) return std::nullopt;
  // file_clock has no clock_cast in this standard library: shift by the clocks' offset.
  const auto sys = t - fs::file_time_type::clock::now() + std::chrono::system_clock::now();
  return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

}  // namespace spider::engine
