/*
 * Owns the profile and calendar stores, loads both on construction and sends each store's save
 * result through Track, which reports a run of failures once. Init tells a new player by a
 * preference flag and sets it.
 */
#include "profile/profile_service.h"

namespace spider {

// Both stores keep the address of crypto_, and the saver's callback captures this, so the object
// must stay where it was built.
ProfileService::ProfileService(const std::filesystem::path& dataFolder, IPreferences& preferences,
                               EncryptionUtil crypto)
    : preferences_(preferences),
      crypto_(std::move(crypto)),
      paths_(dataFolder),
      profile_(paths_.Profile, true, paths_.Profile_backup, &crypto_),
      daily_(paths_.DailyChallenge, true, paths_.DailyChallenge_backup, &crypto_) {
  saver_.ForceSave = [this] { ForceSave(); };
  profile_.Load();
  daily_.Load();
}

bool ProfileService::Init() {
  profile_.Get();
  daily_.Get();
  if (preferences_.GetInt(kFirstInitKey, 0) != 0) return false;
  preferences_.SetInt(kFirstInitKey, 1);
  return true;
}

bool ProfileService::ForceSave() {
  const bool profileSaved = ForceSaveProfile();
  // The calendar is saved first in the expression, so a failed profile save does not skip it.
  return ForceSaveDailyChallenge() && profileSaved;
}

bool ProfileService::ForceSaveProfile() {
  saver_.CancelCurrentDelaySaveIfAny();
  return Track(profile_.Save(), profileFailing_, profile_.LastError());
}

bool ProfileService::ForceSaveDailyChallenge() {
  saver_.CancelCurrentDelaySaveIfAny();
  return Track(daily_.Save(), dailyFailing_, daily_.LastError());
}

bool ProfileService::Track(bool saved, bool& failing, const std::string& error) {
  if (saved) {
    failing = false;
    return true;
  }
  // A folder that refuses one file usually refuses both: one report for the two.
  const bool firstFailure = !IsSaveFailing();
  failing = true;
  if (firstFailure && onSaveFailed) onSaveFailed(error);
  return false;
}

void ProfileService::CreateDataChallenge(const LocalDateTime& today) { DailyCalendar(daily_.Get(), today).Create(); }

}  // namespace spider
