// The daily challenge date as GameState keeps it.
#include "core/ports.h"

namespace spider {

namespace {
// A tick is 100 nanoseconds, so a second holds ten million.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
// Keeps the low 62 bits; the two bits above them are not part of the tick count.
constexpr int64_t kTickMask = (int64_t{1} << 62) - 1;
// Ticks of 9999-12-31T23:59:59.9999999, the last date the tick form can hold.
constexpr int64_t kMaxTicks = 3155378975999999999;

// Days from 0001-01-01 in the proleptic Gregorian calendar (H. Hinnant's civil algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the end of the previous year, which puts the leap day last in
  // the year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months run from March as 0: March starts at day 0, April at (153 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // from 0000-03-01 to 0001-01-01
}
}  // namespace

int64_t TicksFromDateTime(const LocalDateTime& date) {
  const int64_t days = DaysFromCivil(date.year, date.month, date.day);
  const int64_t seconds = int64_t{date.hour} * 3600 + int64_t{date.minute} * 60 + date.second;
  return days * kTicksPerDay + seconds * kTicksPerSecond;
}

LocalDateTime DateTimeFromTicks(int64_t ticks) {
  // The mask also makes a negative input non-negative, so the divisions below need no rounding
  // care.
  ticks &= kTickMask;
  if (ticks > kMaxTicks) return LocalDateTime{};
  const int64_t days = ticks / kTicksPerDay + 306;
  const int64_t secondsOfDay = ticks % kTicksPerDay / kTicksPerSecond;
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  // The corrections keep a leap day in its own year: day 1460 gives 1459 / 365 = 3, not 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  return LocalDateTime{static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d),
                       static_cast<int32_t>(secondsOfDay / 3600), static_cast<int32_t>(secondsOfDay / 60 % 60),
                       static_cast<int32_t>(secondsOfDay % 60)};
}

}  // namespace spider
