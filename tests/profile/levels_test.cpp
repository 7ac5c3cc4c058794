/*
 * Checks how a profile gains experience, levels and titles, and how the title table is filled from
 * JSON. The level and automatic title tests start a ProfileWorld, set a level and experience with
 * InitDataUser, and read back what the profile reports. The table tests need no world: they give a
 * CreateTitleData its text and look at the rows it fills, or at what it leaves alone when the text
 * is refused.
 */
#include <gtest/gtest.h>

#include "profile_fixture.h"

namespace spider {
namespace {

using test::ProfileWorld;

// Each triple is level, experience and the requirement of that level, before and after the gain.
// At level 2, 120 + 50 = 170 passes 150, which gives level 3 with 20 left and a requirement of
// 200. From level 1, 450 - 100 leaves 350, and it stays there although level 2 needs only 150.
TEST(LevelsTest, ExperienceStepFillsBothTriples) {
  struct Case {
    int32_t level, exp, gain;
    Vector3Int current, next;
  };
  // Requirements [100, 150, 200], maximum 25.
  const Case cases[] = {
      {2, 120, 50, {2, 120, 150}, {3, 20, 200}},
      {2, 60, 50, {2, 60, 150}, {2, 110, 150}},
      {1, 0, 450, {1, 0, 100}, {2, 350, 150}},  // one level at most; the rest carries over
      {7, 10, 50, {7, 10, 200}, {7, 60, 200}},  // beyond the table: the last requirement
      {25, 70, 50, {25, 0, 0}, {25, 0, 0}},     // the maximum changes nothing
  };
  for (const auto& c : cases) {
    ProfileWorld world;
    auto run = world.Start();
    // Zero means that the callback was not called, as it is below when the level stays the same.
    int32_t posted = 0;
    run->profile.OnLevelUp = [&](int32_t level) { posted = level; };
    run->profile.InitDataUser(c.level, c.exp);
    Vector3Int current, next;
    run->profile.AddExpUser(c.gain, current, next);
    EXPECT_EQ(current, c.current) << c.level << "/" << c.exp;
    EXPECT_EQ(next, c.next) << c.level << "/" << c.exp;
    EXPECT_EQ(posted, next.x > c.level ? next.x : 0);
    // At the maximum the triples report zeros although the profile was set to 70, so the stored
    // values are not compared there.
    if (c.level < 25) {
      EXPECT_EQ(run->profile.GetLevelInfo(), c.next);
    }
  }
}

TEST(LevelsTest, WonDealAddsTheConfiguredExperience) {
  ProfileWorld world;
  auto run = world.Start();
  Vector3Int current, next;
  run->profile.RequestAddExpForUser(current, next);
  // A new profile starts at level 1 with no experience; the configured gain of 50 is below the
  // requirement of 100, so the level stays.
  EXPECT_EQ(current, (Vector3Int{1, 0, 100}));
  EXPECT_EQ(next, (Vector3Int{1, 50, 100}));
}

TEST(LevelsTest, CheatsOnlyBelowTheMaximum) {
  ProfileWorld world;
  auto run = world.Start();
  run->profile.AddLevelUserForCheat(3);
  EXPECT_EQ(run->profile.levelUser, 4);
  run->profile.CheatLevel(25);
  EXPECT_EQ(run->profile.levelUser, 25);
  // Once the level is 25, neither setting a lower level nor adding one has any effect.
  run->profile.CheatLevel(3);
  run->profile.AddLevelUserForCheat(1);
  EXPECT_EQ(run->profile.levelUser, 25);
}

TEST(TitlesTest, NewTitleMarkAndAutomaticTitle) {
  ProfileWorld world;
  auto run = world.Start();
  auto& p = run->profile;
  p.InitDataUser(2, 0);
  EXPECT_FALSE(p.CheckUnLockNewTitle());
  // At level 2 there is no new title, so asking for the mark must leave it off; level 3 below
  // turns it on.
  p.SetNewTitle();
  EXPECT_FALSE(p.isNewNotiTitle);
  p.InitDataUser(3, 0);
  p.SetNewTitle();
  EXPECT_TRUE(p.isNewNotiTitle);
  p.SetShowNotiTitle(false);
  EXPECT_FALSE(p.isNewNotiTitle);

  p.InitDataUser(2, 0);
  EXPECT_EQ(p.GetAuToChangeTitleName(), "Novice");
  EXPECT_EQ(p.idTitleSelected, 0);
  p.InitDataUser(12, 0);
  EXPECT_EQ(p.GetAuToChangeTitleName(), "Expert");
  EXPECT_EQ(p.idTitleSelected, 2);
  // Once picked by hand, the choice stays.
  world.preferences.SetInt("FirstAutochange", 1);
  // Level 12 would give Expert automatically, so Player shows that the stored choice is used.
  p.idTitleSelected = 1;
  EXPECT_EQ(p.GetAuToChangeTitleName(), "Player");
  // An index outside the table falls back to the first title.
  p.idTitleSelected = 99;
  EXPECT_EQ(p.GetAuToChangeTitleName(), "Novice");
}

TEST(TitlesTest, CreateTitleDataFillsTheTable) {
  TitlesData titles{{{}, {}, {}}};
  CreateTitleData creator;
  creator.textAsset =
      R"({"MyArray":[{"TitleID":0,"Level":1,"Title":"Novice","TitlePresent":"Lv 1","level":"1"},)"
      R"({"TitleID":1,"Level":5,"Title":"Player","TitlePresent":"Lv 5","level":"5"}]})";
  ASSERT_TRUE(creator.Create(titles));
  EXPECT_EQ(titles.item[1].title, "Player");
  EXPECT_EQ(titles.item[1].titleRepresent, "Lv 5");
  EXPECT_EQ(titles.item[1].levelUnLock, 5);
  // The text has two entries for three rows, and the spare row stays blank. The reverse, two
  // entries for one row, is refused.
  EXPECT_EQ(titles.item[2].title, "");
  TitlesData tooSmall{{{}}};
  EXPECT_FALSE(creator.Create(tooSmall));
  creator.textAsset = "{";
  EXPECT_FALSE(creator.Create(titles));
}

TEST(TitlesTest, CreateTitleDataRefusesBadTextAndKeepsTheLastTable) {
  const std::string good = R"({"MyArray":[{"Level":1,"Title":"Novice"},{"Level":5,"Title":"Player"}]})";
  // A sound first entry, left open, so that the fault lies in the second and a reader that stored
  // rows as it went would be caught.
  const std::string entry = R"({"MyArray":[{"Level":1,"Title":"Novice"},)";
  const std::string cases[] = {
      std::string(100, '[') + std::string(100, ']'),
      entry + R"({"Level":5,"x":)" + std::string(5000, '[') + std::string(5000, ']') + "}]}",
      std::string(R"({"MyArray":[]})") + '\0' + "garbage",
      entry + "{\"Title\":\"Pl\xff\"}]}",
      entry + R"({"Level":1099511627776}]})",
      entry + R"({"Level":1.9}]})",
      entry + R"({"Level":true}]})",
      entry + R"({"Title":5}]})",
      entry + R"(7]})",
      R"({"MyArray":{}})",
      R"([1,2])",
  };
  for (const auto& text : cases) {
    // Cut to 60 characters because one case holds 10000 brackets.
    SCOPED_TRACE(text.substr(0, 60));
    TitlesData titles{{{}, {}, {}}};
    CreateTitleData creator;
    creator.textAsset = good;
    ASSERT_TRUE(creator.Create(titles));
    creator.textAsset = text;
    // The same creator and table were filled from good text just before, so the checks below prove
    // that a refusal leaves both the parsed entries and the rows as they were.
    EXPECT_FALSE(creator.Create(titles));
    ASSERT_EQ(creator.datajson.MyArray.size(), 2u);
    EXPECT_EQ(creator.datajson.MyArray[1].Level, 5);
    EXPECT_EQ(titles.item[1].title, "Player");
  }
}

}  // namespace
}  // namespace spider
