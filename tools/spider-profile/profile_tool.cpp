/*
 * Reads, checks and writes encrypted save files for the command line. A file's text is obtained
 * with the cipher and then converted to its record type, only to prove that it fits; the converted
 * value is thrown away. Check tries the main file before the backup for both records, Dump prints
 * a text that passed, and Encrypt goes the other way, from plain JSON to a sealed file.
 */
#include "profile_tool.h"

#include <ostream>

#include "core/json_input.h"
#include "deals/daily_challenge.h"
#include "profile/atomic_file.h"
#include "profile/file_paths.h"
#include "profile/json_service.h"
#include "profile/local_persistent_service.h"
#include "profile/profile_data.h"

namespace spider::tool {

namespace {
// The record of a file, or none with the reason, without changing anything on disk.
template <typename T>
bool Loads(const std::filesystem::path& file, const EncryptionUtil& crypto, std::string* reason) {
  // The reasons set here are worded as predicates, because CheckStore puts them after "the file"
  // or "the backup" to form a sentence.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    *reason = "is missing";
    return false;
  }
  auto text = ReadRecordText(file, &crypto, reason);
  if (!text) return false;
  try {
    JsonService::ToObject<T>(*text);
    return true;
  } catch (const std::exception& e) {
    *reason = std::string("is not a readable record (") + e.what() + ")";
    return false;
  }
}

// Whether the text reads as the record the file's name says, or as either record for a name
// of its own; the reason when it does not.
bool ReadsAsRecord(const std::filesystem::path& file, const std::string& text, std::string* reason) {
  // The file name alone decides, not its folder, so a save file copied elsewhere under its usual
  // name is still held to its own record type.
  const std::string name = file.filename().string();
  const bool daily = name == FilePaths::kDailyChallenge || name == FilePaths::kDailyChallengeBackup;
  const bool profile = name == FilePaths::kProfile || name == FilePaths::kProfileBackup;
  try {
    if (daily) {
      JsonService::ToObject<DataChallengeYear>(text);
    } else if (profile) {
      JsonService::ToObject<ProfileData>(text);
    } else {
      // A file with another name, such as copy.bin, may hold either record. The first failure is
      // dropped, so when both fail the reason is the one from DataChallengeYear.
      try {
        JsonService::ToObject<ProfileData>(text);
      } catch (const std::exception&) {
        JsonService::ToObject<DataChallengeYear>(text);
      }
    }
    return true;
  } catch (const std::exception& e) {
    *reason = e.what();
    return false;
  }
}

template <typename T>
bool CheckStore(const char* name, const std::filesystem::path& main, const std::filesystem::path& backup,
                const EncryptionUtil& crypto, std::ostream& out) {
  std::string mainWhy, backupWhy;
  if (Loads<T>(main, crypto, &mainWhy)) {
    out << name << ": loads from the file " << main.string() << "\n";
    return true;
  }
  if (Loads<T>(backup, crypto, &backupWhy)) {
    out << name << ": loads from the backup " << backup.string() << " (the file " << mainWhy << ")\n";
    return true;
  }
  std::error_code ec;
  const bool missing = !std::filesystem::exists(main, ec);
  out << name << ": " << (missing ? "no file yet, a fresh record would be made" : "does not load") << " (the file "
      << mainWhy << ", the backup " << backupWhy << ")\n";
  // An absent main file passes, as on a first start; one that exists but does not load fails.
  return missing;
}
}  // namespace

std::filesystem::path SaveFileOf(const std::filesystem::path& dataFolder, const std::string& which) {
  const FilePaths paths(dataFolder);
  if (which == "profile") return paths.Profile;
  if (which == "daily") return paths.DailyChallenge;
  // Anything else is taken as a path as it stands, relative to the working folder and not to the
  // data folder. A file really called profile needs ./profile.
  return which;
}

int Dump(const std::filesystem::path& file, const EncryptionUtil& crypto, bool pretty, std::ostream& out,
         std::ostream& err) {
  std::string reason;
  auto text = ReadRecordText(file, &crypto, &reason);
  if (!text) {
    err << file.string() << " " << reason << "\n";
    return 1;
  }
  // Checked before anything is printed, so a dump that fails here leaves out empty.
  if (!ReadsAsRecord(file, *text, &reason)) {
    err << file.string() << " decrypts but is not a readable record (" << reason << ")\n";
    return 1;
  }
  if (!pretty) {
    out << *text << "\n";
    return 0;
  }
  // Through the outside reader as well, so printing (which recurses) never meets deep nesting.
  const auto json = ParseJsonInput<Json>(*text, &reason);
  if (!json) {
    err << file.string() << " decrypts but is not a readable record (" << reason << ")\n";
    return 1;
  }
  // With the replace handler a bad UTF-8 byte prints as U+FFFD instead of making dump throw.
  out << json->dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

int Check(const std::filesystem::path& dataFolder, const EncryptionUtil& crypto, std::ostream& out) {
  const FilePaths paths(dataFolder);
  // Both results are stored first; with the calls inside the &&, a failing profile would keep the
  // daily line from being printed.
  const bool profile = CheckStore<ProfileData>("profile", paths.Profile, paths.Profile_backup, crypto, out);
  const bool daily =
      CheckStore<DataChallengeYear>("daily", paths.DailyChallenge, paths.DailyChallenge_backup, crypto, out);
  return profile && daily ? 0 : 1;
}

int Encrypt(const std::filesystem::path& input, const std::filesystem::path& output, const EncryptionUtil& crypto,
            std::ostream& err) {
  std::string error;
  auto text = ReadWholeFile(input, &error);
  if (!text) {
    err << error << "\n";
    return 2;
  }
  const auto json = ParseJsonInput<Json>(*text, &error);
  // A text may parse and still be refused: [1] is no object, and then there is no parser reason to
  // add. Only an object is required here, not a profile or calendar.
  if (!json || !json->is_object()) {
    err << input.string() << " is not a JSON object" << (error.empty() ? "" : " (" + error + ")") << "\n";
    return 2;
  }
  // Written compact, as the game writes it.
  if (!WriteFileAtomic(output, crypto.Seal(json->dump(-1, ' ', false, Json::error_handler_t::replace)), &error)) {
    err << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace spider::tool
