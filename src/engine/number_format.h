#pragma once

#include <cstdint>
#include <string>

namespace spider::engine {

// Whole number with groups of thousands and no decimals: 1234567 -> "1,234,567".
// Fractions are rounded half away from zero, as the game's "N0" format does.
std::string FormatGrouped(int64_t value, char separator = ',');
std::string FormatGrouped(double value, char separator = ',');
// Minutes and seconds with two digits each ("{0:D2}:{1:D2}"); minutes grow past 99.
// Negative durations show as "00:00".
std::string FormatMinutesSeconds(int64_t totalSeconds);

}  // namespace spider::engine
