/*
 * Runs the save layer against real files in a temporary folder, from a single record store up to
 * the profile service that owns several. Most store tests prepare files, call Load, then open a
 * second store on the same paths to see what really reached the disk. Load has to come before Get,
 * and it rewrites the main file when it had to take the backup or a fresh record. Distinct trophy
 * counts mark which copy was loaded. The delayed saver is driven by hand-fed times, so nothing
 * here waits on a clock.
 */
#include <gtest/gtest.h>

#include "golden_crypto.h"
#include "core/instant_ports.h"
#include "profile/delay_saver.h"
#include "profile/local_persistent_service.h"
#include "profile/profile_data.h"
#include "profile/profile_service.h"
#include "temp_folder.h"

namespace spider {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;


using Store = LocalPersistentService<ProfileData>;

// Gives the same form a store writes with encryption on, so tests can place a good file without
// running a store first.
std::string Encrypted(const ProfileData& data) { return test::GoldenCrypto().Seal(JsonService::ToJson(data, false)); }

ProfileData WithTrophies(int32_t trophies) {
  ProfileData data;
  data.TotalTrophy = trophies;
  return data;
}

// The ".bad-" must follow the name directly, so counting "save" leaves out the copies kept aside
// for "save_rm". rfind with position 0 is a prefix test.
size_t CountAside(const TempFolder& folder, const std::string& name) {
  size_t count = 0;
  for (const auto& file : folder.Files()) count += file.rfind(name + ".bad-", 0) == 0;
  return count;
}

TEST(LocalPersistentServiceTest, MissingFileGivesFreshRecordWrittenAtOnce) {
  TempFolder folder;
  Store store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  bool initialised = false;
  // The hook has to be set before Load, since Load runs it while making the fresh record. StarUsed
  // then reaches the file in that same first write.
  store.OnInitDefaultValue = [&](ProfileData& data) {
    initialised = true;
    data.StarUsed = 9;
  };
  store.Load();
  EXPECT_TRUE(initialised);
  EXPECT_EQ(store.Source(), LoadSource::Fresh);
  // No backup appears yet, because there was no earlier main file to keep.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"save"});
  Store again(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  again.Load();
  EXPECT_EQ(again.Source(), LoadSource::Main);
  EXPECT_EQ(again.Get().StarUsed, 9);
  EXPECT_FALSE(again.Get().DeskDataJson);  // absent texts stay absent
}

// Load writes a record with 0, the first Save turns that into the backup of 1, and the second
// replaces it with 1 as the backup of 2. The backup is thus one save behind.
TEST(LocalPersistentServiceTest, SaveKeepsThePreviousCopyAsBackup) {
  TempFolder folder;
  Store store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  store.Load();
  store.Get().TotalTrophy = 1;
  ASSERT_TRUE(store.Save());
  store.Get().TotalTrophy = 2;
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"save", "save_rm"}));
  std::string why;
  EXPECT_EQ(JsonService::ToObject<ProfileData>(*ReadRecordText(folder / "save_rm", &test::GoldenCrypto(), &why)).TotalTrophy, 1);
  EXPECT_EQ(JsonService::ToObject<ProfileData>(*ReadRecordText(folder / "save", &test::GoldenCrypto(), &why)).TotalTrophy, 2);
}

TEST(LocalPersistentServiceTest, UnreadableFileLoadsBackupOrFreshAndIsKeptAside) {
  // The rows break at different stages: the Base64 text, the key, the JSON syntax, the type or
  // range of a field, the text encoding and the seal's tag. Rows with a numeric trophy count use
  // 5, so a file accepted by mistake can't be confused with the backup's 4 or the fresh 0.
  const std::pair<const char*, std::string> badFiles[] = {
      {"empty", ""},
      {"not base64", "%%%"},
      {"wrong key", EncryptionUtil(std::string(32, 'z')).Encrypt("{\"TotalTrophy\":5}")},
      {"null", test::GoldenCrypto().Encrypt("null")},
      {"not json", test::GoldenCrypto().Encrypt("{\"TotalTrophy\":")},
      {"wrong type", test::GoldenCrypto().Encrypt("{\"TotalTrophy\":\"many\"}")},
      {"not an object", test::GoldenCrypto().Encrypt("[1,2,3]")},
      {"a fraction for a whole number", test::GoldenCrypto().Encrypt("{\"Level\":1.5}")},
      {"true for a number", test::GoldenCrypto().Encrypt("{\"Exp\":true}")},
      {"a number for a flag", test::GoldenCrypto().Encrypt("{\"IsNewNotiTitle\":1}")},
      {"a number for a text", test::GoldenCrypto().Encrypt("{\"DeskDataJson\":5}")},
      {"an object for a list", test::GoldenCrypto().Encrypt("{\"Items\":{}}")},
      {"too large", test::GoldenCrypto().Encrypt("{\"Level\":18446744073709551615}")},
      {"not UTF-8", test::GoldenCrypto().Encrypt("{\"Items\":[{\"itemid\":\"CUR\xff\"}]}")},
      {"damaged tag", test::GoldenCrypto().Seal("{\"TotalTrophy\":5}") + "A"},
      {"another key's tag", EncryptionUtil(std::string(32, 'z')).Seal("{\"TotalTrophy\":5}")},
  };
  for (const auto& [what, content] : badFiles) {
    // The same damage is tried with and without a good backup, as the two runs differ in source
    // and value but both must keep one bad copy aside.
    for (const bool withBackup : {true, false}) {
      TempFolder folder;
      WriteText(folder / "save", content);
      if (withBackup) WriteText(folder / "save_rm", Encrypted(WithTrophies(4)));
      Store store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
      store.Load();
      EXPECT_EQ(store.Source(), withBackup ? LoadSource::Backup : LoadSource::Fresh) << what;
      EXPECT_EQ(store.Get().TotalTrophy, withBackup ? 4 : 0) << what;
      EXPECT_FALSE(store.LoadReport().empty());
      EXPECT_EQ(CountAside(folder, "save"), 1u) << what;
      // The main file is whole again and says what was loaded.
      Store again(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
      again.Load();
      EXPECT_EQ(again.Source(), LoadSource::Main) << what;
      EXPECT_EQ(again.Get().TotalTrophy, withBackup ? 4 : 0) << what;
    }
  }
}

// A missing main file is not damage, yet the backup still wins over a fresh record. Comparing the
// raw text shows that restoring the main file did not rewrite the backup.
TEST(LocalPersistentServiceTest, FolderWithOnlyTheBackupLoadsItAndLeavesItAsItWas) {
  TempFolder folder;
  const std::string backup = Encrypted(WithTrophies(6));
  WriteText(folder / "save_rm", backup);
  Store store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  store.Load();
  EXPECT_EQ(store.Source(), LoadSource::Backup);
  EXPECT_EQ(store.Get().TotalTrophy, 6);
  EXPECT_EQ(ReadText(folder / "save_rm"), backup);
  Store again(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  again.Load();
  EXPECT_EQ(again.Source(), LoadSource::Main);
  EXPECT_EQ(again.Get().TotalTrophy, 6);
}

TEST(LocalPersistentServiceTest, BadFileAndBadBackupAreBothKeptAside) {
  TempFolder folder;
  WriteText(folder / "save", "garbage");
  WriteText(folder / "save_rm", "more garbage");
  Store store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  store.Load();
  EXPECT_EQ(store.Source(), LoadSource::Fresh);
  EXPECT_EQ(CountAside(folder, "save"), 1u);
  EXPECT_EQ(CountAside(folder, "save_rm"), 1u);
  // This save rotates the files once more, which is the step that could overwrite a bad original
  // if it were still at its old name.
  store.Get().TotalTrophy = 3;
  ASSERT_TRUE(store.Save());
  // Nothing bad was overwritten: both originals are still there to look at.
  size_t kept = 0;
  // Matching on content rather than on the number of names proves that the kept copies are the
  // original bytes.
  for (const auto& name : folder.Files())
    if (name.find(".bad-") != std::string::npos) {
      const std::string text = ReadText(folder / name);
      kept += text == "garbage" || text == "more garbage";
    }
  EXPECT_EQ(kept, 2u);
}

TEST(LocalPersistentServiceTest, FailedSaveIsReportedAndGetNeedsARecord) {
  TempFolder folder;
  // An ordinary file stands where a folder is needed, so no path below it can be created and
  // writes fail even for a privileged user.
  WriteText(folder / "blocked", "");
  Store store(folder / "blocked" / "save", true, folder / "blocked" / "save_rm", &test::GoldenCrypto());
  // Before Load there is no record to hand out, and Get throws instead of giving a default one.
  EXPECT_THROW(store.Get(), std::logic_error);
  store.Load();  // the record is fresh, in memory only
  EXPECT_EQ(store.Get().TotalTrophy, 0);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.LastError().empty());
}

TEST(LocalPersistentServiceTest, PlainStoreWritesJson) {
  TempFolder folder;
  // With encryption off the store takes no cipher, and here it gets an empty backup path too.
  LocalPersistentService<ProfileData> store(folder / "plain", false, {}, nullptr);
  store.Load();
  store.Get().Level = 3;
  ASSERT_TRUE(store.Save());
  // The prefix pins the order of the first fields as well as their names, and shows that defaults
  // are written out.
  EXPECT_EQ(ReadText(folder / "plain").rfind("{\"TotalTrophy\":0,\"ScoreLeaderboard\":0,\"Level\":3,", 0), 0u);
}

TEST(DelaySaverTest, RequestsCoalesceAndPauseSavesOnce) {
  DelaySaver saver;
  int saves = 0;
  saver.ForceSave = [&] { ++saves; };
  saver.DelaySave();
  saver.DelaySave();
  // Five units are far short of the deadline, so the single save comes from the pause. The pause
  // also clears the request, which is why passing the deadline afterwards adds nothing.
  saver.Update(5);
  saver.OnApplicationPause(true);
  EXPECT_EQ(saves, 1);
  saver.Update(1300);
  EXPECT_EQ(saves, 1);

  // The delay is 1200, counted from the first request: 1000 + 199 = 1199 is still too early and
  // one more unit saves. Had the second request restarted the wait, no save would come here.
  saver.DelaySave();
  saver.Update(1000);
  saver.DelaySave();  // the deadline does not move
  saver.Update(199);
  EXPECT_EQ(saves, 1);
  saver.Update(1);
  EXPECT_EQ(saves, 2);

  // Quitting saves only if a request is waiting. The cancelled one leaves the count at 2, and the
  // new one raises it to 3 without any Update.
  saver.DelaySave();
  saver.CancelCurrentDelaySaveIfAny();
  saver.OnApplicationQuit();
  saver.Update(2000);
  EXPECT_EQ(saves, 2);
  saver.DelaySave();
  saver.OnApplicationQuit();
  EXPECT_EQ(saves, 3);
}

TEST(ProfileServiceTest, FirstRunWritesBothFilesAndKnowsTheNewPlayer) {
  TempFolder folder;
  // The preferences outlive the first service, so the second Init finds KEY_FIRST_INIT set and
  // answers false.
  MemoryPreferences prefs;
  {
    ProfileService service(folder.Path(), prefs, test::GoldenCrypto());
    EXPECT_TRUE(service.Init());
    EXPECT_EQ(prefs.GetInt("KEY_FIRST_INIT", 0), 1);
    service.CreateDataChallenge({2026, 3, 15});
    EXPECT_EQ(service.DailyChallengeYear().ListDataChallengeMonth.size(), 12u);
    // A direct save also settles the pending request, or the saver would write the same data again
    // later.
    service.Saver().DelaySave();
    ASSERT_TRUE(service.ForceSave());
    EXPECT_FALSE(service.Saver().IsWaiting());
  }
  EXPECT_TRUE(std::filesystem::exists(folder / FilePaths::kProfile));
  EXPECT_TRUE(std::filesystem::exists(folder / FilePaths::kDailyChallenge));
  for (const auto& name : folder.Files()) EXPECT_EQ(name.find("_bk"), std::string::npos);
  ProfileService again(folder.Path(), prefs, test::GoldenCrypto());
  EXPECT_FALSE(again.Init());
  EXPECT_EQ(again.DailyChallengeYear().Year, 2026);
  // The calendar file already exists from the first run, so this save has a previous copy to keep
  // and the backup appears.
  ASSERT_TRUE(again.ForceSaveDailyChallenge());
  EXPECT_TRUE(std::filesystem::exists(folder / FilePaths::kDailyChallengeBackup));
  // Making one side a std::string compares the characters; two plain C strings would be compared
  // by address.
  EXPECT_NE(std::string(FilePaths::kDailyChallengeBackup), FilePaths::kDailyChallenge);
}

// The folder refuses the profile's writes while a folder sits at its temporary name.
TEST(ProfileServiceTest, AFailedSaveIsReportedOncePerRunOfFailuresAndKeepsTheLastGoodFile) {
  TempFolder folder;
  MemoryPreferences prefs;
  ProfileService service(folder.Path(), prefs, test::GoldenCrypto());
  std::vector<std::string> reports;
  service.onSaveFailed = [&](const std::string& why) { reports.push_back(why); };
  // The count goes up before each attempt, so a failed save that still touched the file would
  // differ from lastGood.
  auto changeAndSave = [&](bool withCalendar) {
    ++service.Profile().TotalTrophy;
    return withCalendar ? service.ForceSave() : service.ForceSaveProfile();
  };
  ASSERT_TRUE(changeAndSave(true));
  const std::string lastGood = ReadText(folder / FilePaths::kProfile);
  const auto block = folder / (std::string(FilePaths::kProfile) + ".tmp");

  std::filesystem::create_directory(block);
  EXPECT_FALSE(changeAndSave(false));
  EXPECT_FALSE(changeAndSave(true));  // the calendar saves; the profile still fails
  EXPECT_FALSE(changeAndSave(false));
  // Three failures in a row give one report. The second call also saves the calendar, so this
  // shows that its success does not end the profile's run of failures.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].empty());
  EXPECT_TRUE(service.IsSaveFailing());
  EXPECT_EQ(ReadText(folder / FilePaths::kProfile), lastGood);

  // Freeing the temporary name lets a save through, which ends the run. The next failure starts a
  // new one and is reported again, making two reports in all.
  std::filesystem::remove(block);
  EXPECT_TRUE(changeAndSave(false));
  EXPECT_FALSE(service.IsSaveFailing());
  std::filesystem::create_directory(block);
  EXPECT_FALSE(changeAndSave(false));
  EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
}  // namespace spider
