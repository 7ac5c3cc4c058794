/*
 * Loads a JSON object into a map at construction, answers reads from that map and writes the whole
 * map back after a change. Both setters share one path that updates the map before saving, so
 * later reads see the new value even when the save fails. Values keep their type, and reading a
 * key as the other type gives the fallback.
 */
#include "engine/prefs/file_preferences.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "engine/prefs/atomic_file.h"
#include "engine/prefs/xdg_folders.h"

namespace spider {

FilePreferences::FilePreferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

std::filesystem::path FilePreferences::DefaultPath() { return XdgConfigFolder() / kFileName; }

int32_t FilePreferences::GetInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* value = std::get_if<int32_t>(&it->second);
  return value ? *value : fallback;
}

std::string FilePreferences::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : fallback;
}

void FilePreferences::SetInt(const std::string& key, int32_t value) { Store(key, value); }

void FilePreferences::SetString(const std::string& key, const std::string& value) { Store(key, value); }

void FilePreferences::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) Write();
}

void FilePreferences::Store(const std::string& key, Value value) {
  // The comparison covers the type as well as the value: replacing the integer 5 with the text "5"
  // counts as a change and is saved.
  auto it = values_.find(key);
  // Saves write some keys every time; an unchanged value needs no disk write.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  Write();
}

void FilePreferences::Load() {
  std::error_code ec;
  // A missing file is a normal first start and logs nothing. The error_code form does not throw,
  // so a failed check also ends here.
  if (!std::filesystem::exists(file_, ec)) return;
  std::string error;
  auto text = ReadWholeFile(file_, &error);
  nlohmann::json json;
  // With exceptions off, bad syntax gives a discarded value, while a failed read leaves json null.
  // Both take the branch below, as does valid JSON that is an array.
  if (text) json = nlohmann::json::parse(*text, nullptr, false);
  if (!text || json.is_discarded() || !json.is_object()) {
    if (error.empty()) error = "not a JSON object";
    auto aside = MoveFileAside(file_);
    LogError("Preferences " + file_.string() + " unreadable (" + error + "), starting empty" +
             (aside ? "; kept as " + aside->string() : ""));
    return;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_number_integer()) {
      const auto number = value.get<int64_t>();
      // 3000000000 fits int64_t but exceeds 2147483647, so it falls through to the warning, as 1.5
      // or true does.
      if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
        values_[key] = static_cast<int32_t>(number);
        continue;
      }
    } else if (value.is_string()) {
      values_[key] = value.get<std::string>();
      continue;
    }
    LogWarning("Preferences: ignored the value of " + key);
  }
}

void FilePreferences::Write() {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_)
    std::visit([&](const auto& v) { json[key] = v; }, value);
  // A text that is not valid UTF-8 is written with replacement characters, not refused.
  const std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  lastError_.clear();
  if (!WriteFileAtomic(file_, text, &lastError_)) LogError("Preferences not saved: " + lastError_);
}

}  // namespace spider
