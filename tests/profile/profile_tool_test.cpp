/*
 * Runs the built profile tool as a separate process and judges it by its exit code and printed
 * text. Each test prepares a data folder, passes it with --data-dir and calls RunTool, which hands
 * over the golden pass phrase through the environment. The cases cover a round trip from JSON to
 * save file and back, damaged files with and without a backup, and input that must be refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "profile/encryption_util.h"
#include "profile/file_paths.h"
#include "support/odd_entries.h"
#include "temp_folder.h"

namespace spider {
namespace {

using test::TempFolder;
using test::WriteText;

// The code is -1 when the tool could not be started or the shell did not end by a normal exit.
struct Result {
  int code;
  std::string out;
};

// Runs the tool with the golden files' pass phrase; stdout and stderr together.
Result RunTool(const std::string& args) {
  // The variable is set for this one command and does not leak into the test process. The
  // arguments go through a shell, so callers put their own quotes around paths.
  const std::string command = std::string("SPIDER_SAVE_PASSPHRASE='") + SPIDER_GOLDEN_PASSPHRASE + "' '" +
                              SPIDER_PROFILE_TOOL + "' " + args + " 2>&1";
  Result result{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), got);
  // The output is read to its end first, so the tool can't stall on a full pipe. pclose returns a
  // wait status, from which the exit code must be extracted.
  const int status = ::pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(ProfileToolTest, EncryptDumpAndCheck) {
  TempFolder folder;
  const std::string dir = "--data-dir '" + folder.Path().string() + "' ";
  // The input is indented and has just two fields. The dump comes back compact with the same two,
  // so encrypt neither keeps the layout nor fills in defaults.
  WriteText(folder / "in.json", "{\n  \"TotalTrophy\": 4,\n  \"Level\": 2\n}\n");
  ASSERT_EQ(RunTool(dir + "encrypt '" + (folder / "in.json").string() + "' profile").code, 0);
  const Result dump = RunTool(dir + "dump profile");
  EXPECT_EQ(dump.code, 0);
  EXPECT_EQ(dump.out, "{\"TotalTrophy\":4,\"Level\":2}\n");

  Result check = RunTool(dir + "check");
  // A missing calendar counts as a normal state, so check still exits with 0.
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_NE(check.out.find("profile: loads from the file"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("daily: no file yet"), std::string::npos) << check.out;

  // A damaged file with a good backup, and a damaged calendar without one.
  std::filesystem::rename(folder / FilePaths::kProfile, folder / FilePaths::kProfileBackup);
  WriteText(folder / FilePaths::kProfile, "damaged");
  // The folder now holds in.json, the profile, its backup and the calendar. A copy kept aside or a
  // repaired file would change that count of four.
  WriteText(folder / FilePaths::kDailyChallenge, "");
  check = RunTool(dir + "check");
  EXPECT_EQ(check.code, 1) << check.out;
  EXPECT_NE(check.out.find("profile: loads from the backup"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("daily: does not load (the file is empty"), std::string::npos) << check.out;
  // Checking changes nothing.
  EXPECT_EQ(folder.Files().size(), 4u);

  EXPECT_EQ(RunTool(dir + "dump daily").code, 1);

  // Text that decrypts but is no record: not JSON, the wrong record, nested past any record.
  const EncryptionUtil crypto(SPIDER_GOLDEN_PASSPHRASE);
  // The brackets balance, so depth is the reason to refuse it. A parser that recursed without a
  // limit could run out of stack and end with a code other than 1.
  const std::string nested = "{\"Unknown\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const std::string& text : {std::string("hello"), std::string("{\"Year\":\"x\"}"), nested}) {
    WriteText(folder / FilePaths::kDailyChallenge, crypto.Seal(text));
    // Both output forms are tried, since neither may print text that is not a valid calendar
    // record.
    for (const char* pretty : {"", " --pretty"}) {
      const Result refused = RunTool(dir + "dump daily" + pretty);
      EXPECT_EQ(refused.code, 1) << text.substr(0, 20) << pretty << ": " << refused.out.substr(0, 200);
    }
  }
  // Bad input to encrypt gives 2, distinct from the 1 that check and dump give for a bad save
  // file.
  for (const std::string& bad : {std::string("[1,2]"), "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}"}) {
    WriteText(folder / "bad.json", bad);
    EXPECT_EQ(RunTool(dir + "encrypt '" + (folder / "bad.json").string() + "' profile").code, 2);
  }
}

TEST(ProfileToolTest, CheckAndDumpRefuseWhatIsNoSaveFileWithoutReadingIt) {
  for (const auto& entry : test::OddEntries()) {
    TempFolder folder;
    const std::string dir = "--data-dir '" + folder.Path().string() + "' ";
    // There is no backup beside the odd entry, so check has nothing to fall back on. If the tool
    // tried to read an endless or blocking entry, RunTool would wait with it.
    entry.make(folder / FilePaths::kProfile);
    const Result check = RunTool(dir + "check");
    EXPECT_EQ(check.code, 1) << entry.name << ": " << check.out;
    EXPECT_NE(check.out.find("profile: does not load"), std::string::npos) << entry.name << ": " << check.out;
    EXPECT_EQ(RunTool(dir + "dump profile").code, 1) << entry.name;
  }
}

}  // namespace
}  // namespace spider
