// The tool itself: writes every file with its index, and fails cleanly where it cannot.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Runs the built tool through the shell with its output silenced and judges it by exit code and by
// the files it leaves; a shell that does not exit normally gives -1, which matches neither code
// expected below.
int RunTool(const fs::path& out) {
  const std::string cmd =
      std::string("\"") + SPIDER_SOUND_BINARY + "\" --out \"" + out.string() + "\" >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SoundTool, WritesEveryFileAndItsIndex) {
  const fs::path out = fs::path(SPIDER_SOUND_SCRATCH) / "run";
  // Files left by an earlier run would otherwise satisfy the checks below.
  fs::remove_all(out);
  ASSERT_EQ(RunTool(out), 0);
  std::ifstream in(out / "index.json");
  const auto index = nlohmann::json::parse(in);
  ASSERT_EQ(index["sounds"].size(), 17u);
  for (const auto& s : index["sounds"]) {
    EXPECT_TRUE(fs::exists(out / s["file"].get<std::string>())) << s["name"];
    EXPECT_EQ(s["loop"].get<bool>(), s["name"] == "bgm_ingame") << s["name"];
  }
}

TEST(SoundTool, ReportsAnUnwritableFolder) {
  const fs::path blocker = fs::path(SPIDER_SOUND_SCRATCH) / "blocker";
  fs::create_directories(blocker.parent_path());
  fs::remove_all(blocker);
  // With a regular file as parent, creating "sounds" fails whatever rights the user has.
  std::ofstream(blocker) << "a file where the folder should be";
  EXPECT_EQ(RunTool(blocker / "sounds"), 1);
}
