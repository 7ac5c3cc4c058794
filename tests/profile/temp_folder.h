#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace spider::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  // Under base instead, e.g. a RAM disk where syncs cost nothing.
  explicit TempFolder(const std::filesystem::path& base);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path path_;
};

// A RAM disk when the machine has one, else the temp folder: for tests that write files many
// times and end processes, not the machine, so syncs need not reach a disk.
std::filesystem::path FastFolderBase();

std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

}  // namespace spider::test
