#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/ports.h"
#include "deals/daily_challenge.h"
#include "profile/delay_saver.h"
#include "profile/encryption_util.h"
#include "profile/file_paths.h"
#include "profile/local_persistent_service.h"
#include "profile/profile_data.h"

namespace spider {

// The two encrypted save files (profile, daily calendar) and the delayed save. Loading
// always ends with a record in each store.
class ProfileService {
 public:
  static constexpr const char* kFirstInitKey = "KEY_FIRST_INIT";

  ProfileService(const std::filesystem::path& dataFolder, IPreferences& preferences, EncryptionUtil crypto);
  ProfileService(const ProfileService&) = delete;
  ProfileService& operator=(const ProfileService&) = delete;

  // Whether this is a new player; marks the player known from now on.
  bool Init();

  ProfileData& Profile() { return profile_.Get(); }
  DataChallengeYear& DailyChallengeYear() { return daily_.Get(); }

  bool ForceSave();
  bool ForceSaveProfile();
  bool ForceSaveDailyChallenge();
  // A fresh calendar of today's year (not saved here).
  void CreateDataChallenge(const LocalDateTime& today);

  // Raised with the reason when a save fails while every store was saving fine: once per
  // run of failures, not at every retry. A store's next good save ends its run. The stores
  // keep their last good files either way.
  std::function<void(const std::string& why)> onSaveFailed;
  bool IsSaveFailing() const { return profileFailing_ || dailyFailing_; }

  DelaySaver& Saver() { return saver_; }
  LocalPersistentService<ProfileData>& ProfileStore() { return profile_; }
  LocalPersistentService<DataChallengeYear>& DailyStore() { return daily_; }
  const FilePaths& Paths() const { return paths_; }

 private:
  bool Track(bool saved, bool& failing, const std::string& error);

  IPreferences& preferences_;
  EncryptionUtil crypto_;
  FilePaths paths_;
  DelaySaver saver_;
  LocalPersistentService<ProfileData> profile_;
  LocalPersistentService<DataChallengeYear> daily_;
  bool profileFailing_ = false;
  bool dailyFailing_ = false;
};

}  // namespace spider
