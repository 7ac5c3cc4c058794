// A child opens a store as the game does, saves in a loop, and now and then damages the main
// file and opens the store again, so that the start recovers from the backup. It is killed
// with SIGKILL at random moments; after every kill the next start must come up with the last
// record fully saved (or the one being saved), whole. Both the profile save file and the
// preferences file are tried.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "golden_crypto.h"
#include "core/instant_ports.h"
#include "profile/file_preferences.h"
#include "profile/profile_service.h"
#include "temp_folder.h"

namespace spider {
namespace {

int gRounds = 200;

// The body of record k, so that a mix of two records shows.
std::string BodyOf(int32_t k) { return std::string(40000 + k % 7 * 3000, static_cast<char>('a' + k % 26)); }

// Each message is the lowest record a start may come up with from then on.
void Report(int fd, int32_t floor) {
  if (write(fd, &floor, sizeof floor) != sizeof floor) _exit(4);
}

void Damage(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0 || write(fd, "damaged", 7) != 7) _exit(5);
  ::close(fd);
}

// One kind of store under the kills.
struct Subject {
  // Three saves from a start, then the main file is damaged; never returns.
  std::function<void(const std::filesystem::path& folder, int reportFd)> saveAndDamageForever;
  // The next start: the record number it comes up with, whose body must match.
  std::function<int32_t(const std::filesystem::path& folder, std::string* problem)> start;
};

pid_t StartChild(const Subject& subject, const std::filesystem::path& folder, int* readFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    subject.saveAndDamageForever(folder, fds[1]);
    _exit(6);
  }
  close(fds[1]);
  *readFd = fds[0];
  return child;
}

// Microseconds a child takes for two rounds of saves and a recovery, so that the kills land
// all over them on a slow build as on a fast one.
int KillWindowMicroseconds(const Subject& subject, const std::filesystem::path& folder) {
  int fd = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = StartChild(subject, folder, &fd);
  if (child < 0) return 20000;
  int32_t k = 0;
  for (int messages = 0; messages < 8 && read(fd, &k, sizeof k) == sizeof k; ++messages) {
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(fd);
  return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void KillAtRandomMoments(const Subject& subject) {
  // A kill ends the process, not the machine: a RAM disk tests the same orders of writes.
  test::TempFolder folder(test::FastFolderBase());
  std::mt19937 random(12345);
  const int window = KillWindowMicroseconds(subject, folder.Path());
  std::error_code ec;
  for (const auto& name : folder.Files()) std::filesystem::remove(folder / name, ec);
  int32_t floor = 0;
  for (int round = 0; round < gRounds; ++round) {
    int fd = -1;
    const pid_t child = StartChild(subject, folder.Path(), &fd);
    ASSERT_GE(child, 0);
    // The child first gets to report a random number of messages (up to one past a damage
    // and the start that recovers from it), then the kill lands at a random moment within
    // about the next two. Waiting on its reports rather than on the clock alone means the
    // saves go on and recoveries happen however slow or loaded the machine is.
    const int reports = std::uniform_int_distribution<int>(0, 5)(random);
    int32_t highest = floor;
    for (int32_t k = 0, n = 0; n < reports && read(fd, &k, sizeof k) == sizeof k; ++n) floor = k, highest = std::max(highest, k);
    usleep(std::uniform_int_distribution<int>(0, window / 4)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself in round " << round;
    for (int32_t k = 0; read(fd, &k, sizeof k) == sizeof k;) floor = k, highest = std::max(highest, k);
    close(fd);

    std::string problem;
    const int32_t record = subject.start(folder.Path(), &problem);
    ASSERT_TRUE(problem.empty()) << "round " << round << ": " << problem;
    ASSERT_GE(record, floor) << "round " << round << " lost a saved record";
    ASSERT_LE(record, highest + 1) << "round " << round;
    floor = record;
  }
  EXPECT_GT(floor, gRounds / 4) << "too few saves finished to mean anything";
  size_t recoveries = 0;
  for (const auto& name : folder.Files()) recoveries += name.find(".bad-") != std::string::npos;
  EXPECT_GT(recoveries, 0u) << "no start had to recover";
}

TEST(CrashTest, KillsDuringProfileSavesAndRecoveriesNeverLoseTheLastSavedRecord) {
  Subject profile;
  profile.saveAndDamageForever = [](const std::filesystem::path& folder, int reportFd) {
    MemoryPreferences prefs;
    const FilePaths paths(folder);
    for (;;) {
      {
        ProfileService service(folder, prefs, test::GoldenCrypto());
        ProfileData& record = service.Profile();
        for (int save = 0; save < 3; ++save) {
          const int32_t k = record.TotalTrophy + 1;
          record.TotalTrophy = k;
          record.GamestateJson = BodyOf(k);
          if (!service.ForceSaveProfile()) _exit(3);
          Report(reportFd, k);
        }
      }
      std::string why;
      auto backup = ReadRecordText(paths.Profile_backup, &test::GoldenCrypto(), &why);
      if (!backup) continue;
      Report(reportFd, JsonService::ToObject<ProfileData>(*backup).TotalTrophy);
      Damage(paths.Profile);
    }
  };
  profile.start = [](const std::filesystem::path& folder, std::string* problem) {
    MemoryPreferences prefs;
    ProfileService service(folder, prefs, test::GoldenCrypto());
    const ProfileData& record = service.Profile();
    if (record.TotalTrophy > 0 && record.GamestateJson != BodyOf(record.TotalTrophy))
      *problem = "a mixed record";
    if (record.TotalTrophy > 0 && service.ProfileStore().Source() == LoadSource::Fresh)
      *problem = "a fresh record: " + service.ProfileStore().LoadReport();
    return record.TotalTrophy;
  };
  KillAtRandomMoments(profile);
}

// "k:<body of k>" in the preferences.
int32_t RecordOf(const std::string& text, std::string* problem) {
  const auto colon = text.find(':');
  if (text.empty()) return 0;
  const int32_t k = std::atoi(text.substr(0, colon).c_str());
  if (colon == std::string::npos || text.substr(colon + 1) != BodyOf(k)) *problem = "a mixed record";
  return k;
}

TEST(CrashTest, KillsDuringPreferenceWritesAndRecoveriesNeverLoseTheLastValue) {
  Subject preferences;
  preferences.saveAndDamageForever = [](const std::filesystem::path& folder, int reportFd) {
    const auto file = folder / FilePreferences::kFileName;
    for (;;) {
      std::string backupFile;
      {
        FilePreferences prefs(file);
        for (int save = 0; save < 3; ++save) {
          std::string problem;
          const int32_t k = RecordOf(prefs.GetString("Record", ""), &problem) + 1;
          prefs.SetString("Record", std::to_string(k) + ":" + BodyOf(k));
          if (!prefs.LastWriteError().empty()) _exit(3);
          Report(reportFd, k);
        }
        backupFile = prefs.BackupPath();
      }
      const auto json = nlohmann::json::parse(test::ReadText(backupFile), nullptr, false);
      if (json.is_discarded() || !json.contains("values")) continue;
      std::string problem;
      Report(reportFd, RecordOf(json["values"].value("Record", ""), &problem));
      Damage(file);
    }
  };
  preferences.start = [](const std::filesystem::path& folder, std::string* problem) {
    return RecordOf(FilePreferences(folder / FilePreferences::kFileName).GetString("Record", ""), problem);
  };
  KillAtRandomMoments(preferences);
}

}  // namespace
}  // namespace spider

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) spider::gRounds = std::atoi(argv[i] + 9);
  return RUN_ALL_TESTS();
}
