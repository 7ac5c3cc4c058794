// One changed byte anywhere in a save file must never load as a different record: the file
// is refused (and the store goes to its backup) or it reads back exactly as written.
#include <gtest/gtest.h>

#include "golden_crypto.h"
#include "deals/daily_challenge.h"
#include "profile/file_preferences.h"
#include "profile/local_persistent_service.h"
#include "profile/profile_data.h"
#include "temp_folder.h"

namespace spider {
namespace {

using test::TempFolder;
using test::WriteText;


// Tests save one of these and compare what loads with another, so two calls must build equal
// records.
ProfileData PlayedProfile() {
  ProfileData p;
  p.Renew();
  p.TotalTrophy = 17;
  p.Level = 6;
  p.Exp = 420;
  p.IdBackcardSelected = 4;
  p.Items = {{"CUR1", 1200}, {"CUR2", 3}};
  p.StageData = {{950, 3}, {400, 1}};
  // JSON held as a string inside the record, so its quotes are escaped again when the record
  // itself is written.
  p.GamestateJson = "{\"isDailyChallenge\":false,\"stage\":2,\"NameMap\":\"Map_1_30\"}";
  return p;
}

DataChallengeYear SampleCalendar() {
  DataChallengeYear year;
  year.Year = 2026;
  for (int32_t month = 1; month <= 12; ++month) year.ListDataChallengeMonth.push_back(DataChallengeMonth::Create(2026, month));
  // Months are added from 1, so index 2 is March; index 4 is the fifth entry of its day list.
  year.ListDataChallengeMonth[2].ListDayChallengeData[4].IsUnlocked = true;
  // Set by hand to agree with the one flag above.
  year.ListDataChallengeMonth[2].TotalUnlocked = 1;
  return year;
}

// Every byte of the sealed file changed in turn: answers how many changes were refused.
template <typename T>
size_t RefusedChanges(const T& record, size_t* changes) {
  const std::string file = test::GoldenCrypto().Seal(JsonService::ToJson(record, false));
  size_t refused = 0;
  *changes = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    // Two patterns per byte, because one may leave the Base64 alphabet where the other stays in
    // it: 'A' (0x41) becomes '@' with 0x01 but 'e' with 0x24. A file of n bytes gives 2n changes.
    for (const unsigned char flip : {0x01, 0x24}) {
      std::string damaged = file;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      ++*changes;
      std::string why;
      auto text = DecodeRecordText(damaged, &test::GoldenCrypto(), &why);
      // First way to be refused: the text cannot be decoded. The second is below, where the
      // decoded text does not convert to a record and throws.
      if (!text) {
        ++refused;
        continue;
      }
      T read;
      try {
        read = JsonService::ToObject<T>(*text);
      } catch (const std::exception&) {
        ++refused;
        continue;
      }
      // A change that gets this far is not counted as refused, so it must have left the record
      // exactly as written.
      EXPECT_EQ(read, record) << "byte " << i << " changed loads as a different record";
    }
  }
  return refused;
}

TEST(SaveFileDamageTest, EveryOneByteChangeIsRefusedOrReadsTheSame) {
  size_t changes = 0;
  // Only the unused low bits of the last Base64 characters can change without a refusal.
  EXPECT_GE(RefusedChanges(PlayedProfile(), &changes) + 8, changes);
  // The count starts again from zero in each call. The comparison takes its operands by reference,
  // so it reads the count after the call has filled it in. The 8 is the number of changes that may
  // load unrefused.
  EXPECT_GE(RefusedChanges(SampleCalendar(), &changes) + 8, changes);
}

// The two saves matter: the second leaves the first record in the backup. With the main file
// damaged, the load must give 17 trophies from the backup, not the 99 saved last.
TEST(SaveFileDamageTest, DamagedMainFileLoadsTheBackup) {
  TempFolder folder;
  LocalPersistentService<ProfileData> store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  store.Load();
  store.Get() = PlayedProfile();
  ASSERT_TRUE(store.Save());
  store.Get().TotalTrophy = 99;
  ASSERT_TRUE(store.Save());
  std::string file = test::ReadText(folder / "save");
  // One flipped bit, well inside the file, with the length unchanged.
  file[file.size() / 3] ^= 0x01;
  WriteText(folder / "save", file);
  // A new store on the same paths, so that what it holds comes from the disk and not from the
  // first store's memory.
  LocalPersistentService<ProfileData> again(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  again.Load();
  EXPECT_EQ(again.Source(), LoadSource::Backup);
  EXPECT_EQ(again.Get(), PlayedProfile());
}

// An untagged file cannot tell a changed byte, so it is trusted for one load only: sealed at
// that load, a later change to it gives way to the backup, which the sealing left alone.
TEST(SaveFileDamageTest, AFileWithoutATagLoadsAndIsSealedAtThatLoad) {
  TempFolder folder;
  // Encrypted but not sealed, so the file carries no tag.
  WriteText(folder / "save", test::GoldenCrypto().Encrypt(JsonService::ToJson(PlayedProfile(), false)));
  ProfileData older = PlayedProfile();
  // 3 trophies against 17 in the main file, so the record shows which file was loaded.
  older.TotalTrophy = 3;
  const std::string backup = test::GoldenCrypto().Seal(JsonService::ToJson(older, false));
  WriteText(folder / "save_rm", backup);
  LocalPersistentService<ProfileData> store(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  store.Load();
  EXPECT_EQ(store.Source(), LoadSource::Main);
  EXPECT_EQ(store.Get(), PlayedProfile());
  std::string sealed = test::ReadText(folder / "save");
  EXPECT_NE(sealed.find(EncryptionUtil::kTagSeparator), std::string::npos);
  // Sealing must not push the untagged file into the backup. If it did, the last load below would
  // find 17 trophies there instead of 3.
  EXPECT_EQ(test::ReadText(folder / "save_rm"), backup);

  LocalPersistentService<ProfileData> reopened(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  reopened.Load();
  EXPECT_EQ(reopened.Get(), PlayedProfile());
  // Picks a letter other than the one present, so the byte really changes whatever it was.
  sealed[20] = sealed[20] == 'A' ? 'B' : 'A';
  WriteText(folder / "save", sealed);
  LocalPersistentService<ProfileData> changed(folder / "save", true, folder / "save_rm", &test::GoldenCrypto());
  changed.Load();
  EXPECT_EQ(changed.Source(), LoadSource::Backup);
  EXPECT_EQ(changed.Get(), older);
}

// Each text is valid JSON with a wrong type somewhere, down to a day inside a month. Conversion
// has to throw rather than round 2026.5 or fall back to a default, since the byte sweep counts a
// throw as a refusal.
TEST(SaveFileDamageTest, CalendarWithWrongTypesIsRefused) {
  const char* texts[] = {
      "{\"Year\":\"2026\"}",
      "{\"Year\":2026.5}",
      "{\"ListDataChallengeMonth\":{}}",
      "{\"PreviousDecember\":3}",
      "{\"ListDataChallengeMonth\":[{\"IsCompleted\":1}]}",
      "{\"ListDataChallengeMonth\":[{\"ListDayChallengeData\":[{\"CurrentDateTime\":\"yesterday\"}]}]}",
  };
  for (const char* text : texts) EXPECT_ANY_THROW(JsonService::ToObject<DataChallengeYear>(text)) << text;
}

// The values a preferences file loads with, for the keys of the samples.
std::string PreferencesSeen(const std::filesystem::path& file) {
  // The samples store neither -7 nor "-", so a getter that falls back on them shows in the text,
  // and a missing key reads "absent". Two loads can then be compared as plain strings.
  FilePreferences prefs(file);
  std::string seen;
  for (const char* key : {"KEY_PREF_SOUND", "KEY_PREF_TYPEMAP", "Key_Highest_Result", "FirstTheme"})
    seen += std::string(key) + "=" + (prefs.HasKey(key) ? std::to_string(prefs.GetInt(key, -7)) + "/" +
                                                              prefs.GetString(key, "-") : "absent") + ";";
  return seen;
}

TEST(PreferencesDamageTest, EveryOneByteChangeLoadsTheFileOrTheBackup) {
  TempFolder folder(test::FastFolderBase());
  const auto file = folder / FilePreferences::kFileName;
  auto backupFile = file;
  backupFile += FilePreferences::kBackupSuffix;
  {
    FilePreferences prefs(file);
    prefs.SetInt("KEY_PREF_SOUND", 0);
    prefs.SetInt("KEY_PREF_TYPEMAP", 2);  // the backup holds the values up to here
    prefs.SetInt("KEY_PREF_TYPEMAP", 4);
    prefs.SetString("Key_Highest_Result", "{\"PlayScore\":950,\"Time\":61.5,\"Moves\":120}");
  }
  const std::string good = test::ReadText(file), backup = test::ReadText(backupFile);
  const std::string goodSeen = PreferencesSeen(file);
  // The backup is put in the main file's place to learn how its values read. The loop below writes
  // both files anew.
  WriteText(file, backup);
  const std::string backupSeen = PreferencesSeen(file);
  // If both read alike, the sweep could not tell which file a load came from.
  ASSERT_NE(goodSeen, backupSeen);
  size_t fromBackup = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    for (const unsigned char flip : {0x01, 0x24}) {
      std::string damaged = good;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      // Opening preferences can itself write files, as when a lost main file is restored, so each
      // change starts from an empty folder.
      for (const auto& name : folder.Files()) std::filesystem::remove(folder / name);
      WriteText(file, damaged);
      WriteText(backupFile, backup);
      const std::string seen = PreferencesSeen(file);
      fromBackup += seen == backupSeen;
      // Only two outcomes are allowed: the newest values or the backup's. A mix of them, or values
      // missing from both, fails.
      EXPECT_TRUE(seen == goodSeen || seen == backupSeen) << "byte " << i << " changed loads " << seen;
    }
  }
  // There are two changes per byte, so this asks for more than half: over 300 of 600 for a
  // 300-byte file.
  EXPECT_GT(fromBackup, good.size());  // most changes are refused
}

TEST(PreferencesDamageTest, OnlyTheBackupLoadsAndPlainValuesStillLoad) {
  TempFolder folder;
  const auto file = folder / FilePreferences::kFileName;
  {
    FilePreferences prefs(file);
    prefs.SetInt("KEY_PREF_SOUND", 0);
    prefs.SetInt("KEY_PREF_SOUND", 1);
  }
  std::filesystem::remove(file);
  // The backup is one write behind here, so 0 comes back, not 1. The load also puts the main file
  // back, as the next check shows.
  EXPECT_EQ(FilePreferences(file).GetInt("KEY_PREF_SOUND", -1), 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  // A flat object with the keys at the top level and no tag. Reading 1, where the backup gave 0,
  // shows that this file was the one loaded.
  WriteText(file, "{\"KEY_PREF_SOUND\": 1, \"FirstTheme\": \"Y\"}");
  FilePreferences plain(file);
  EXPECT_EQ(plain.GetInt("KEY_PREF_SOUND", -1), 1);
  EXPECT_EQ(plain.GetString("FirstTheme", ""), "Y");
}

}  // namespace
}  // namespace spider
