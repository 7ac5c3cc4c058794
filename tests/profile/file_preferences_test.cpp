/*
 * Checks the preferences store and the atomic file writer on real files in a temporary folder.
 * Values are set through one store and read through a second one on the same path, so the answers
 * come from disk. Damaged files are written directly to see whether the store falls back to its
 * backup or starts empty, and the last test covers the replacement of a file with its backup kept.
 */
#include "profile/file_preferences.h"

#include <gtest/gtest.h>

#include "profile/atomic_file.h"
#include "temp_folder.h"

namespace spider {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

TEST(FilePreferencesTest, ValuesSurviveAReopen) {
  TempFolder folder;
  // The config folder does not exist yet, so the first write has to create it.
  const auto file = folder / "config" / "preferences.json";
  {
    FilePreferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("Sound"));
    EXPECT_EQ(prefs.GetInt("Sound", 7), 7);
    prefs.SetInt("Sound", 1);
    // The lowest value that fits, to catch a range check or conversion that is off by one at the
    // edge.
    prefs.SetInt("Low", INT32_MIN);
    prefs.SetString("Name", "Xin chào \"player\"\n");
    prefs.SetString("Gone", "x");
    prefs.DeleteKey("Gone");
  }
  FilePreferences again(file);
  EXPECT_EQ(again.GetInt("Sound", 0), 1);
  EXPECT_EQ(again.GetInt("Low", 0), INT32_MIN);
  EXPECT_EQ(again.GetString("Name", ""), "Xin chào \"player\"\n");
  EXPECT_FALSE(again.HasKey("Gone"));
  // A key read as the wrong kind answers the fallback instead of a converted value.
  EXPECT_EQ(again.GetInt("Name", -1), -1);
  EXPECT_EQ(again.GetString("Sound", "none"), "none");
}

TEST(FilePreferencesTest, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
  // Broken JSON, an array, an empty file and a bare string: the array and the string parse, but
  // are refused because the top level must be an object. There is no backup here to fall back on.
  for (const std::string text : {"{not json", "[1, 2]", "", "\"text\""}) {
    TempFolder folder;
    const auto file = folder / "preferences.json";
    WriteText(file, text);
    FilePreferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("Sound")) << text;
    const auto names = folder.Files();
    ASSERT_EQ(names.size(), 1u) << text;
    // Finding the name at position 0 makes this a prefix test, as the rest of the name is left
    // open.
    EXPECT_EQ(names[0].rfind("preferences.json.bad-", 0), 0u) << names[0];
    EXPECT_EQ(ReadText(folder.Path() / names[0]), text);
    prefs.SetInt("Sound", 0);
    EXPECT_EQ(FilePreferences(file).GetInt("Sound", 5), 0);
  }
}

TEST(FilePreferencesTest, ValueOfAnotherKindMakesTheFileDamaged) {
  // The store writes only whole numbers that fit and texts; anything else means damage.
  for (const char* value : {"1.5", "[1]", "99999999999", "true", "{}"}) {
    TempFolder folder;
    const auto file = folder / "preferences.json";
    auto backup = file;
    backup += FilePreferences::kBackupSuffix;
    WriteText(file, std::string(R"({"a": 2, "e": "ok", "b": )") + value + "}");
    WriteText(backup, R"({"a": 1})");
    FilePreferences prefs(file);
    EXPECT_EQ(prefs.GetInt("a", 0), 1) << value;
    EXPECT_FALSE(prefs.HasKey("e")) << value;
  }
}

TEST(FilePreferencesTest, FailedWriteKeepsValueInMemoryAndReportsIt) {
  TempFolder folder;
  // A file where the folder should be makes every write fail.
  WriteText(folder / "blocked", "");
  FilePreferences prefs(folder / "blocked" / "preferences.json");
  prefs.SetInt("Sound", 3);
  EXPECT_EQ(prefs.GetInt("Sound", 0), 3);
  EXPECT_FALSE(prefs.LastWriteError().empty());
}

TEST(AtomicFileTest, ReplacementLeavesNoTemporaryAndKeepsTheBackup) {
  TempFolder folder;
  const auto file = folder / "save.dat";
  const auto backup = folder / "save.bak";
  // With no earlier file there is nothing to keep, so no backup appears until the second write.
  // After the third, the backup has moved on from "one" to "two".
  ASSERT_TRUE(WriteFileAtomicKeepingBackup(file, backup, "one"));
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"save.dat"});
  ASSERT_TRUE(WriteFileAtomicKeepingBackup(file, backup, "two"));
  ASSERT_TRUE(WriteFileAtomicKeepingBackup(file, backup, "three"));
  EXPECT_EQ(ReadText(file), "three");
  EXPECT_EQ(ReadText(backup), "two");
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"save.bak", "save.dat"}));
}

}  // namespace
}  // namespace spider
