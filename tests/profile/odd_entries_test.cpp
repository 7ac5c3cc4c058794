// A link to /dev/zero, a huge file, a folder or a FIFO at the name of a save file, its
// backup or the preferences: refused at once without reading it, recovered from as damage,
// and the next write goes through.
#include <gtest/gtest.h>

#include "golden_crypto.h"
#include "profile/atomic_file.h"
#include "profile/file_preferences.h"
#include "profile/local_persistent_service.h"
#include "profile/profile_data.h"
#include "support/odd_entries.h"
#include "temp_folder.h"

namespace spider {
namespace {

using test::CountKeptAside;
using test::OddEntries;
using test::TempFolder;
using test::WriteText;
using Store = LocalPersistentService<ProfileData>;

// The trophy count is the only field set, so the number a store loads later tells which of the
// prepared files it came from.
std::string Sealed(int32_t trophies) {
  ProfileData data;
  data.TotalTrophy = trophies;
  return test::GoldenCrypto().Seal(JsonService::ToJson(data, false));
}

// The bound is inclusive: a file of exactly kMaxWholeFileBytes is read in full and one byte more
// is refused with a message.
TEST(AtomicFileTest, ReadsRegularFilesUpToTheBoundAndRefusesAnythingElse) {
  TempFolder folder;
  test::MakeSparseFile(folder / "at the bound", kMaxWholeFileBytes);
  auto text = ReadWholeFile(folder / "at the bound");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), kMaxWholeFileBytes);

  test::MakeSparseFile(folder / "one byte over", kMaxWholeFileBytes + 1);
  std::string error;
  EXPECT_FALSE(ReadWholeFile(folder / "one byte over", &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  for (const auto& entry : OddEntries()) {
    entry.make(folder / entry.fileName);
    // The string still holds the message of the previous refusal, so without clearing it a refusal
    // that gives no reason would pass the check below.
    error.clear();
    EXPECT_FALSE(ReadWholeFile(folder / entry.fileName, &error)) << entry.name;
    EXPECT_FALSE(error.empty()) << entry.name;
  }
}

// The values index expected[] and loaded[] in CheckStoreRecovers, so a change of order or a new
// case has to be made in all three places.
enum class At { FileWithGoodBackup, FileAlone, BackupOfGoodFile };

// One entry at one name: what loads, that it was kept aside, and that saves go on.
void CheckStoreRecovers(const test::OddEntry& entry, At at) {
  TempFolder folder;
  if (at == At::BackupOfGoodFile) {
    WriteText(folder / "save", Sealed(5));
    entry.make(folder / "save_rm");
  } else {
    entry.make(folder / "save");
    if (at == At::FileWithGoodBackup) WriteText(folder / "save_rm", Sealed(4));
  }
  Store store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  store.Load();
  // Read by column: a good backup gives Backup and 4, a lone odd entry gives Fresh and 0, and an
  // odd backup beside a good file gives Main and 5.
  const LoadSource expected[] = {LoadSource::Backup, LoadSource::Fresh, LoadSource::Main};
  const int32_t loaded[] = {4, 0, 5};
  EXPECT_EQ(store.Source(), expected[static_cast<int>(at)]);
  EXPECT_EQ(store.Get().TotalTrophy, loaded[static_cast<int>(at)]);
  if (at != At::BackupOfGoodFile) {
    EXPECT_EQ(CountKeptAside(folder.Path(), "save"), 1u);
  }

  store.Get().TotalTrophy = 9;
  ASSERT_TRUE(store.Save()) << store.LastError();
  // A second store on the same paths shows that 9 reached the disk and was not just held in memory
  // by the first one.
  Store again(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  again.Load();
  EXPECT_EQ(again.Source(), LoadSource::Main);
  EXPECT_EQ(again.Get().TotalTrophy, 9);
  // The save had to put the previous main copy where the odd entry stood, so the backup now reads
  // 5 while the main file holds 9.
  if (at == At::BackupOfGoodFile) {
    std::string why;
    auto backup = ReadRecordText(folder / "save_rm", &test::GoldenCrypto(), &why);
    ASSERT_TRUE(backup) << why;
    EXPECT_EQ(JsonService::ToObject<ProfileData>(*backup).TotalTrophy, 5);
  }
}

TEST(LocalPersistentServiceTest, AnOddEntryAtTheFileOrBackupNameIsRecoveredFromAndSavesGoOn) {
  for (const auto& entry : OddEntries()) {
    for (const At at : {At::FileWithGoodBackup, At::FileAlone, At::BackupOfGoodFile}) {
      SCOPED_TRACE(std::string(entry.name) + " at case " + std::to_string(static_cast<int>(at)));
      CheckStoreRecovers(entry, at);
    }
  }
}

TEST(FilePreferencesTest, AnOddEntryAtTheFileOrBackupNameIsRecoveredFromAndWritesGoOn) {
  for (const auto& entry : OddEntries()) {
    for (const bool atBackup : {false, true}) {
      for (const bool otherIsGood : {true, false}) {
        if (atBackup && !otherIsGood) continue;  // a backup with no file is never read
        SCOPED_TRACE(std::string(entry.name) + (atBackup ? " at the backup" : " at the file") +
                     (otherIsGood ? "" : " alone"));
        TempFolder folder;
        const auto file = folder / "preferences.json";
        auto backup = file;
        backup += FilePreferences::kBackupSuffix;
        entry.make(atBackup ? backup : file);
        // Preferences are plain JSON, so no cipher is involved. Reading 1 for "a" means the good
        // copy was used, and 0 is just the default handed to GetInt.
        if (otherIsGood) WriteText(atBackup ? file : backup, R"({"a": 1})");
        FilePreferences prefs(file);
        EXPECT_EQ(prefs.GetInt("a", 0), otherIsGood ? 1 : 0);
        if (!atBackup) {
          EXPECT_EQ(CountKeptAside(folder.Path(), "preferences.json"), 1u);
        }

        prefs.SetInt("b", 2);
        EXPECT_EQ(prefs.LastWriteError(), "");
        // SetInt writes the file without a separate save call. Reopening also checks that "a",
        // recovered from the good copy, was written along with "b".
        FilePreferences again(file);
        EXPECT_EQ(again.GetInt("b", 0), 2);
        EXPECT_EQ(again.GetInt("a", 0), otherIsGood ? 1 : 0);
      }
    }
  }
}

}  // namespace
}  // namespace spider
