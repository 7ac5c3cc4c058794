#pragma once

#include <filesystem>

namespace spider {

// The save files in the private data folder. They have no extension.
struct FilePaths {
  static constexpr const char* kProfile = "6a8b70260943995546151312250259";
  static constexpr const char* kProfileBackup = "6a8z28016095399464514231226014_rm";
  static constexpr const char* kDailyChallenge = "6a8b70260943995546151312250259_648962";
  // A name of its own: a backup at the main file's path would be no backup.
  static constexpr const char* kDailyChallengeBackup = "6a8z28016095399464514231226014_648962_rm";

  explicit FilePaths(const std::filesystem::path& folder)
      : Profile(folder / kProfile),
        Profile_backup(folder / kProfileBackup),
        DailyChallenge(folder / kDailyChallenge),
        DailyChallenge_backup(folder / kDailyChallengeBackup) {}

  std::filesystem::path Profile;
  std::filesystem::path Profile_backup;
  std::filesystem::path DailyChallenge;
  std::filesystem::path DailyChallenge_backup;
};

}  // namespace spider
