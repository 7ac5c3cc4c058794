#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "core/ports.h"

namespace spider {

// The preferences store of the platform: integers and texts by key, kept as one JSON file
// that is rewritten (atomically) on every change, the copy it replaces kept as the backup.
// The file is {"sha256": <hex SHA-256 of the compact "values">, "values": {...}}, so that a
// damaged byte is noticed; a file of plain values (written before the check) still loads.
// A damaged file gives way to the backup, as the save files do; with no good copy the store
// starts empty. A failed write keeps the value in memory and is logged.
class FilePreferences : public IPreferences {
 public:
  static constexpr const char* kFileName = "preferences.json";
  static constexpr const char* kBackupSuffix = ".backup";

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
  std::filesystem::path BackupPath() const;
  // Why the last write failed; empty when it succeeded.
  const std::string& LastWriteError() const { return lastError_; }

 private:
  using Value = std::variant<int32_t, std::string>;
  void Load();
  // The values a file holds, or none with the reason when it is damaged.
  std::optional<std::map<std::string, Value>> ReadValues(const std::filesystem::path& file, std::string* why) const;
  std::string Text() const;
  void Store(const std::string& key, Value value);
  void Write();

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  std::string lastError_;
  bool mainDamaged_ = false;  // the file holds no values; the backup is not to be rotated
};

}  // namespace spider
