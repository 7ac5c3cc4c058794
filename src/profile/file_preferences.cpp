/*
 * Keeps integers and texts in a map in memory and mirrors that map to one JSON file with a
 * checksum. Construction fills the map from the main file or, failing that, from the backup.
 * Afterwards the getters read only the map, while a set or delete that changes it rewrites the
 * whole file at once. Text and ReadValues are the two halves of the file format and share Compact
 * and Sha256Hex, so they have to change together.
 */
#include "profile/file_preferences.h"

#include <openssl/evp.h>

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "core/json_input.h"
#include "profile/atomic_file.h"
#include "profile/xdg_folders.h"

namespace spider {

// Constructing a store can change the disk: Load may rewrite the main file from the backup or move
// unreadable files aside.
FilePreferences::FilePreferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

std::filesystem::path FilePreferences::DefaultPath() { return XdgConfigFolder() / kFileName; }

// A key that holds a text gives the fallback, with no conversion: after SetString("a", "5"),
// GetInt("a", 1) returns 1 although HasKey("a") is true.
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

// Variants compare their type first, so replacing the number 5 with the text "5" counts as a
// change and is written.
void FilePreferences::Store(const std::string& key, Value value) {
  auto it = values_.find(key);
  // Saves write some keys every time; an unchanged value needs no disk write.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  Write();
}

std::filesystem::path FilePreferences::BackupPath() const {
  std::filesystem::path backup = file_;
  backup += kBackupSuffix;
  return backup;
}

namespace {
constexpr const char* kSumKey = "sha256";
constexpr const char* kValuesKey = "values";

// The sum covers this form, not the indented text on disk, so ReadValues can rebuild it from the
// parsed values. Changing any argument here would make the sums in existing files fail.
std::string Compact(const nlohmann::json& json) { return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // High half of the byte first: 0x3f gives "3f". The digits are lower case, and ReadValues
  // compares the sum as an exact string.
  for (unsigned int i = 0; i < length; ++i) hex += kHex[digest[i] >> 4], hex += kHex[digest[i] & 15];
  return hex;
}
}  // namespace

std::optional<std::map<std::string, FilePreferences::Value>> FilePreferences::ReadValues(
    const std::filesystem::path& file, std::string* why) const {
  auto text = ReadWholeFile(file, why);
  if (!text) return std::nullopt;
  auto json = ParseJsonInput(*text, why);
  if (!json || !json->is_object()) {
    // A failed parse was already handed why; only text that parsed to something else, such as [1],
    // gets its reason here.
    if (json) *why = "not a JSON object";
    return std::nullopt;
  }
  // Either member names the checked form: a damaged byte can hide only one of them.
  if (json->contains(kSumKey) || json->contains(kValuesKey)) {
    const auto sum = json->find(kSumKey);
    const auto values = json->find(kValuesKey);
    // The order matters: both members must be found before they are dereferenced, and the sum must
    // be a string before get reads it.
    if (sum == json->end() || values == json->end() || !sum->is_string() || !values->is_object() ||
        sum->get<std::string>() != Sha256Hex(Compact(*values))) {
      *why = "fails its check sum";
      return std::nullopt;
    }
    // From here the inner object stands for the whole document, so the loop below reads the
    // checked and the plain form alike.
    json = *values;
  }
  // Only whole numbers that fit and texts were ever written: anything else is damage.
  std::map<std::string, Value> read;
  for (const auto& [key, value] : json->items()) {
    if (auto number = JsonInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) {
      read[key] = static_cast<int32_t>(*number);
    } else if (value.is_string()) {
      read[key] = value.get<std::string>();
    } else {
      *why = "has a value of another kind at " + key;
      return std::nullopt;
    }
  }
  return read;
}

void FilePreferences::Load() {
  std::error_code ec;
  const auto backup = BackupPath();
  const bool mainExists = std::filesystem::exists(file_, ec);
  // This reason stands in the log when there is no main file; ReadValues replaces it when there is
  // a damaged one.
  std::string why = "is missing";
  if (mainExists) {
    if (auto values = ReadValues(file_, &why)) {
      values_ = std::move(*values);
      return;
    }
  }
  if (!std::filesystem::exists(backup, ec)) {
    if (!mainExists) return;  // a first start
    auto aside = MoveFileAside(file_);
    LogError("Preferences " + file_.string() + " unreadable (" + why + "), no backup, starting empty" +
             (aside ? "; kept as " + aside->string() : ""));
    return;
  }
  // The backup may be the only good copy: it is never touched here.
  std::string backupWhy;
  if (auto values = ReadValues(backup, &backupWhy)) {
    values_ = std::move(*values);
    // A damaged main file makes the Write below take the route that leaves the backup alone;
    // rotating would put the damaged file in place of the good copy. A missing main file leaves
    // the flag false.
    mainDamaged_ = mainExists;
    LogError("Preferences " + file_.string() + " " + why + ": loaded the backup");
    Write();
    return;
  }
  if (mainExists) MoveFileAside(file_);
  MoveFileAside(backup);
  LogError("Preferences " + file_.string() + " " + why + ", the backup " + backupWhy +
           ": starting empty; both kept aside");
}

std::string FilePreferences::Text() const {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : values_)
    std::visit([&](const auto& v) { values[key] = v; }, value);
  // A text that is not valid UTF-8 is written with replacement characters, not refused; the
  // sum is taken over the text as written.
  nlohmann::json file = nlohmann::json::object();
  // Taken before the next line moves values away; in the other order the sum would cover an
  // emptied object.
  file[kSumKey] = Sha256Hex(Compact(values));
  file[kValuesKey] = std::move(values);
  return file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void FilePreferences::Write() {
  const std::string text = Text();
  lastError_.clear();
  std::filesystem::path aside;
  const bool written = mainDamaged_ ? ReplaceKeepingAside(file_, text, &aside, &lastError_)
                                    : WriteFileAtomicKeepingBackup(file_, BackupPath(), text, &lastError_);
  if (!written) {
    LogError("Preferences not saved: " + lastError_);
    return;
  }
  // Cleared only after a successful write, so if the repair fails the next Write still keeps the
  // damaged file out of the backup.
  mainDamaged_ = false;
}

}  // namespace spider
