#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/background_jobs.h"
#include "engine/data_folders.h"
#include "engine/device.h"
#include "engine/number_format.h"
#include "engine/sprite_sheet.h"
#include "scratch_folder.h"
#include "support/odd_entries.h"

namespace spider::engine {
namespace {

TEST(NumberFormat, GroupsThousandsAndFormatsDurations) {
  // The smallest 64-bit value has no positive counterpart, so formatting it by simply negating
  // would overflow.
  const std::pair<int64_t, const char*> grouped[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"}, {100000, "100,000"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [v, s] : grouped) EXPECT_EQ(FormatGrouped(v), s);
  EXPECT_EQ(FormatGrouped(1234.5), "1,235");
  // Rounds to zero and must not keep the minus sign.
  EXPECT_EQ(FormatGrouped(-0.4), "0");
  EXPECT_EQ(FormatGrouped(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(FormatMinutesSeconds(0), "00:00");
  EXPECT_EQ(FormatMinutesSeconds(65), "01:05");
  // Minutes are not carried into hours: 6005 s is 100 minutes and 5 seconds. Negative times show
  // as zero.
  EXPECT_EQ(FormatMinutesSeconds(6005), "100:05");
  EXPECT_EQ(FormatMinutesSeconds(-3), "00:00");
}

TEST(DataFolders, ReadFileTakesOnlyRegularFilesUpToItsBound) {
  const auto dir = std::filesystem::temp_directory_path() / ("spider-engine-odd-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(DataFolders::WriteFile(dir / "four", "abcd"));
  EXPECT_EQ(DataFolders::ReadFile(dir / "four", 4)->size(), 4u);
  EXPECT_FALSE(DataFolders::ReadFile(dir / "four", 3));
  spider::test::MakeSparseFile(dir / "over", DataFolders::kMaxFileBytes + 1);
  EXPECT_FALSE(DataFolders::ReadFile(dir / "over"));
  for (const auto& entry : spider::test::OddEntries()) {
    entry.make(dir / entry.fileName);
    EXPECT_FALSE(DataFolders::ReadFile(dir / entry.fileName)) << entry.name;
  }
  // What does not read goes aside, so that the name can be written again.
  const auto aside = DataFolders::MoveAside(dir / "folder");
  ASSERT_TRUE(aside);
  EXPECT_TRUE(std::filesystem::is_directory(*aside));
  EXPECT_TRUE(DataFolders::WriteFile(dir / "folder", "x"));
  EXPECT_FALSE(DataFolders::MoveAside(dir / "nothing here"));
  std::filesystem::remove_all(dir);
}

TEST(DataFolders, ResolveRefusesEscapesAndFilesRoundTrip) {
  const test::ScratchFolder scratch("spider-engine-test");
  const std::filesystem::path dir = scratch.Path();
  for (const char* bad : {"../x", "a/../../x", "/etc/passwd", ""}) EXPECT_FALSE(DataFolders::Resolve(dir, bad)) << bad;
  auto file = DataFolders::Resolve(dir, "sub/save.bin");
  ASSERT_TRUE(file);
  EXPECT_FALSE(DataFolders::Exists(*file));
  EXPECT_FALSE(DataFolders::ReadFile(*file));
  ASSERT_TRUE(DataFolders::WriteFile(*file, "abc"));
  EXPECT_EQ(*DataFolders::ReadFile(*file), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_TRUE(DataFolders::LastWriteTime(*file).has_value());
  EXPECT_TRUE(DataFolders::Delete(*file));
  EXPECT_FALSE(DataFolders::LastWriteTime(*file).has_value());

  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
  setenv("HOME", "/home/player", 1);
  unsetenv("SPIDER_DATA_DIR");
  EXPECT_EQ(DataFolders::PrivateDataFolder(), "/home/player/.local/share/spider");
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(DataFolders::PrivateDataFolder(), "/data/xdg/spider");
  setenv("HOME", oldHome.c_str(), 1);
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// The game finds its data from where its program lies: an install under a prefix moved
// anywhere, a folder beside it, or the build tree the program was built in.
TEST(DataFolders, PackagedDataIsFoundFromTheProgramsPlace) {
  const test::ScratchFolder scratch("spider-packaged");
  const std::filesystem::path root = scratch.Path();
  const auto make = [&](const char* folder) { std::filesystem::create_directories(root / folder); };
  make("prefix/bin");
  make("prefix/share/spider");
  make("portable/data");
  make("build/data");
  make("build/tests/app");
  make("build/src/app");
  make("build/src/share");
  ASSERT_TRUE(DataFolders::WriteFile(root / "build" / "CMakeCache.txt", "x"));
  make("bare/bin");
  make("cacheless/data");
  make("cacheless/src/app");
  struct Case {
    const char* program;
    const char* found;
  };
  for (const Case& c : {Case{"prefix/bin", "prefix/share/spider"}, Case{"portable", "portable/data"},
                        Case{"build/tests/app", "build/data"}, Case{"build/src/app", "build/data"},
                        Case{"build", "build/data"}, Case{"bare/bin", "bare/share/spider"},
                        Case{"cacheless/src/app", "cacheless/src/share/spider"}}) {
    EXPECT_EQ(DataFolders::PackagedDataFolderOf(root / c.program), root / c.found) << c.program;
  }
}

TEST(Device, IdentifierIsAStableKeyedHashNotTheMachineId) {
  const std::string a = Device::IdentifierFrom("0123456789abcdef0123456789abcdef");
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a, Device::IdentifierFrom("0123456789abcdef0123456789abcdef"));
  EXPECT_NE(a, Device::IdentifierFrom("0123456789abcdef0123456789abcdee"));
  EXPECT_EQ(a.find("0123456789abcdef"), std::string::npos);
  // Without a machine id the key is kept in the folder given: one of this test's own.
  const test::ScratchFolder dir("spider-device");
  EXPECT_EQ(Device::UniqueIdentifier(dir.Path()), Device::UniqueIdentifier(dir.Path()));
  const LocalDateTime now = Device::Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
}

TEST(Device, OpenUrlRefusesAnythingButWebAddresses) {
  // The option-like text could be taken as a switch by a launcher program, and the address with a
  // space is refused although it has a web scheme.
  for (const char* url : {"file:///etc/passwd", "--help", "javascript:alert(1)", "https://x y", "mailto:a@b"})
    EXPECT_FALSE(Device::OpenUrl(url)) << url;
}

TEST(SpriteSheet, NamedFramesFromATableAndAGrid) {
  // Sprite sheets only need a texture's size for their checks.
  auto texture = std::make_shared<Texture>(nullptr, 256, 128, std::weak_ptr<void>{});
  SpriteSheet sheet(texture);
  // Comment lines, comments after a frame and empty lines are skipped.
  EXPECT_TRUE(sheet.ParseFrames("# name x y w h\nace 0 0 64 64\nking 64 0 64 64  # trailing\n\n"));
  EXPECT_EQ(sheet.FrameCount(), 2u);
  EXPECT_EQ(sheet.Frame("king").rect.x, 64);
  EXPECT_TRUE(sheet.Frame("queen").Empty());
  EXPECT_FALSE(sheet.ParseFrames("bad 0 0 64"));
  // The frame would reach x 264 and y 164 on a texture of 256 by 128.
  EXPECT_FALSE(sheet.ParseFrames("out 200 100 64 64"));
  EXPECT_FALSE(sheet.ParseFrames("ok 0 0 1 1\nneg -1 0 5 5"));
  EXPECT_FALSE(sheet.Has("ok"));  // a bad table adds nothing
  // Four columns and two rows give cells of 64 by 64, so cell5 lies in the second row, at y 64.
  EXPECT_EQ(sheet.SliceGrid(4, 2, "cell"), 8);
  EXPECT_EQ(sheet.Frame("cell5").rect.y, 64);
}

}  // namespace
}  // namespace spider::engine

// Results come back only through the post function; stopping waits for the job under way and
// drops the ones not started, so nothing is posted once Stop returns.
TEST(BackgroundJobs, ResultsArePostedAndStopWaitsForTheRunningJobAndDropsTheRest) {
  std::mutex mutex;
  std::vector<int> posted;
  std::atomic<bool> release{false}, started{false};
  auto jobs = std::make_unique<spider::engine::BackgroundJobs>(
      [&](std::function<void()> fn) {
        std::lock_guard lock(mutex);
        fn();
      },
      1);
  auto job = [&](int n, bool hold) {
    return [&, n, hold] {
      started = true;
      while (hold && !release) std::this_thread::yield();
      return std::function<void()>([&, n] { posted.push_back(n); });
    };
  };
  jobs->Run(job(1, false));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(240);  // a hang guard only
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (!posted.empty()) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the first job never came back";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  started = false;
  jobs->Run(job(2, true));
  while (!started) std::this_thread::yield();
  jobs->Run(job(3, false));  // queued behind the held one
  std::thread stopper([&] { jobs->Stop(); });
  // The held job is let go only once Stop has begun, however the threads are scheduled: a
  // probe job is dropped (or cleared from the queue, never run: the one worker is held) only
  // by a stopping Stop, and its capture goes with it.
  auto probe = std::make_shared<int>(0);
  jobs->Run([probe] { return std::function<void()>(); });
  while (probe.use_count() > 1) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ADD_FAILURE() << "Stop never began";
      break;
    }
    std::this_thread::yield();
  }
  release = true;
  stopper.join();
  jobs->Run(job(4, false));  // after Stop: dropped
  jobs.reset();
  std::lock_guard lock(mutex);
  EXPECT_EQ(posted, (std::vector<int>{1, 2}));
}
