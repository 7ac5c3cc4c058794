// A child saves the profile in a loop and is killed with SIGKILL at random moments; after
// every kill the profile file must hold a whole record: the last one saved, or the one
// being saved when the kill came.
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

int gRounds = 300;
const EncryptionUtil kCrypto(SPIDER_GOLDEN_PASSPHRASE);

// The body of record k, so that a mix of two records shows.
std::string BodyOf(int32_t k) { return std::string(40000 + k % 7 * 3000, static_cast<char>('a' + k % 26)); }

[[noreturn]] void SaveForever(const std::filesystem::path& folder, int reportFd) {
  MemoryPreferences prefs;
  ProfileService service(folder, prefs, kCrypto);
  ProfileData& profile = service.Profile();
  for (;;) {
    const int32_t k = profile.TotalTrophy + 1;
    profile.TotalTrophy = k;
    profile.GamestateJson = BodyOf(k);
    if (!service.ForceSaveProfile()) _exit(3);
    if (write(reportFd, &k, sizeof k) != sizeof k) _exit(4);
  }
}

// Microseconds a child takes to start and finish a few saves, so that the kills land
// during saves on a slow build as on a fast one.
int KillWindowMicroseconds(const std::filesystem::path& folder) {
  int fds[2];
  if (pipe(fds) != 0) return 12000;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    SaveForever(folder, fds[1]);
  }
  close(fds[1]);
  int32_t k = 0;
  for (int saves = 0; saves < 2 && read(fds[0], &k, sizeof k) == sizeof k; ++saves) {
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(fds[0]);
  return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

TEST(ProfileCrashTest, KilledSavesLeaveTheOldOrTheNewRecord) {
  test::TempFolder folder;
  std::mt19937 random(12345);
  const int window = KillWindowMicroseconds(folder.Path());
  std::error_code ec;
  for (const auto& name : folder.Files()) std::filesystem::remove(folder / name, ec);
  int32_t lastDone = 0;
  for (int round = 0; round < gRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(folder.Path(), fds[1]);
    }
    close(fds[1]);
    usleep(std::uniform_int_distribution<int>(0, window)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself in round " << round;
    int32_t k = 0;
    while (read(fds[0], &k, sizeof k) == sizeof k) lastDone = std::max(lastDone, k);
    close(fds[0]);

    std::string why;
    const auto path = folder / FilePaths::kProfile;
    if (!std::filesystem::exists(path)) {
      ASSERT_EQ(lastDone, 0) << "the profile vanished in round " << round;
      continue;  // killed before the first save
    }
    auto text = ReadRecordText(path, &kCrypto, &why);
    ASSERT_TRUE(text) << "round " << round << ": the profile " << why;
    const auto record = JsonService::ToObject<ProfileData>(*text);
    ASSERT_GE(record.TotalTrophy, lastDone) << "round " << round << " lost a finished save";
    ASSERT_LE(record.TotalTrophy, lastDone + 1) << "round " << round;
    if (record.TotalTrophy > 0) {
      ASSERT_EQ(record.GamestateJson, BodyOf(record.TotalTrophy)) << "round " << round;
    }
    lastDone = record.TotalTrophy;
    for (const auto& name : folder.Files())
      ASSERT_EQ(name.find(".bad-"), std::string::npos) << "round " << round << " needed a recovery: " << name;
  }
  EXPECT_GT(lastDone, gRounds / 4) << "too few saves finished to mean anything";
}

}  // namespace
}  // namespace spider

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) spider::gRounds = std::atoi(argv[i] + 9);
  return RUN_ALL_TESTS();
}
