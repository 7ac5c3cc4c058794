#include "profile/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace spider {

namespace {

namespace fs = std::filesystem;

// Takes err as a value because the unlink calls made before some reports can change errno.
// Returning false lets a caller report and leave in one statement.
bool Fail(std::string* error, const std::string& what, const fs::path& path, int err) {
  if (error) *error = what + " " + path.string() + ": " + std::strerror(err);
  return false;
}

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over, so the destructor no longer closes it; WriteSyncedFile uses this to
  // check the result of close itself.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

fs::path ParentOf(const fs::path& path) {
  fs::path parent = path.parent_path();
  // A bare name such as "save.json" has an empty parent, which could not be opened or created, so
  // it becomes the current folder.
  return parent.empty() ? fs::path(".") : parent;
}

// A rename is only durable once the folder holding the entry is synced too.
void SyncFolder(const fs::path& folder) {
  // Best effort: a failure here is not reported, since the rename has already taken effect.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // create_directories answers false for a folder that already exists, so the error code decides
  // and not the return value.
  if (ec) {
    if (error) *error = "cannot create folder " + folder.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool WriteSyncedFile(const fs::path& path, std::string_view content, std::string* error) {
  // O_TRUNC lets a temporary file left by a crash be reused. The owner-only mode applies when the
  // file is created, and a rename carries it to the target name.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return Fail(error, "cannot create", path, errno);
  const char* data = content.data();
  size_t left = content.size();
  // write may take fewer bytes than asked: with 10000 left and 4096 taken, the next round starts
  // 4096 further on with 5904 left. An interrupted call is simply repeated.
  while (left > 0) {
    const ssize_t written = ::write(fd.get(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(error, "cannot write", path, errno);
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // Must come before any rename, or a crash could leave the final name on a file whose data had
  // not reached the disk.
  if (::fsync(fd.get()) != 0) return Fail(error, "cannot sync", path, errno);
  // Some write errors show up first at close, so its result counts too.
  if (::close(fd.release()) != 0) return Fail(error, "cannot close", path, errno);
  return true;
}

// Appends to the name, so "save.json" gives "save.json.tmp" in the same folder and thus on the
// same file system, which rename needs.
fs::path TempPathOf(const fs::path& path) {
  fs::path temp = path;
  temp += ".tmp";
  return temp;
}

// Writes the temporary file and renames it over the target; the temporary file never stays.
bool ReplaceWith(const fs::path& path, std::string_view content, std::string* error) {
  const fs::path temp = TempPathOf(path);
  if (!WriteSyncedFile(temp, content, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved before unlink can overwrite it.
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot rename over", path, err);
  }
  SyncFolder(ParentOf(path));
  return true;
}

// The backup gets the current content as a second name of the same file when it can (no
// copy, and the rename that follows leaves that file untouched), else as a copy.
bool KeepBackup(const fs::path& path, const fs::path& backupPath, std::string* error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    return Fail(error, "cannot look at", path, errno);
  }
  struct stat backupInfo {};
  if (::lstat(backupPath.c_str(), &backupInfo) == 0 && S_ISDIR(backupInfo.st_mode) && !MoveFileAside(backupPath, error))
    return false;
  const fs::path linkTemp = TempPathOf(backupPath);
  ::unlink(linkTemp.c_str());
  if (::link(path.c_str(), linkTemp.c_str()) == 0) {
    if (::rename(linkTemp.c_str(), backupPath.c_str()) == 0) return true;
    const int err = errno;
    ::unlink(linkTemp.c_str());
    return Fail(error, "cannot rename over", backupPath, err);
  }
  auto current = ReadWholeFile(path, error);
  if (!current) return false;
  return ReplaceWith(backupPath, *current, error);
}

// Local time to the second, such as "20240131-235959"; two calls in one second give the same text,
// which is why FreeAsideName adds a number.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// A name beside path that no file has yet.
std::optional<fs::path> FreeAsideName(const fs::path& path, std::string* error) {
  const std::string base = path.string() + ".bad-" + TimeStamp();
  // The first try has no number, the later ones end in "-1" up to "-999".
  for (int n = 0; n < 1000; ++n) {
    const fs::path target = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    std::error_code ec;
    if (!fs::exists(target, ec)) return target;
  }
  if (error) *error = "no free name to keep " + path.string() + " aside";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string* error, size_t maxBytes) {
  // Non-blocking: a FIFO at the name would hold open() until a writer came. Reads of a
  // regular file do not care about the flag.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    Fail(error, "cannot open", path, errno);
    return std::nullopt;
  }
  // Asked of what was opened, not of the name: a link to /dev/zero or a folder is refused here.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    Fail(error, "cannot look at", path, errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    if (error) *error = path.string() + " is not a regular file";
    return std::nullopt;
  }
  const auto tooLarge = [&] {
    if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  };
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  std::string text;
  text.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    // One byte past the bound is enough to know that a file grown since fstat is too large.
    const size_t room = maxBytes - text.size();
    const size_t want = room < sizeof buffer ? room + 1 : sizeof buffer;
    const ssize_t got = ::read(fd.get(), buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(error, "cannot read", path, errno);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > maxBytes) return tooLarge();
  }
  return text;
}

bool WriteFileAtomic(const fs::path& path, std::string_view content, std::string* error) {
  if (!EnsureFolder(ParentOf(path), error)) return false;
  return ReplaceWith(path, content, error);
}

bool WriteFileAtomicKeepingBackup(const fs::path& path, const fs::path& backupPath, std::string_view content,
                                  std::string* error) {
  if (!EnsureFolder(ParentOf(path), error) || !EnsureFolder(ParentOf(backupPath), error)) return false;
  // The new content is safely on disk before the old one is touched.
  const fs::path temp = TempPathOf(path);
  if (!WriteSyncedFile(temp, content, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  // If the backup cannot be made, the replacement is given up and path keeps its old content.
  if (!KeepBackup(path, backupPath, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot rename over", path, err);
  }
  SyncFolder(ParentOf(path));
  // Both renames need their folder synced, but a shared folder needs it once.
  if (ParentOf(backupPath) != ParentOf(path)) SyncFolder(ParentOf(backupPath));
  return true;
}

bool ReplaceKeepingAside(const fs::path& path, std::string_view content, fs::path* aside, std::string* error) {
  aside->clear();
  if (!EnsureFolder(ParentOf(path), error)) return false;
  const fs::path temp = TempPathOf(path);
  if (!WriteSyncedFile(temp, content, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    auto target = FreeAsideName(path, error);
    if (!target) {
      ::unlink(temp.c_str());
      return false;
    }
    std::string why;
    bool kept = !S_ISDIR(info.st_mode) && ::link(path.c_str(), target->c_str()) == 0;
    if (!kept && S_ISREG(info.st_mode)) {
      // No hard links here: a copy does as well, only slower.
      auto damaged = ReadWholeFile(path, &why);
      kept = damaged && WriteSyncedFile(*target, *damaged, &why);
      if (!kept) ::unlink(target->c_str());
    }
    // What can be neither linked nor copied (a folder, a file too large to copy) is renamed
    // aside: the name stands empty for a moment, which reads as a missing file.
    if (!kept && ::rename(path.c_str(), target->c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      return Fail(error, "cannot move aside", path, err);
    }
    *aside = *target;
    SyncFolder(ParentOf(path));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot rename over", path, err);
  }
  SyncFolder(ParentOf(path));
  return true;
}

// Unlike ReplaceKeepingAside this leaves no file at path. A missing file makes the rename fail and
// gives none.
std::optional<fs::path> MoveFileAside(const fs::path& path, std::string* error) {
  auto target = FreeAsideName(path, error);
  if (!target) return std::nullopt;
  if (::rename(path.c_str(), target->c_str()) != 0) {
    Fail(error, "cannot move aside", path, errno);
    return std::nullopt;
  }
  SyncFolder(ParentOf(path));
  return target;
}

}  // namespace spider
