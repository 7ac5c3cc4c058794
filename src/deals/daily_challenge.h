#pragma once

// The daily challenge calendar: one deal a day, solved days by month, and the rules that
// say which days can be played and which one to offer next. No files here; the profile
// service keeps the record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ports.h"
#include "core/record_json.h"
#include "deals/resource_store.h"

namespace spider {

struct DataChallenge {
  LocalDateTime CurrentDateTime;  // the day, at 00:00:00
  bool IsUnlocked = false;        // solved
  bool operator==(const DataChallenge&) const = default;
};

struct DataChallengeMonth {
  int32_t IndexMonth = 0;
  std::vector<DataChallenge> ListDayChallengeData;  // day 1 first
  bool IsCompleted = false;
  bool IsRewarded = false;
  int32_t TotalUnlocked = 0;

  // One unsolved day for every day of the month.
  static DataChallengeMonth Create(int32_t year, int32_t month);
  DataChallenge* FindDay(const LocalDateTime& date);
  bool operator==(const DataChallengeMonth&) const = default;
};

struct DataChallengeYear {
  int32_t Year = 0;
  std::vector<DataChallengeMonth> ListDataChallengeMonth;
  // December of the year before, shown in January as the previous month; kept so that
  // wins on those days are recorded. Files without it read as an absent month.
  std::optional<DataChallengeMonth> PreviousDecember;
  bool operator==(const DataChallengeYear&) const = default;
};

// Dates as the calendar file writes them: "2024-03-01T00:00:00" (a fraction or a zone
// suffix is accepted on reading and dropped).
std::string DateToIso(const LocalDateTime& date);
std::optional<LocalDateTime> DateFromIso(const std::string& text);

// The calendar records' members, in file order (see core/record_fields.h).
template <RecordOf<DataChallenge> R, typename V>
void VisitFields(R& d, V& v) {
  v.AsText("CurrentDateTime", d.CurrentDateTime, DateToIso, DateFromIso);
  v.Field("IsUnlocked", d.IsUnlocked);
}

template <RecordOf<DataChallengeMonth> R, typename V>
void VisitFields(R& m, V& v) {
  v.Field("IndexMonth", m.IndexMonth);
  v.Field("ListDayChallengeData", m.ListDayChallengeData);
  v.Field("IsCompleted", m.IsCompleted);
  v.Field("IsRewarded", m.IsRewarded);
  v.Field("TotalUnlocked", m.TotalUnlocked);
}

template <RecordOf<DataChallengeYear> R, typename V>
void VisitFields(R& y, V& v) {
  v.Field("Year", y.Year);
  v.Field("ListDataChallengeMonth", y.ListDataChallengeMonth);
  v.FieldIf("PreviousDecember", y.PreviousDecember, y.PreviousDecember.has_value());
}

void to_json(Json& j, const DataChallenge& v);
void from_json(const Json& j, DataChallenge& v);
void to_json(Json& j, const DataChallengeMonth& v);
void from_json(const Json& j, DataChallengeMonth& v);
void to_json(Json& j, const DataChallengeYear& v);
void from_json(const Json& j, DataChallengeYear& v);

int32_t DaysInMonth(int32_t year, int32_t month);
LocalDateTime DateOnly(const LocalDateTime& date);
LocalDateTime AddDays(const LocalDateTime& date, int32_t days);
bool SameDay(const LocalDateTime& a, const LocalDateTime& b);
bool IsEmptyDate(const LocalDateTime& date);

// The calendar seen from today: the record and its two months in view (the previous month
// first, then the current one). The months in view point into the record.
class DailyCalendar {
 public:
  DailyCalendar(DataChallengeYear& record, LocalDateTime today) : record_(record), today_(DateOnly(today)) {}

  // Rebuilds the months in view from the record, then replaces the record with a fresh
  // year when it is of another year or incomplete. Answers whether it was replaced.
  bool Load();
  // The local date moved on (a game left open past midnight): the months in view follow it,
  // and a new year brings a fresh record as Load does. Answers whether the date changed.
  bool ChangeToday(const LocalDateTime& today);
  // Replaces the record with twelve unsolved months of today's year (December of the
  // year before is carried over from an older record when it is that year's).
  void Create();

  bool IsPlayable(const LocalDateTime& date) const;
  // The latest playable unsolved day of that month in view; the empty date when none.
  LocalDateTime GetNewestDayNotUnlocked(int32_t month) const;
  LocalDateTime GetNextDate(const LocalDateTime& date) const;
  // Marks the day solved; false when it is not in view or already solved.
  bool Unlock(const LocalDateTime& date);

  const std::vector<DataChallengeMonth*>& ListDataChallengeMonth() const { return months_; }
  DataChallengeYear& Record() { return record_; }
  const LocalDateTime& Today() const { return today_; }

 private:
  void BuildMonthsInView();
  DataChallengeMonth* MonthInView(int32_t month) const;

  DataChallengeYear& record_;
  LocalDateTime today_;
  std::vector<DataChallengeMonth*> months_;
};

// The table of challenge maps by "dd/MM".
struct DailyChallengeMapData {
  std::string MapID;
  std::string Day;
};

class DailyChallengeConfigManager {
 public:
  std::vector<DailyChallengeMapData> ListMapDataChallenge;

  // The map of the first row for the date's "dd/MM"; empty when the table has none.
  std::string GetNameMap(const LocalDateTime& date) const;
  // Reads the map of every row, logging each that fails; answers how many failed.
  int checkData(const IResourceStore& store) const;
  // Reads "DailyChallengeConfig.csv" text (columns MapID, Day); bad rows are skipped and logged.
  static DailyChallengeConfigManager FromCsv(const std::string& text);
};

}  // namespace spider
