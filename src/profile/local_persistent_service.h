#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/log.h"
#include "profile/atomic_file.h"
#include "profile/encryption_util.h"
#include "profile/json_service.h"

namespace spider {

template <typename T>
class ILocalPersistentService {
 public:
  virtual ~ILocalPersistentService() = default;
  virtual void Load() = 0;
  virtual bool Save() = 0;
  virtual T& Get() = 0;
};

// Where the record in memory came from.
enum class LoadSource { None, Main, Backup, Fresh };
const char* LoadSourceName(LoadSource source);

// The record text a save file holds: opened (tag checked) and decrypted when crypto is
// given, and valid UTF-8; none with the reason when it holds no record. untagged, when
// given, tells whether an encrypted file was written before the integrity tag.
std::optional<std::string> DecodeRecordText(std::string fileText, const EncryptionUtil* crypto, std::string* reason,
                                            bool* untagged = nullptr);
std::optional<std::string> ReadRecordText(const std::filesystem::path& path, const EncryptionUtil* crypto,
                                          std::string* reason, bool* untagged = nullptr);

// One record kept in one file. Saves replace the file atomically and keep the copy they
// replace at the backup path. A file that holds no readable record is moved aside (never
// deleted) and the backup is loaded instead, or a fresh record when that fails too.
template <typename T>
class LocalPersistentService : public ILocalPersistentService<T> {
 public:
  // crypto is required when useEncrypt.
  LocalPersistentService(std::filesystem::path fullPath, bool useEncrypt, std::filesystem::path pathBackup,
                         const EncryptionUtil* crypto)
      : fullPath(std::move(fullPath)), pathBackup(std::move(pathBackup)), useEncrypt(useEncrypt), crypto_(crypto) {
    if (useEncrypt && !crypto_) throw std::invalid_argument("an encrypted store needs its key");
  }

  void Load() override {
    if (obj) return;
    std::error_code ec;
    if (!std::filesystem::exists(fullPath, ec)) {
      // A kill during a recovery, or a lost main file: the backup is the player's record.
      if (HasBackup() && std::filesystem::exists(pathBackup, ec))
        LoadBackupOrRenew("is missing");
      else
        Renew();
      return;
    }
    std::string reason;
    bool untagged = false;
    if (auto record = ReadRecord(fullPath, &reason, &untagged)) {
      obj = std::move(record);
      source_ = LoadSource::Main;
      // A file from before the tag cannot tell a changed byte: it is trusted this once and
      // sealed at once, so that from the next load on a changed file gives way to the backup.
      if (untagged) WriteSealed();
      return;
    }

    LoadBackupOrRenew(reason);
  }

  // Writes the record; false (logged, the reason in LastError) when the write failed, and
  // the file then still holds its previous content.
  bool Save() override {
    if (!obj) return false;
    std::string plain = JsonService::ToJson(*obj, false);
    // The file already holds this record: writing it again would only cost a disk write.
    if (plain == lastWritten_) return true;
    const std::string text = useEncrypt ? crypto_->Seal(plain) : plain;
    lastError_.clear();
    // While the main file is damaged it must not become the backup: the backup may be the
    // only good copy.
    std::filesystem::path aside;
    const bool saved = mainDamaged_          ? ReplaceKeepingAside(fullPath, text, &aside, &lastError_)
                       : HasBackup() ? WriteFileAtomicKeepingBackup(fullPath, pathBackup, text, &lastError_)
                                     : WriteFileAtomic(fullPath, text, &lastError_);
    if (!saved) {
      LogError("Save of " + fullPath.string() + " failed: " + lastError_);
      lastWritten_.clear();
      return false;
    }
    if (!aside.empty()) keptAside_ = aside;
    mainDamaged_ = false;
    lastWritten_ = std::move(plain);
    return true;
  }

  T& Get() override {
    if (!obj) throw std::logic_error("no record loaded from " + fullPath.string());
    return *obj;
  }

  void Renew() {
    obj = T{};
    if (OnInitDefaultValue) OnInitDefaultValue(*obj);
    source_ = LoadSource::Fresh;
    Save();
  }

  // Recovery from a main file that is missing or holds no record: the backup, else a fresh
  // record. The backup is never touched here, and a damaged main file is only replaced once
  // its replacement is on disk, so a kill at any moment leaves the record to recover again.
  void LoadBackupOrRenew(const std::string& why) {
    std::string backupWhy = "no backup";
    std::error_code ec;
    std::optional<T> backup;
    const bool backupExists = HasBackup() && std::filesystem::exists(pathBackup, ec);
    if (backupExists) backup = ReadRecord(pathBackup, &backupWhy);
    mainDamaged_ = std::filesystem::exists(fullPath, ec);
    if (backup) {
      obj = std::move(backup);
      source_ = LoadSource::Backup;
      const bool restored = Save();
      const std::string kept = keptAside_.empty() ? "" : "; the bad file is kept as " + keptAside_.string();
      report_ = fullPath.string() + " " + why + ": loaded the backup" + kept +
                (restored ? "" : "; the file is not yet restored (" + lastError_ + ")");
      LogError(report_);
      return;
    }
    // Nothing good is left to lose: both bad files go aside, for a look later.
    std::string kept;
    if (mainDamaged_) {
      if (auto aside = MoveFileAside(fullPath)) kept = "; the bad file is kept as " + aside->string();
      mainDamaged_ = false;
    }
    if (backupExists) MoveFileAside(pathBackup);
    report_ = fullPath.string() + " " + why + ", backup: " + backupWhy + ": started a fresh record" + kept;
    LogError(report_);
    Renew();
  }

  LoadSource Source() const { return source_; }
  // What the recovery did; empty when the main file loaded or was missing.
  const std::string& LoadReport() const { return report_; }
  const std::string& LastError() const { return lastError_; }

  std::optional<T> obj;
  std::filesystem::path fullPath;
  std::filesystem::path pathBackup;
  bool useEncrypt;
  std::function<void(T&)> OnInitDefaultValue;

 private:
  bool HasBackup() const { return !pathBackup.empty() && pathBackup != fullPath; }

  // The loaded record over the main file, with its tag; the backup stays the copy before it.
  void WriteSealed() {
    std::string plain = JsonService::ToJson(*obj, false);
    std::string error;
    if (!WriteFileAtomic(fullPath, crypto_->Seal(plain), &error)) {
      LogWarning("Could not seal " + fullPath.string() + ": " + error);
      return;
    }
    lastWritten_ = std::move(plain);
  }

  std::optional<T> ReadRecord(const std::filesystem::path& path, std::string* reason, bool* untagged = nullptr) const {
    auto text = ReadRecordText(path, useEncrypt ? crypto_ : nullptr, reason, untagged);
    if (!text) return std::nullopt;
    try {
      return JsonService::ToObject<T>(*text);
    } catch (const std::exception& e) {
      *reason = std::string("is not a readable record (") + e.what() + ")";
      return std::nullopt;
    }
  }

  const EncryptionUtil* crypto_;
  LoadSource source_ = LoadSource::None;
  std::string report_;
  std::string lastError_;
  std::string lastWritten_;  // the plain text the file holds since our last write
  bool mainDamaged_ = false;  // the main file holds no record; the backup is not to be rotated
  std::filesystem::path keptAside_;
};

}  // namespace spider
