// A child starts the game's profile store, saves in a loop, and now and then damages the
// main file and starts again, so that the next start recovers from the backup. It is killed
// with SIGKILL at random moments; after every kill the next start must come up with the
// last record fully saved (or the one being saved), whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

#include "core/instant_ports.h"
#include "profile/profile_service.h"
#include "temp_folder.h"

namespace spider {
namespace {

int gRounds = 200;
const EncryptionUtil kCrypto(SPIDER_GOLDEN_PASSPHRASE);

// The body of record k, so that a mix of two records shows.
std::string BodyOf(int32_t k) { return std::string(40000 + k % 7 * 3000, static_cast<char>('a' + k % 26)); }

// Each message is the lowest record a start may come up with from then on.
void Report(int fd, int32_t floor) {
  if (write(fd, &floor, sizeof floor) != sizeof floor) _exit(4);
}

[[noreturn]] void SaveAndRecoverForever(const std::filesystem::path& folder, int reportFd) {
  MemoryPreferences prefs;
  const FilePaths paths(folder);
  for (;;) {
    {
      ProfileService service(folder, prefs, kCrypto);
      ProfileData& profile = service.Profile();
      for (int save = 0; save < 3; ++save) {
        const int32_t k = profile.TotalTrophy + 1;
        profile.TotalTrophy = k;
        profile.GamestateJson = BodyOf(k);
        if (!service.ForceSaveProfile()) _exit(3);
        Report(reportFd, k);
      }
    }
    // The disk damages the main file; what is left to recover is the backup's record.
    std::string why;
    auto backup = ReadRecordText(paths.Profile_backup, &kCrypto, &why);
    if (!backup) continue;
    Report(reportFd, JsonService::ToObject<ProfileData>(*backup).TotalTrophy);
    const int fd = ::open(paths.Profile.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || write(fd, "damaged", 7) != 7) _exit(5);
    ::close(fd);
  }
}

pid_t StartChild(const std::filesystem::path& folder, int* readFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    SaveAndRecoverForever(folder, fds[1]);
  }
  close(fds[1]);
  *readFd = fds[0];
  return child;
}

// Microseconds a child takes for two rounds of saves and a recovery, so that the kills land
// all over them on a slow build as on a fast one.
int KillWindowMicroseconds(const std::filesystem::path& folder) {
  int fd = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = StartChild(folder, &fd);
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

// A kill ends the process, not the machine: the files are as the kernel has them, so a RAM
// disk, where syncs cost nothing, tests the same orders of writes many times faster.
std::filesystem::path FastFolder() {
  std::error_code ec;
  return std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
}

TEST(ProfileCrashTest, KillsDuringSavesAndRecoveriesNeverLoseTheLastSavedRecord) {
  test::TempFolder folder(FastFolder());
  std::mt19937 random(12345);
  const int window = KillWindowMicroseconds(folder.Path());
  std::error_code ec;
  for (const auto& name : folder.Files()) std::filesystem::remove(folder / name, ec);
  int32_t floor = 0;
  int recoveries = 0;
  for (int round = 0; round < gRounds; ++round) {
    int fd = -1;
    const pid_t child = StartChild(folder.Path(), &fd);
    ASSERT_GE(child, 0);
    usleep(std::uniform_int_distribution<int>(0, window)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself in round " << round;
    int32_t highest = floor;
    for (int32_t k = 0; read(fd, &k, sizeof k) == sizeof k;) floor = k, highest = std::max(highest, k);
    close(fd);

    // The next start, as the game makes it.
    MemoryPreferences prefs;
    ProfileService service(folder.Path(), prefs, kCrypto);
    const ProfileData& record = service.Profile();
    recoveries += service.ProfileStore().Source() == LoadSource::Backup;
    ASSERT_GE(record.TotalTrophy, floor) << "round " << round << " lost a saved record ("
                                         << LoadSourceName(service.ProfileStore().Source()) << ": "
                                         << service.ProfileStore().LoadReport() << ")";
    ASSERT_LE(record.TotalTrophy, highest + 1) << "round " << round;
    if (record.TotalTrophy > 0) {
      ASSERT_EQ(record.GamestateJson, BodyOf(record.TotalTrophy)) << "round " << round;
    }
    floor = record.TotalTrophy;
  }
  EXPECT_GT(floor, gRounds / 4) << "too few saves finished to mean anything";
  EXPECT_GT(recoveries, 0) << "no kill landed where a start had to recover";
}

}  // namespace
}  // namespace spider

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) spider::gRounds = std::atoi(argv[i] + 9);
  return RUN_ALL_TESTS();
}
