/*
 * Locates the game's private and packaged folders and does the file work inside them. Each folder
 * comes from an override if one is set, then from the environment, then from a default place; the
 * two overrides are the only shared state and sit behind gMutex. Callers join a relative name to a
 * folder with Resolve and pass the result to the file functions, which report failure through
 * their return value. Reads are bounded in size, and writes replace a file in one step.
 */
#include "engine/data_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "base/log.h"

namespace spider::engine {
namespace fs = std::filesystem;
namespace {

std::mutex gMutex;
std::optional<fs::path> gPrivate;
std::optional<fs::path> gPackaged;

// The link names the running binary whatever folder it was started from; if it cannot be read, the
// current folder stands in.
fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : self.parent_path();
}

// A variable set to nothing counts as unset, so the search goes on to the next choice.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

fs::path DataFolders::PrivateDataFolder() {
  {
    // Held just long enough to copy the override out, so an override set from another thread
    // cannot change the path while it is read.
    std::lock_guard lock(gMutex);
    if (gPrivate) return *gPrivate;
  }
  if (const char* dir = Env("SPIDER_DATA_DIR")) return dir;
  // A relative value is passed over and HOME is tried next. The folder need not exist yet:
  // WriteFile creates it.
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
  return PackagedDataFolderOf(ExecutableFolder());
}

fs::path DataFolders::PackagedDataFolderOf(const fs::path& programFolder) {
  std::error_code ec;
  // Normalised as text, without touching the disk: /usr/bin gives /usr/share/spider.
  const fs::path installed = (programFolder / ".." / "share" / "spider").lexically_normal();
  if (fs::is_directory(installed, ec)) return installed;
  if (fs::is_directory(programFolder / "data", ec)) return programFolder / "data";
  // Climbs until only the root is left: from /work/build/src it looks in /work/build/src,
  // /work/build and /work. A folder with the cache file but no data folder does not end the climb.
  for (fs::path up = programFolder.lexically_normal(); up.has_relative_path(); up = up.parent_path()) {
    if (fs::is_regular_file(up / "CMakeCache.txt", ec) && fs::is_directory(up / "data", ec)) return up / "data";
  }
  return installed;
}

void DataFolders::OverridePrivateDataFolder(fs::path folder) {
  std::lock_guard lock(gMutex);
  // An empty path removes the override, so the environment and the defaults count again.
  gPrivate = folder.empty() ? std::nullopt : std::optional<fs::path>(std::move(folder));
}

void DataFolders::OverridePackagedDataFolder(fs::path folder) {
  std::lock_guard lock(gMutex);
  gPackaged = folder.empty() ? std::nullopt : std::optional<fs::path>(std::move(folder));
}

std::optional<fs::path> DataFolders::Resolve(const fs::path& folder, std::string_view relative) {
  const fs::path rel(relative);
  // An absolute name must go here, because operator/ would drop the folder and return the name
  // alone.
  if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  // Compares whole parts: "a..b" passes, while "a/../b" is refused even though it would stay
  // inside the folder.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  return folder / rel;
}

std::optional<std::vector<uint8_t>> DataFolders::ReadFile(const fs::path& file, size_t maxBytes) {
  // Non-blocking: a FIFO at the name would hold open() until a writer came.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Asked of what was opened, so that a link to a device or a folder is refused too.
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode)) {
    LogWarning("files: '{}' is not a regular file; not read", file.string());
    return std::nullopt;
  }
  const auto tooLarge = [&] {
    LogWarning("files: '{}' is larger than {} bytes; not read", file.string(), maxBytes);
    return std::nullopt;
  };
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  // One read of the whole file: byte by byte, the 30 MB theme archive cost a third of the start.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t have = 0;
  const auto readSome = [fd](void* into, size_t size) {
    ssize_t got;
    // A signal can interrupt a read before any byte arrives; that is no error, so the read is
    // repeated.
    do got = ::read(fd, into, size);
    while (got < 0 && errno == EINTR);
    return got;
  };
  // One read may return less than asked, so it continues from have. An early end means the file
  // shrank, and the resize below cuts off the unfilled tail.
  while (have < bytes.size()) {
    const ssize_t got = readSome(bytes.data() + have, bytes.size() - have);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  bytes.resize(have);
  // A file that grew since fstat, or one that tells no size, is read on up to the bound.
  uint8_t chunk[1 << 14];
  for (;;) {
    const ssize_t got = readSome(chunk, sizeof chunk);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    // Tested before the chunk is added: with a bound of 10, 8 bytes held and 3 more read make 11,
    // and the whole read is refused.
    if (bytes.size() + static_cast<size_t>(got) > maxBytes) return tooLarge();
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

std::optional<fs::path> DataFolders::MoveAside(const fs::path& file) {
  std::error_code ec;
  // Asks about the name itself, not a link's target, so a dangling link is moved too. With nothing
  // there, it returns none without a warning.
  if (fs::symlink_status(file, ec).type() == fs::file_type::not_found) return std::nullopt;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".bad-" + stamp;
  for (int n = 0; n < 1000; ++n) {
    const fs::path target = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    // rename would replace a file already at the target, so taken names are skipped: first the
    // bare stamp, then -1 up to -999.
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
    if (::rename(file.c_str(), target.c_str()) != 0) break;
    return target;
  }
  LogWarning("files: cannot move '{}' aside", file.string());
  return std::nullopt;
}

bool DataFolders::WriteFile(const fs::path& file, const void* data, size_t size) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  fs::path temp = file;
  // Beside the target, so that the rename stays within one file system; the process id keeps two
  // running programs off each other's temporary file.
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
      LogError("files: cannot write '{}'", file.string());
      return false;
    }
    // fsync comes before the rename, so the name does not point to new contents before they have
    // reached the disk.
    const bool ok = (size == 0 || std::fwrite(data, 1, size, out) == size) && std::fflush(out) == 0 &&
                    ::fsync(::fileno(out)) == 0;
    // fclose stands first in the test so that the stream is closed even when the write failed; its
    // own error counts as a failed write.
    if (std::fclose(out) != 0 || !ok) {
      fs::remove(temp, ec);
      LogError("files: write of '{}' failed", file.string());
      return false;
    }
  }
  // Replaces an existing file in one step: a reader sees the old contents or the new. On failure
  // the old file stays.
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
  // False both when nothing was there and when removal failed. A link is removed itself, not its
  // target.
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
