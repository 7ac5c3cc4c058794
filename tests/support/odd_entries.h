#pragma once

// What a player's folder can hold at a file's name besides a file of ours: a link to a
// device that never ends, a file far too large (sparse, so it costs no disk), a folder, a
// FIFO nobody writes. Each reader must refuse them at once, without waiting or reading them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace spider::test {

// A sparse file of that many bytes.
inline void MakeSparseFile(const std::filesystem::path& path, uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (fd >= 0) ::close(fd);
  if (!made) throw std::runtime_error("cannot make a sparse file at " + path.string());
}

struct OddEntry {
  const char* name;
  const char* fileName;  // for a test that puts them all side by side
  void (*make)(const std::filesystem::path&);
};

inline const std::vector<OddEntry>& OddEntries() {
  static const std::vector<OddEntry> entries = {
      {"a link to /dev/zero", "zero-link", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a 4 GiB file", "huge", [](const std::filesystem::path& p) { MakeSparseFile(p, uint64_t{4} << 30); }},
      {"a folder", "folder", [](const std::filesystem::path& p) {
         // Not empty, so that nothing can take it away with a plain rmdir either.
         std::filesystem::create_directory(p);
         std::ofstream(p / "inside") << "x";
       }},
      {"a FIFO", "fifo", [](const std::filesystem::path& p) {
         if (::mkfifo(p.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO at " + p.string());
       }},
  };
  return entries;
}

// The names in a folder that start with name + ".bad-".
inline size_t CountKeptAside(const std::filesystem::path& folder, const std::string& name) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.path().filename().string().rfind(name + ".bad-", 0) == 0;
  return count;
}

}  // namespace spider::test
