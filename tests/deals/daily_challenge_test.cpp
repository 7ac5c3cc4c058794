/*
 * Exercises the daily challenge calendar, its JSON form and the table that maps days to maps. A
 * calendar works directly on the year record passed to it, so tests build several calendars on one
 * record to imitate later starts. Load comes first: it creates or keeps the record and sets up the
 * view of the previous and current month, which the unlock and next-date calls then use.
 */
#include "deals/daily_challenge.h"

#include <gtest/gtest.h>

namespace spider {
namespace {

// Leaves the time at its defaults, so that dates compare equal by day.
LocalDateTime D(int32_t y, int32_t m, int32_t d) { return LocalDateTime{y, m, d}; }

// Solves every day of a month in view up to `last` (0 = all).
void Solve(DailyCalendar& calendar, int32_t position, int32_t last = 0) {
  // position is an index into the view, 0 for the previous month and 1 for the current one, not a
  // month number.
  auto* month = calendar.ListDataChallengeMonth()[position];
  for (auto& day : month->ListDayChallengeData)
    if (last == 0 || day.CurrentDateTime.day <= last) calendar.Unlock(day.CurrentDateTime);
}

TEST(DailyCalendarTest, FirstStartMakesTwelveMonthsAndViewsPreviousAndCurrent) {
  DataChallengeYear record;
  DailyCalendar calendar(record, {2024, 3, 15, 10, 20, 0});
  // True means a new record was made; a later Load on a valid record returns false.
  EXPECT_TRUE(calendar.Load());
  EXPECT_EQ(record.Year, 2024);
  ASSERT_EQ(record.ListDataChallengeMonth.size(), 12u);
  EXPECT_EQ(record.ListDataChallengeMonth[1].ListDayChallengeData.size(), 29u);  // leap year
  EXPECT_EQ(record.ListDataChallengeMonth[1].ListDayChallengeData[28].CurrentDateTime, D(2024, 2, 29));
  ASSERT_EQ(calendar.ListDataChallengeMonth().size(), 2u);
  EXPECT_EQ(calendar.ListDataChallengeMonth()[0]->IndexMonth, 2);
  EXPECT_EQ(calendar.ListDataChallengeMonth()[1]->IndexMonth, 3);
  EXPECT_TRUE(calendar.IsPlayable(D(2024, 3, 15)));
  EXPECT_FALSE(calendar.IsPlayable(D(2024, 3, 16)));
  EXPECT_FALSE(calendar.IsPlayable(D(2024, 3, 31)));
  EXPECT_TRUE(calendar.IsPlayable(D(2024, 2, 29)));
  // Days after today do not count as open, so today is the newest one although March has 31 days.
  EXPECT_EQ(calendar.GetNewestDayNotUnlocked(3), D(2024, 3, 15));
  // July is not in view, which gives a default date.
  EXPECT_EQ(calendar.GetNewestDayNotUnlocked(7), LocalDateTime{});
  // A second load keeps the record.
  record.ListDataChallengeMonth[2].ListDayChallengeData[0].IsUnlocked = true;
  DailyCalendar again(record, {2024, 3, 16});
  EXPECT_FALSE(again.Load());
  EXPECT_TRUE(record.ListDataChallengeMonth[2].ListDayChallengeData[0].IsUnlocked);
}

TEST(DailyCalendarTest, UnlockOnceAndOnlyDaysInView) {
  DataChallengeYear record;
  DailyCalendar calendar(record, {2024, 3, 15});
  calendar.Load();
  // The time of day plays no part in finding the day.
  EXPECT_TRUE(calendar.Unlock({2024, 3, 2, 14, 0, 0}));
  EXPECT_FALSE(calendar.Unlock(D(2024, 3, 2)));  // a replay changes nothing
  EXPECT_TRUE(calendar.Unlock(D(2024, 2, 10)));
  EXPECT_FALSE(calendar.Unlock(D(2024, 5, 10)));  // not in view
  const auto* march = calendar.ListDataChallengeMonth()[1];
  EXPECT_EQ(march->TotalUnlocked, 1);
  // One solved day is enough to set this; the month need not be full.
  EXPECT_TRUE(march->IsCompleted);
  EXPECT_TRUE(march->ListDayChallengeData[1].IsUnlocked);
  EXPECT_EQ(calendar.ListDataChallengeMonth()[0]->TotalUnlocked, 1);
  EXPECT_EQ(calendar.GetNewestDayNotUnlocked(3), D(2024, 3, 15));
}

// The order of choice is the day after the one played if it is open and unsolved, then the newest
// open unsolved day of this month, then that of the previous month, and finally today.
TEST(DailyCalendarTest, NextDateRules) {
  struct Case {
    const char* what;
    LocalDateTime today, played;
    int32_t solveCurrentUpTo;  // -1 none, 0 all
    bool solvePrevious;
    LocalDateTime expected;
  };
  // In the last case the 11th is already solved, so the choice falls to the 15th. With days 1 to
  // 15 solved and the 16th still ahead, it falls back to 29 February.
  const Case cases[] = {
      {"the day after", D(2024, 3, 15), D(2024, 3, 10), -1, false, D(2024, 3, 11)},
      {"not after today: latest open day", D(2024, 3, 15), D(2024, 3, 15), -1, false, D(2024, 3, 15)},
      {"last day of the month again", D(2024, 3, 31), D(2024, 3, 31), -1, false, D(2024, 3, 31)},
      {"previous month rolls into this one", D(2024, 3, 15), D(2024, 2, 29), -1, false, D(2024, 3, 1)},
      {"this month solved: previous month's latest", D(2024, 3, 15), D(2024, 3, 15), 15, false, D(2024, 2, 29)},
      {"both solved: today", D(2024, 3, 15), D(2024, 3, 15), 0, true, D(2024, 3, 15)},
      {"next solved: latest open of this month", D(2024, 3, 15), D(2024, 3, 10), 12, false, D(2024, 3, 15)},
  };
  for (const auto& c : cases) {
    DataChallengeYear record;
    DailyCalendar calendar(record, c.today);
    calendar.Load();
    if (c.solveCurrentUpTo >= 0) {
      // Solving days after today is not possible in play, but a full month must count as full.
      auto* month = calendar.ListDataChallengeMonth()[1];
      for (auto& day : month->ListDayChallengeData)
        if (c.solveCurrentUpTo == 0 || day.CurrentDateTime.day <= c.solveCurrentUpTo) {
          day.IsUnlocked = true;
          // Setting the flag directly bypasses Unlock, so the count is raised by hand to match.
          ++month->TotalUnlocked;
        }
    }
    if (c.solvePrevious) Solve(calendar, 0);
    if (c.solveCurrentUpTo == 15) {
      // Today's month is open only up to today; everything open is solved.
      auto* march = calendar.ListDataChallengeMonth()[1];
      EXPECT_EQ(calendar.GetNewestDayNotUnlocked(march->IndexMonth), LocalDateTime{}) << c.what;
    }
    EXPECT_EQ(calendar.GetNextDate(c.played), c.expected) << c.what;
  }
}

// A year change rebuilds the twelve months, yet January still has to show the December before it
// with its solved days. That December is held apart from the new year's months.
TEST(DailyCalendarTest, NewYearReplacesRecordAndKeepsDecemberForJanuary) {
  DataChallengeYear record;
  DailyCalendar old(record, {2024, 12, 20});
  old.Load();
  ASSERT_TRUE(old.Unlock(D(2024, 12, 5)));
  ASSERT_TRUE(old.Unlock(D(2024, 11, 5)));

  DailyCalendar january(record, {2025, 1, 3});
  EXPECT_TRUE(january.Load());
  EXPECT_EQ(record.Year, 2025);
  // The twelve new months start at zero, including December 2025, which must not be mixed up with
  // the December carried over.
  for (const auto& month : record.ListDataChallengeMonth) EXPECT_EQ(month.TotalUnlocked, 0);
  ASSERT_EQ(january.ListDataChallengeMonth().size(), 2u);
  const auto* december = january.ListDataChallengeMonth()[0];
  EXPECT_EQ(december->IndexMonth, 12);
  EXPECT_EQ(december->ListDayChallengeData[0].CurrentDateTime, D(2024, 12, 1));
  EXPECT_TRUE(december->ListDayChallengeData[4].IsUnlocked);
  // A win on a December day in January is recorded there.
  EXPECT_TRUE(january.Unlock(D(2024, 12, 6)));
  // The 5th from last year plus the 6th just unlocked.
  EXPECT_EQ(december->TotalUnlocked, 2);
  EXPECT_EQ(january.GetNextDate(D(2024, 12, 31)), D(2025, 1, 1));

  // The record survives its JSON, December included.
  const Json json = record;
  EXPECT_EQ(json.get<DataChallengeYear>(), record);
  DailyCalendar reloaded(record, {2025, 1, 4});
  // Same year and a full record, so nothing is rebuilt and the kept December stays.
  EXPECT_FALSE(reloaded.Load());
  EXPECT_EQ(reloaded.ListDataChallengeMonth()[0]->TotalUnlocked, 2);

  // Two years on, nothing is carried over.
  DailyCalendar later(record, {2027, 1, 1});
  // The kept December belongs to 2024 while the view needs 2026, so a fresh one is made.
  later.Load();
  EXPECT_EQ(later.ListDataChallengeMonth()[0]->TotalUnlocked, 0);
  EXPECT_EQ(later.ListDataChallengeMonth()[0]->ListDayChallengeData[0].CurrentDateTime, D(2026, 12, 1));
}

TEST(DailyCalendarTest, IncompleteRecordIsReplaced) {
  DataChallengeYear record;
  record.Year = 2024;
  // The year is right but there is one month instead of twelve, and that alone makes Load build a
  // new record.
  record.ListDataChallengeMonth.push_back(DataChallengeMonth::Create(2024, 3));
  DailyCalendar calendar(record, {2024, 3, 15});
  EXPECT_TRUE(calendar.Load());
  EXPECT_EQ(record.ListDataChallengeMonth.size(), 12u);
}

TEST(DailyCalendarTest, JsonFormAndBadDates) {
  DataChallengeYear record;
  record.Year = 2024;
  record.ListDataChallengeMonth.push_back(DataChallengeMonth::Create(2024, 2));
  record.ListDataChallengeMonth[0].ListDayChallengeData[0].IsUnlocked = true;
  const std::string text = Json(record).dump();
  // rfind with position 0 can match at the start only, which makes this a prefix test. It fixes
  // the order of the keys as well as their values.
  EXPECT_EQ(text.rfind(
                R"({"Year":2024,"ListDataChallengeMonth":[{"IndexMonth":2,"ListDayChallengeData":[{"CurrentDateTime":)"
            R"("2024-02-01T00:00:00","IsUnlocked":true},)",
                0),
            0u);
  EXPECT_NE(text.find(R"("IsCompleted":false,"IsRewarded":false,"TotalUnlocked":0})"), std::string::npos);
  // The fraction and the zone offset are accepted but do not shift the date.
  EXPECT_EQ(DateFromIso("2024-02-29T00:00:00.0000000+07:00"), D(2024, 2, 29));
  // In turn: no leap day in 2023, month 13, missing zero padding, empty text, hour 25.
  for (const char* bad : {"2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-1-1", "", "2024-01-01T25:00:00"})
    EXPECT_FALSE(DateFromIso(bad)) << bad;
  // A bad date inside JSON throws rather than giving a default day.
  EXPECT_THROW(Json::parse(R"({"CurrentDateTime":"yesterday"})").get<DataChallenge>(), nlohmann::json::exception);
}

// Offers one map that reads, one whose text is not JSON, and nothing for other paths.
class MapStore : public IResourceStore {
 public:
  std::optional<std::string> Read(const std::string& path) const override {
    if (path == "Data/DailyChallenge/Map_d_1") return std::string(R"({"ListCard":[1,2,3]})");
    if (path == "Data/DailyChallenge/Map_d_2") return std::string("not json");
    return std::nullopt;
  }
};

TEST(DailyChallengeConfigTest, CheckDataCountsMapsThatDoNotRead) {
  const auto config = DailyChallengeConfigManager::FromCsv("MapID,Day\nMap_d_1,01/03\nMap_d_2,02/03\nMap_d_3,03/03\n");
  // Map_d_2 does not parse and Map_d_3 is absent, so two are counted.
  EXPECT_EQ(config.checkData(MapStore()), 2);
}

TEST(DailyChallengeConfigTest, MapByDayAndMonth) {
  // Days are written day first with two digits each, so 01/03 is 1 March and the row with 1/3 is
  // dropped. Three rows remain.
  const auto config = DailyChallengeConfigManager::FromCsv("MapID,Day\nMap_d_1,01/03\nMap_d_2,29/02\nbad,1/3\nMap_d_3,01/03\n");
  ASSERT_EQ(config.ListMapDataChallenge.size(), 3u);
  // Two rows share this day and the first one wins. The year is not part of the key.
  EXPECT_EQ(config.GetNameMap({2024, 3, 1, 12, 0, 0}), "Map_d_1");
  EXPECT_EQ(config.GetNameMap(D(2024, 2, 29)), "Map_d_2");
  // A day without a map gives an empty name.
  EXPECT_EQ(config.GetNameMap(D(2024, 3, 2)), "");
}

}  // namespace
}  // namespace spider
