/*
 * Formats whole numbers with grouped digits and durations as minutes and seconds; the
 * floating-point overload rounds, limits the range and hands over to the integer one.
 */
#include "engine/number_format.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace spider::engine {

std::string FormatGrouped(int64_t value, char separator) {
  // Work in unsigned so that the lowest int64 value has a magnitude too.
  const bool negative = value < 0;
  uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // The longest result takes 26 characters: 19 digits, 6 separators and a sign.
  char buffer[32];
  int pos = sizeof(buffer);
  int digits = 0;
  do {
    // Digits are written backwards from the lowest, so 1234 gets its separator just before the 1.
    if (digits > 0 && digits % 3 == 0) buffer[--pos] = separator;
    buffer[--pos] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (negative) buffer[--pos] = '-';
  return std::string(buffer + pos, sizeof(buffer) - static_cast<size_t>(pos));
}

std::string FormatGrouped(double value, char separator) {
  if (std::isnan(value)) return "0";
  const double rounded = std::round(value);
  // Casting a double beyond the int64 range is undefined, so values this large saturate instead.
  if (rounded >= 9.2e18) return FormatGrouped(std::numeric_limits<int64_t>::max(), separator);
  if (rounded <= -9.2e18) return FormatGrouped(std::numeric_limits<int64_t>::min(), separator);
  const auto whole = static_cast<int64_t>(rounded);
  return FormatGrouped(whole == 0 ? int64_t{0} : whole, separator);
}

std::string FormatMinutesSeconds(int64_t totalSeconds) {
  if (totalSeconds < 0) totalSeconds = 0;
  return fmt::format("{:02}:{:02}", totalSeconds / 60, totalSeconds % 60);
}

}  // namespace spider::engine
