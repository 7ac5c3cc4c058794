#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "core/ports.h"

namespace spider {

// The preferences store of the platform: integers and texts by key, kept as one JSON file
// that is rewritten (atomically) on every change. A file that cannot be read is moved
// aside and the store starts empty; a failed write keeps the value in memory and is logged.
class FilePreferences : public IPreferences {
 public:
  static constexpr const char* kFileName = "preferences.json";

  explicit FilePreferences(std::filesystem::path file);
  // The store of the installed game, in the XDG config folder.
  static std::filesystem::path DefaultPath();

  bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
  int32_t GetInt(const std::string& key, int32_t fallback) const override;
  void SetInt(const std::string& key, int32_t value) override;
  std::string GetString(const std::string& key, const std::string& fallback) const override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;

  const std::filesystem::path& Path() const { return file_; }
  // Why the last write failed; empty when it succeeded.
  const std::string& LastWriteError() const { return lastError_; }

 private:
  using Value = std::variant<int32_t, std::string>;
  void Load();
  void Store(const std::string& key, Value value);
  void Write();

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  std::string lastError_;
};

}  // namespace spider
