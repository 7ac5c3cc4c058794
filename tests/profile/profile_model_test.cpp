/*
 * Follows a profile through restarts of the game: values are set on the model, saved, and looked
 * up in a second run that shares only the data folder and the preferences with the first. Each
 * Start builds a new model and loads the profile into it. Loading also repairs or drops what does
 * not fit: levels are brought into range, debts go to zero, and a board, state or undo history
 * that cannot be played is left out. Files and preferences that loading should see have to be in
 * place before Start.
 */
#include "profile/profile_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"

#include "profile_fixture.h"

namespace spider {
namespace {

using test::ProfileWorld;
using test::ReadText;

// Makes 104 card numbers: i * 7 modulo 13 picks one of 13 groups of four, and i modulo 2 one of
// the first two places in it, so i = 1 gives 7 * 4 + 1 = 29. The pattern repeats after 26 steps,
// so 26 different numbers come up four times each.
std::vector<int32_t> ListCard() {
  std::vector<int32_t> list;
  for (int i = 0; i < 104; ++i) list.push_back((i * 7) % 13 * 4 + (i % 2));
  return list;
}

// Has to run before Start: copy_file throws when the target exists, and a first load writes these
// files.
void InstallGolden(ProfileWorld& world, const std::string& name, const char* target) {
  std::filesystem::copy_file(std::filesystem::path(SPIDER_GOLDEN_DIR) / name, world.folder / target);
}

TEST(ProfileModelTest, FirstRunStartsANewPlayer) {
  ProfileWorld world;
  auto run = world.Start();
  const auto& p = run->profile;
  EXPECT_TRUE(p.IsNewUser);
  EXPECT_EQ(p.levelUser, 1);
  EXPECT_EQ(p.expUser, 0);
  EXPECT_EQ(run->model.idThemes, std::vector<int32_t>{0});
  EXPECT_EQ(run->model.idFCards, std::vector<int32_t>{0});
  EXPECT_EQ(run->model.idBCards, std::vector<int32_t>{0});
  EXPECT_TRUE(run->model.items.empty());
  EXPECT_EQ(run->model.idThemeSelected + run->model.idBackCardSelected + run->model.idFontCardSelected, 0);
  EXPECT_EQ(p.idTitleSelected + p.idAvataSelected, 0);
  EXPECT_EQ(world.preferences.GetInt("KEY_FIRST_INIT", 0), 1);
  EXPECT_EQ(p.idUser, "device-1");
  auto* calendar = run->profile.Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->Record().Year, 2026);
  // Today is in March, so index 0 is the month before and index 1 the current one.
  EXPECT_EQ(calendar->ListDataChallengeMonth()[0]->IndexMonth, 2);
  EXPECT_EQ(calendar->ListDataChallengeMonth()[1]->IndexMonth, 3);
  // A player without a game in progress starts again without a word of damage.
  std::vector<std::string> errors;
  // The sink refers to the local errors, so it is removed again before the vector goes away. It
  // stays on until the run made in the next statement is destroyed, so errors while closing down
  // count too.
  SetLogSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  EXPECT_TRUE(world.Start()->profile.IsNewUser == false);
  SetLogSink(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST(ProfileModelTest, GameInProgressSurvivesARestart) {
  ProfileWorld world;
  {
    auto run = world.Start();
    GameModel& m = run->model;
    m.SetDeskData(run->controller.CreateDeckDataFromListCard(ListCard()));
    m.deskData.ListPile[3].ListCardInPile.back()->Status = CardStatus::Close;
    m.gameState.ChangeToStage(6, {2, 6});
    m.gameState.NameMap = "Map_1_4";
    m.gameState.Winrate = "45";
    // 0.1 has no exact binary form, neither as a float here nor in the double sum below; both must
    // come back with the same value.
    m.gameState.maxTime = 0.1f;
    m.gameState._DateTimeSelected = TicksFromDateTime({2026, 3, 2});
    // 40 of the 2000 steps are deals and 7 are marked IsMagicStick. Step 50 is a deal, step 333 is
    // marked, and step 0 is both, since the mark is set after the step was replaced; 50 and 333
    // are looked up after the restart.
    for (int i = 0; i < 2000; ++i) {
      StepUserMove step(i % 104, i % 10, i % 7 == 0, i % 3 ? CardStatus::Open : CardStatus::Close);
      if (i % 50 == 0) step = StepUserMove(kDealMarker, -1, false, CardStatus::Open), step.DealtCount = 10;
      if (i % 333 == 0) {
        step.IsMagicStick = step.IsReshuffling = true;
        step.magicStickData = {{1, 2, 3, true}, {4, 5, 0, false}};
      }
      m.AddStepMove(step);
    }
    m.MyResult = ResultData{740, 1234.5678, 88, 4, 2};
    m.highestResult = ResultData{2000, 0.1 + 0.2, 77, 0, 0};
    m.idBackCardSelected = 4;
    m.idFontCardSelected = 2;
    m.idThemeSelected = 1;
    m.idThemes = {0, 1};
    m.ListThemeSeen = {1};
    m.stageBestScore = {{95, 3}, {-1, 0}};
    m.AddItem(ItemName::COIN, 120);
    m.AddItem(ItemName::STAR_USED, 3);
    run->profile.idTitleSelected = 2;
    run->profile.idAvataSelected = 1;
    run->profile.isNewNotiTitle = true;
    run->profile.InitDataUser(7, 33);
    run->profile.AddTrophy(2);
    run->profile.ruleNumberOfSuit = {true, {1, 2}};
    ASSERT_TRUE(run->profile.SaveProfileUser(true));
  }
  auto run = world.Start();
  const GameModel& m = run->model;
  EXPECT_FALSE(run->profile.IsNewUser);
  // Every record is saved and read back; made up, they do not belong to the board, so the game
  // goes on without them.
  const auto saved = JsonService::ToObject<GameState>(*run->profile.Service()->Profile().GamestateJson);
  EXPECT_EQ(saved.moveHistory.size(), 2000u);
  EXPECT_EQ(saved.moveHistory[333].magicStickData.size(), 2u);
  EXPECT_EQ(saved.moveHistory[50].DealtCount, 10);
  // The history is refused as a whole, yet the stage, time and date of the same state are kept.
  EXPECT_TRUE(m.gameState.moveHistory.empty());
  EXPECT_EQ(m.gameState.stage, 6);
  EXPECT_EQ(m.gameState.stageModel, (StageModel{2, 6}));
  EXPECT_EQ(m.gameState.maxTime, 0.1f);
  EXPECT_EQ(DateTimeFromTicks(m.gameState._DateTimeSelected), (LocalDateTime{2026, 3, 2}));
  EXPECT_EQ(m.MyResult, (ResultData{740, 1234.5678, 88, 4, 2}));
  EXPECT_EQ(m.highestResult.Time, 0.1 + 0.2);  // shortest round-trip doubles
  EXPECT_EQ(m.deskData.ListPile.size(), 10u);
  EXPECT_EQ(m.deskData.ListPile[3].ListCardInPile.back()->Status, CardStatus::Close);
  EXPECT_EQ(m.dicCard.size(), 104u);
  EXPECT_EQ(m.GetTotalStock(), 5);
  EXPECT_EQ(m.idBackCardSelected, 4);
  EXPECT_EQ(m.idFontCardSelected, 2);
  EXPECT_EQ(m.idThemes, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(m.stageBestScore, (std::vector<Stage>{{95, 3}, {-1, 0}}));
  EXPECT_EQ(m.GetItemAmount(ItemName::COIN), 120);
  EXPECT_EQ(run->profile.levelUser, 7);
  EXPECT_EQ(run->profile.expUser, 33);
  EXPECT_EQ(run->profile.idTitleSelected, 2);
  EXPECT_TRUE(run->profile.isNewNotiTitle);
  EXPECT_EQ(run->profile.TotalTrophy(), 2);
  EXPECT_EQ(world.preferences.GetString("KEY_PREF_RULE_NUMBEROFSUIT", ""),
            R"({"IsUsed":true,"ListNumberSuit":[1,2]})");
  // The board as the file holds it, member for member.
  const ProfileData& data = run->profile.Service()->Profile();
  ASSERT_TRUE(data.Items.size() == 2);
  EXPECT_EQ(data.Items[0], (Item{"CUR1", 120}));
  EXPECT_EQ(data.Items[1], (Item{"USED_STAR", 3}));
}

TEST(ProfileModelTest, ReturningLevelsAreKeptWithinOneAndTheMaximum) {
  // The fixture's levels end at 25, so a stored 30 comes back as 25, while 0 and -4 are raised to
  // 1 and 12 stays.
  for (const auto& [stored, expected] : std::vector<std::pair<int32_t, int32_t>>{{30, 25}, {0, 1}, {-4, 1}, {12, 12}}) {
    ProfileWorld world;
    // This start uses up the first run, so the ones below see a returning player, whose stored
    // level is what gets corrected.
    world.Start()->profile.Service()->Profile();
    {
      auto run = world.Start();
      run->profile.Service()->Profile().Level = stored;
      run->profile.Service()->ForceSaveProfile();
    }
    auto run = world.Start();
    EXPECT_EQ(run->profile.levelUser, expected) << stored;
    EXPECT_EQ(run->profile.Service()->Profile().Level, expected) << stored;
  }
}

// An empty owned list gets the single entry 0, while {3, 5} is left alone although it lacks the 0.
// StageData gets no entry and stays empty.
TEST(ProfileModelTest, FixDataUserFillsOnlyEmptyOwnedLists) {
  ProfileData data;
  data.IdThemes = {3, 5};
  ProfileModel::FixDataUser(data);
  EXPECT_EQ(data.IdThemes, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(data.IdFCards, std::vector<int32_t>{0});
  EXPECT_EQ(data.IdBCards, std::vector<int32_t>{0});
  EXPECT_TRUE(data.StageData.empty());
}

// While the ForceDeleteProfile preference is set, a save must leave both files and the rule
// preference alone, even though level and calendar have changed. The flag is set only after the
// first start, which has to write the files that are compared.
TEST(ProfileModelTest, ForceDeleteProfileWritesNothing) {
  ProfileWorld world;
  const auto profileFile = world.folder / FilePaths::kProfile;
  const auto dailyFile = world.folder / FilePaths::kDailyChallenge;
  auto run = world.Start();
  const std::string profileBefore = ReadText(profileFile), dailyBefore = ReadText(dailyFile);
  world.preferences.SetInt("ForceDeleteProfile", 1);
  run->profile.InitDataUser(9, 9);
  run->profile.Calendar()->Unlock({2026, 3, 1});
  run->profile.SaveProfileUser(true);
  EXPECT_EQ(ReadText(profileFile), profileBefore);
  EXPECT_EQ(ReadText(dailyFile), dailyBefore);
  EXPECT_FALSE(world.preferences.HasKey("KEY_PREF_RULE_NUMBEROFSUIT"));
}

TEST(ProfileModelTest, WalletKeepsFileOrderAndHoldsNoDebt) {
  ProfileWorld world;
  {
    auto run = world.Start();
    // The star goes in first but the file lists CUR1 before it: ids new to the file come out in id
    // order here, not in the order they were added.
    run->model.AddItem(ItemName::STAR_USED, 3);
    run->model.AddItem(ItemName::COIN, 20);
    EXPECT_EQ(run->model.RemoveItem(ItemName::COIN, 50), 0);
    run->profile.SaveProfileUser(false);
    // A file written before the wallet's floor may still hold a debt.
    for (auto& item : run->profile.Service()->Profile().Items)
      if (item.itemid == ItemName::COIN) item.number = -30;
    ASSERT_TRUE(run->profile.Service()->ForceSaveProfile());
  }
  auto run = world.Start();
  // Two ways into debt end at 0: taking 50 from 20 above stops there, and the stored -30 is raised
  // on loading. An unknown id counts as 0 as well.
  EXPECT_EQ(run->model.GetItemAmount(ItemName::COIN), 0);
  EXPECT_EQ(run->model.GetItemAmount("nothing"), 0);
  run->model.AddItem(ItemName::MAGIC_STICK, 1);
  run->profile.SaveProfileUser(false);
  const auto& items = run->profile.Service()->Profile().Items;
  ASSERT_EQ(items.size(), 3u);
  // Ids already in the file keep their place; a new one comes after them.
  EXPECT_EQ(items[0].itemid, "CUR1");
  EXPECT_EQ(items[1].itemid, "USED_STAR");
  // CUR2 would come before USED_STAR by name, so its last place shows that the file's order wins.
  EXPECT_EQ(items[2].itemid, "CUR2");
}

TEST(ProfileModelTest, SavedGameThatDoesNotReadOrPlayIsLeftOut) {
  const std::string goodBoard = [] {
    MemoryPreferences preferences;
    GameModel model(preferences, SettingConfigManager{});
    InstantPorts ports;
    GameController controller(model, ports.Ports());
    return JsonService::ToJson(controller.CreateDeckDataFromListCard(ListCard()), false);
  }();
  std::string duplicateIds = goodBoard;
  // The comma in the search text keeps ids such as 10 from matching, and the leading quote keeps
  // NumberID out. Seven characters replace seven, so two cards now share id 0. If the text were
  // not found, replace would throw out_of_range at npos.
  duplicateIds.replace(duplicateIds.find("\"ID\":1,"), 7, "\"ID\":0,");
  std::string badFace = goodBoard;
  // Puts a 9 in front of the first number, so 0 becomes 90 and 29 becomes 929: still valid JSON,
  // but refused as a card.
  badFace.replace(badFace.find("\"NumberID\":"), 11, "\"NumberID\":9");  // 9 followed by a digit
  struct Case {
    const char* what;
    std::string board, state;
    bool boardKept, stateKept;
  };
  // A state that does not read costs only itself, but a bad board also takes the state and the
  // result with it. An empty board is no damage: there is no map, and state and result still load.
  const Case cases[] = {
      {"all fine", goodBoard, R"({"stage":6})", true, true},
      {"state does not read", goodBoard, R"({"stage":"six"})", true, false},
      {"board does not read", "{broken", R"({"stage":6})", false, false},
      {"duplicate card ids", duplicateIds, R"({"stage":6})", false, false},
      {"card face out of range", badFace, R"({"stage":6})", false, false},
      {"no board", "", R"({"stage":6})", false, true},
  };
  for (const auto& c : cases) {
    ProfileWorld world;
    {
      auto run = world.Start();
      auto& data = run->profile.Service()->Profile();
      data.DeskDataJson = c.board;
      data.GamestateJson = c.state;
      data.MyResultJson = R"({"PlayScore":12})";
      run->profile.Service()->ForceSaveProfile();
    }
    auto run = world.Start();
    EXPECT_EQ(run->model.isHaveMap(), c.boardKept) << c.what;
    EXPECT_EQ(run->model.gameState.stage == 6, c.stateKept) << c.what;
    EXPECT_EQ(run->model.MyResult.PlayScore == 12, c.boardKept || c.board.empty()) << c.what;
  }
}

TEST(ProfileModelTest, PreferencesOfTheProfile) {
  ProfileWorld world;
  // Set before the start, because the highest result is taken from this preference during loading;
  // members it does not name are 0.
  world.preferences.SetString("Key_Highest_Result", R"({"PlayScore":900,"Time":12.5,"Moves":40})");
  auto run = world.Start();
  auto& p = run->profile;
  EXPECT_EQ(run->model.highestResult, (ResultData{900, 12.5, 40, 0, 0}));
  EXPECT_FALSE(p.IsEditedName());
  p.SetNameUser("Lan");
  EXPECT_TRUE(p.IsEditedName());
  EXPECT_EQ(world.preferences.GetString("KEY_NAME", ""), "Lan");
  EXPECT_FALSE(p.IsTurnOnNotification());
  p.RefuseTurnOnNotification();
  p.RefuseTurnOnNotification();
  EXPECT_EQ(p.GetTimeRefusedTurnOnNotification(), 2);
  p.TurnOnNotification();
  EXPECT_TRUE(p.IsTurnOnNotification());
  p.ChangeOrientation(false);
  // The stored number is the reverse of the flag: false is kept as 1.
  EXPECT_EQ(world.preferences.GetInt("KEY_POTRAIT", 0), 1);
  EXPECT_FALSE(run->model.isPotrait);
  p.ChangeOri(2);
  EXPECT_EQ(world.preferences.GetInt("KEY_ORI", -1), 2);
  EXPECT_FALSE(p.IsRated());
  world.preferences.SetInt("KEY_RATING", 1);
  EXPECT_TRUE(p.IsRated());
  EXPECT_EQ(world.Start()->profile.userName, "Lan");
}

// A saved undo history is checked against the saved board before play: one that belongs to it
// stays; a crafted one is dropped and the board is left whole.
TEST(ProfileModelTest, SavedUndoHistoryIsKeptOnlyWhenItBelongsToTheBoard) {
  StepUserMove deal(kDealMarker, -1, false, CardStatus::Open);
  deal.DealtCount = 10;
  StepUserMove stockCard(100, 0, false, CardStatus::Open);  // card 100 lies in the stock
  StepUserMove pastTheStock = deal;
  pastTheStock.DealtCount = 4;  // a short row while the stock still holds cards
  // The deal alone fits the board. Adding a move of card 100 drops both steps, not just the wrong
  // one, and six deals are one more than the 5 that GetTotalStock gives for this layout.
  for (const auto& [history, kept] : std::vector<std::pair<std::vector<StepUserMove>, bool>>{
           {{deal}, true}, {{deal, stockCard}, false}, {{pastTheStock}, false}, {{deal, deal, deal, deal, deal, deal}, false}}) {
    ProfileWorld world;
    std::string board;
    {
      auto run = world.Start();
      run->model.SetDeskData(run->controller.CreateDeckDataFromListCard(ListCard()));
      run->model.gameState.moveHistory = history;
      // Taken before saving, so the last check shows that testing the history did not change the
      // board.
      board = JsonService::ToJson(run->model.deskData, false);
      ASSERT_TRUE(run->profile.SaveProfileUser(true));
    }
    auto run = world.Start();
    EXPECT_EQ(run->model.gameState.moveHistory.size(), kept ? history.size() : 0u) << history.size();
    EXPECT_EQ(JsonService::ToJson(run->model.deskData, false), board);
  }
}

TEST(ProfileGoldenTest, FilesOfAnEarlierBuildStillLoad) {
  ProfileWorld world;
  world.preferences.SetInt("KEY_FIRST_INIT", 1);
  InstallGolden(world, "profile_v1", FilePaths::kProfile);
  InstallGolden(world, "daily_v1", FilePaths::kDailyChallenge);
  auto run = world.Start();
  const auto& m = run->model;
  // Main means that the old file itself was read; a refused one would load as Fresh and the checks
  // would meet defaults.
  EXPECT_EQ(run->profile.Service()->ProfileStore().Source(), LoadSource::Main);
  EXPECT_EQ(run->profile.TotalTrophy(), 7);
  EXPECT_EQ(run->profile.levelUser, 12);
  EXPECT_EQ(run->profile.expUser, 40);
  EXPECT_EQ(m.idBackCardSelected, 4);
  EXPECT_EQ(m.idFontCardSelected, 2);
  EXPECT_EQ(m.idThemes, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(m.GetItemAmount(ItemName::COIN), 1250);
  EXPECT_EQ(m.GetItemAmount(ItemName::MAGIC_STICK), 3);
  EXPECT_EQ(m.highestResult, (ResultData{1840, 301.5, 96, 0, 0}));
  EXPECT_EQ(m.MyResult, (ResultData{520, 123.25, 17, 2, 1}));
  EXPECT_EQ(m.gameState.NameMap, "Map_1_4");
  // The golden undo records read, but do not belong to the golden board: left out of play.
  const auto saved = JsonService::ToObject<GameState>(*run->profile.Service()->Profile().GamestateJson);
  ASSERT_EQ(saved.moveHistory.size(), 3u);
  EXPECT_TRUE(saved.moveHistory[1].IsDeal());
  EXPECT_EQ(saved.moveHistory[2].magicStickData[0], (StickMagicData{3, 13, 0, true}));
  EXPECT_TRUE(m.gameState.moveHistory.empty());
  EXPECT_EQ(m.deskData.ListPile.size(), 10u);
  EXPECT_EQ(m.deskData.CardStock.Count(), 10);
  EXPECT_EQ(m.stageBestScore, (std::vector<Stage>{{95, 3}, {-1, 0}}));
  const auto* march = run->profile.Calendar()->ListDataChallengeMonth()[1];
  EXPECT_EQ(march->TotalUnlocked, 3);
  EXPECT_TRUE(march->ListDayChallengeData[4].IsUnlocked);
  // Saved again by this build, the wallet keeps the file's order.
  run->profile.SaveProfileUser(true);
  // CUR2 stands before CUR1 in the old file, which writing in id order would turn round.
  EXPECT_EQ(run->profile.Service()->Profile().Items[0].itemid, "CUR2");
}

TEST(ProfileGoldenTest, OlderRecordWithMissingMembersLoadsWithDefaults) {
  ProfileWorld world;
  world.preferences.SetInt("KEY_FIRST_INIT", 1);
  InstallGolden(world, "profile_v0", FilePaths::kProfile);
  auto run = world.Start();
  EXPECT_EQ(run->profile.levelUser, 1);
  EXPECT_EQ(run->profile.expUser, 5);
  EXPECT_EQ(run->model.idThemes, std::vector<int32_t>{0});
  EXPECT_EQ(run->model.idBCards, std::vector<int32_t>{0});
  EXPECT_EQ(run->model.GetItemAmount(ItemName::COIN), 40);
  EXPECT_FALSE(run->model.isHaveMap());
  // The calendar file was missing: a fresh one of this year.
  EXPECT_EQ(run->profile.Calendar()->Record().ListDataChallengeMonth.size(), 12u);
}

// The codec tests read .json sources and the load tests the encrypted files; this ties them
// together, so both work on the same records.
TEST(ProfileGoldenTest, GoldenFilesDecryptToTheirSources) {
  const EncryptionUtil crypto(SPIDER_GOLDEN_PASSPHRASE);
  for (const char* name : {"profile_v1", "profile_v0", "daily_v1"}) {
    const std::filesystem::path dir(SPIDER_GOLDEN_DIR);
    EXPECT_EQ(crypto.Decrypt(ReadText(dir / name)), ReadText(dir / (std::string(name) + ".json"))) << name;
  }
}

}  // namespace
}  // namespace spider
