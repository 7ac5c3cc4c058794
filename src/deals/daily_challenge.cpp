/*
 * Keeps the daily calendar's rules, its date and JSON helpers, and the table that gives each day
 * its map. The calendar works on the caller's year record through a reference and holds pointers
 * to the months in view inside it, so replacing the month list must be followed by rebuilding
 * those pointers. The constructor leaves the view empty, so Load has to run before days are
 * queried or unlocked. After it, the previous month is at position 0 and the current one at 1, and
 * solving a day writes straight into the record.
 */
#include "deals/daily_challenge.h"

#include <cstdio>
#include <string>

#include "base/log.h"
#include "deals/csv_table.h"
#include "deals/handle_text_file.h"

namespace spider {

namespace {
// 86,400 seconds of 10,000,000 ticks each.
constexpr int64_t kTicksPerDay = int64_t{864000000000};

LocalDateTime PreviousMonthOf(const LocalDateTime& date) {
  return date.month == 1 ? LocalDateTime{date.year - 1, 12, 1} : LocalDateTime{date.year, date.month - 1, 1};
}
}  // namespace

// A month outside 1 to 12 has 0 days, so Create builds an empty month from it and DateFromIso
// refuses every day in it. February has 29 days in 2000 but 28 in 1900, as a century year must
// divide by 400.
int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

LocalDateTime DateOnly(const LocalDateTime& date) { return LocalDateTime{date.year, date.month, date.day}; }

LocalDateTime AddDays(const LocalDateTime& date, int32_t days) {
  return DateTimeFromTicks(TicksFromDateTime(date) + days * kTicksPerDay);
}

bool SameDay(const LocalDateTime& a, const LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool IsEmptyDate(const LocalDateTime& date) { return date == LocalDateTime{}; }

std::string DateToIso(const LocalDateTime& d) {
  // By hand: the calendar writes 365 of these a save.
  std::string text = "0000-00-00T00:00:00";
  // Fills the digits from the right, so a short value keeps its leading zeros: 7 in two digits
  // becomes "07".
  const auto put = [&](size_t at, int32_t value, int digits) {
    for (int k = digits - 1; k >= 0; --k, value /= 10) text[at + k] = static_cast<char>('0' + value % 10);
  };
  // The layout has room for four year digits, so any other year is written as the empty date.
  if (d.year < 0 || d.year > 9999) return DateToIso(LocalDateTime{});
  put(0, d.year, 4), put(5, d.month % 100, 2), put(8, d.day % 100, 2);
  put(11, d.hour % 100, 2), put(14, d.minute % 100, 2), put(17, d.second % 100, 2);
  return text;
}

std::optional<LocalDateTime> DateFromIso(const std::string& text) {
  // The fixed offsets below reach index 18, so shorter text must be turned away before they are
  // read.
  if (text.size() < 19) return std::nullopt;
  const auto get = [&](size_t at, int digits, int32_t& value) {
    value = 0;
    for (int k = 0; k < digits; ++k) {
      const char c = text[at + k];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  LocalDateTime d;
  if (!get(0, 4, d.year) || text[4] != '-' || !get(5, 2, d.month) || text[7] != '-' || !get(8, 2, d.day) ||
      text[10] != 'T' || !get(11, 2, d.hour) || text[13] != ':' || !get(14, 2, d.minute) || text[16] != ':' ||
      !get(17, 2, d.second))
    return std::nullopt;
  // The month needs no test of its own: month 13 has 0 days, so even day 1 is too large.
  // 2023-02-29 fails the same way, and negative values cannot occur because only digits were read.
  if (d.year < 1 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) || d.hour > 23 || d.minute > 59 ||
      d.second > 59)
    return std::nullopt;
  return d;
}

void to_json(Json& j, const DataChallenge& v) { j = record_json::Write(v); }
void from_json(const Json& j, DataChallenge& v) { RecordFromJson(j, v, "a calendar day"); }
void to_json(Json& j, const DataChallengeMonth& v) { j = record_json::Write(v); }
void from_json(const Json& j, DataChallengeMonth& v) { RecordFromJson(j, v, "a calendar month"); }
void to_json(Json& j, const DataChallengeYear& v) { j = record_json::Write(v); }
void from_json(const Json& j, DataChallengeYear& v) { RecordFromJson(j, v, "a calendar"); }

DataChallengeMonth DataChallengeMonth::Create(int32_t year, int32_t month) {
  DataChallengeMonth result;
  // The month stores no year; only the dates of its days tell which year it belongs to.
  result.IndexMonth = month;
  for (int32_t day = 1; day <= DaysInMonth(year, month); ++day)
    result.ListDayChallengeData.push_back(DataChallenge{LocalDateTime{year, month, day}, false});
  return result;
}

DataChallenge* DataChallengeMonth::FindDay(const LocalDateTime& date) {
  for (auto& day : ListDayChallengeData)
    if (SameDay(day.CurrentDateTime, date)) return &day;
  return nullptr;
}

// Position matters to the callers: the previous month is added first, then the current one. A
// month absent from the record is left out, which makes the view shorter and tells Load that the
// record is incomplete.
void DailyCalendar::BuildMonthsInView() {
  months_.clear();
  const LocalDateTime previous = PreviousMonthOf(today_);
  if (today_.month == 1) {
    // January's previous month lies outside the record's own twelve. It is filled in only for a
    // record of today's year; an older record is left as it is, since Create still has to look for
    // the real December in it.
    if (record_.Year == today_.year && !record_.PreviousDecember)
      record_.PreviousDecember = DataChallengeMonth::Create(previous.year, 12);
    if (record_.PreviousDecember) months_.push_back(&*record_.PreviousDecember);
  } else {
    for (auto& month : record_.ListDataChallengeMonth)
      if (month.IndexMonth == previous.month) {
        months_.push_back(&month);
        break;
      }
  }
  for (auto& month : record_.ListDataChallengeMonth)
    if (month.IndexMonth == today_.month) {
      months_.push_back(&month);
      break;
    }
}

bool DailyCalendar::Load() {
  BuildMonthsInView();
  // The year is tested as well because months are matched by number alone: in March, last year's
  // record also yields a February and a March.
  if (months_.size() > 1 && record_.ListDataChallengeMonth.size() > 11 && record_.Year == today_.year) return false;
  Create();
  return true;
}

bool DailyCalendar::ChangeToday(const LocalDateTime& today) {
  const LocalDateTime date = DateOnly(today);
  if (SameDay(date, today_)) return false;
  // Today must be set before Load, which picks the months and checks the year by it.
  today_ = date;
  Load();
  return true;
}

void DailyCalendar::Create() {
  // Held as a copy, because the list it may come from is cleared below. A record of last year
  // gives its own December, with the year confirmed by its first day; an incomplete record of this
  // year passes on the December it already carried. Otherwise an unsolved one is made.
  std::optional<DataChallengeMonth> december;
  if (record_.Year == today_.year - 1) {
    for (const auto& month : record_.ListDataChallengeMonth)
      if (month.IndexMonth == 12 && !month.ListDayChallengeData.empty() &&
          month.ListDayChallengeData.front().CurrentDateTime.year == today_.year - 1)
        december = month;
  } else if (record_.Year == today_.year) {
    december = record_.PreviousDecember;
  }
  if (!december) december = DataChallengeMonth::Create(today_.year - 1, 12);
  record_.Year = today_.year;
  record_.ListDataChallengeMonth.clear();
  for (int32_t month = 1; month <= 12; ++month)
    record_.ListDataChallengeMonth.push_back(DataChallengeMonth::Create(today_.year, month));
  record_.PreviousDecember = std::move(december);
  // Clearing the list and replacing December left the old pointers dangling, so the view is built
  // again.
  BuildMonthsInView();
}

// Holds back only the later days of today's own month: on 10 March, 11 March is refused and 29
// February is allowed. Dates in other months pass without a check, future ones included, so
// callers first make sure the day is in view.
bool DailyCalendar::IsPlayable(const LocalDateTime& date) const {
  if (date.year != today_.year || date.month != today_.month) return true;
  return date.day <= today_.day;
}

DataChallengeMonth* DailyCalendar::MonthInView(int32_t month) const {
  for (auto* inView : months_)
    if (inView->IndexMonth == month) return inView;
  return nullptr;
}

LocalDateTime DailyCalendar::GetNewestDayNotUnlocked(int32_t month) const {
  const DataChallengeMonth* inView = MonthInView(month);
  if (!inView) return LocalDateTime{};
  // Days are stored in ascending order, so walking backwards meets the latest one first.
  const auto& days = inView->ListDayChallengeData;
  for (auto it = days.rbegin(); it != days.rend(); ++it)
    if (!it->IsUnlocked && IsPlayable(it->CurrentDateTime)) return it->CurrentDateTime;
  return LocalDateTime{};
}

// Prefers the day after the one played, then the newest open day of the current month, then that
// of the previous month. With today 10 March, playing 29 February offers 1 March if it is
// unsolved.
LocalDateTime DailyCalendar::GetNextDate(const LocalDateTime& played) const {
  const LocalDateTime date = DateOnly(played);
  LocalDateTime next = AddDays(date, 1);
  const bool inTodaysMonth = date.year == today_.year && date.month == today_.month;
  // Playing the last day of the current month would lead out of the view, so the same day stays
  // the candidate and is offered again if it is still unsolved.
  if (inTodaysMonth && (next.month != today_.month || next.year != today_.year)) next = date;
  for (auto* month : months_) {
    // Fully solved months are passed over; the first month with an unsolved day settles the answer
    // for the whole view. That answer can be the empty date, when the only unsolved days are still
    // to come.
    if (month->TotalUnlocked >= static_cast<int32_t>(month->ListDayChallengeData.size())) continue;
    if (DataChallengeMonth* nextMonth = MonthInView(next.month)) {
      const DataChallenge* day = nextMonth->FindDay(next);
      if (day && !day->IsUnlocked && IsPlayable(next)) return next;
    }
    if (months_.size() > 1) {
      const LocalDateTime current = GetNewestDayNotUnlocked(months_[1]->IndexMonth);
      if (!IsEmptyDate(current)) return current;
    }
    return months_.empty() ? LocalDateTime{} : GetNewestDayNotUnlocked(months_[0]->IndexMonth);
  }
  // Reached when every month in view is fully solved.
  return today_;
}

bool DailyCalendar::Unlock(const LocalDateTime& date) {
  // Chooses the month by number only; FindDay then compares the full date, so the same month of
  // another year is not found.
  const size_t position = date.month == today_.month ? 1 : 0;
  if (position >= months_.size()) return false;
  DataChallengeMonth& month = *months_[position];
  DataChallenge* day = month.FindDay(date);
  if (!day || day->IsUnlocked) return false;
  day->IsUnlocked = true;
  // Counted once a day thanks to the return above, which keeps the total comparable with the
  // number of days in GetNextDate.
  ++month.TotalUnlocked;
  month.IsCompleted = true;
  return true;
}

std::string DailyChallengeConfigManager::GetNameMap(const LocalDateTime& date) const {
  char day[8];
  // The year plays no part, so a row serves its day in every year: 1 March looks up "01/03".
  std::snprintf(day, sizeof day, "%02d/%02d", date.day % 100, date.month % 100);
  for (const auto& row : ListMapDataChallenge)
    if (row.Day == day) return row.MapID;
  return "";
}

int DailyChallengeConfigManager::checkData(const IResourceStore& store) const {
  int failed = 0;
  for (const auto& row : ListMapDataChallenge) {
    const auto text = store.Read(std::string(HandleTextFile::kDaily) + row.MapID);
    // A missing file and a text that does not parse both count as failures.
    if (text && ParseLevelData(*text)) continue;
    ++failed;
    LogError("DailyChallengeConfigManager Can't load level map : " + row.MapID);
  }
  LogError("DailyChallengeConfigManager DONE");
  return failed;
}

DailyChallengeConfigManager DailyChallengeConfigManager::FromCsv(const std::string& text) {
  DailyChallengeConfigManager config;
  const auto rows = ParseCsv(text);
  if (rows.empty()) return config;
  const auto columns = FindColumns(rows[0], {"MapID", "Day"});
  if (columns[0] < 0 || columns[1] < 0) {
    LogError("DailyChallengeConfig: the header needs the columns MapID and Day");
    return config;
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // Both columns are read below, so the row must reach the further one.
    const size_t need = static_cast<size_t>(std::max(columns[0], columns[1]));
    // The day is checked for shape only, five characters with a slash in the middle, the form
    // GetNameMap compares against.
    if (row.size() <= need || row[columns[0]].empty() || row[columns[1]].size() != 5 || row[columns[1]][2] != '/') {
      // Counts from 1 with the header as row 1; blank lines were dropped earlier and are not
      // counted.
      LogWarning("DailyChallengeConfig: skipped row " + std::to_string(i + 1));
      continue;
    }
    config.ListMapDataChallenge.push_back({row[columns[0]], row[columns[1]]});
  }
  return config;
}

}  // namespace spider
