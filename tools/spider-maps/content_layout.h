#pragma once

// Where the prepared deals live in the content folder, and how many there are.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace spider::maps {

// Every class table holds at least this many maps.
constexpr size_t kMinClassRows = 200;
// The table check looks for "Map_4_1" up to "Map_4_3000", so 0 to 3000 ship.
constexpr size_t kFourSuitMaps = 3001;

inline const char* kDailyFolder = "Data/DailyChallenge";
inline const char* kDailyTable = "DailyChallengeConfig.csv";
inline const char* kDailySolutions = "solutions/DailyChallenge.jsonl";

inline std::string MapFolder(int suits) { return "Data/Type" + std::to_string(suits); }
inline std::string SolutionFile(int suits) { return "solutions/Type" + std::to_string(suits) + ".jsonl"; }
inline std::string ClassTableFile(int suits, int k) {
  static const char* kClass[3] = {"30", "60", "100"};
  return "NewDealConfigType" + std::to_string(suits) + "_" + kClass[k] + ".csv";
}

// "dd/MM" of every day of a leap year, 29 February included, in calendar order.
inline std::vector<std::string> DaysOfTheYear() {
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<std::string> days;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= kDays[m - 1]; ++d) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d/%02d", d, m);
      days.push_back(text);
    }
  return days;
}
// "Day_01_02" for "01/02".
inline std::string DailyMapName(const std::string& day) { return "Day_" + day.substr(0, 2) + "_" + day.substr(3, 2); }

}  // namespace spider::maps
