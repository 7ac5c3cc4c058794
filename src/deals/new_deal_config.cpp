/*
 * Loads the prepared deal tables and picks the next map name from them. Until LoadTables fills the
 * lists there is nothing to draw from, and an empty list gives an empty name. GetNameMap updates
 * the win-rate class kept in CurrentWinRate, then GetNameMapWithWinRate draws a random row from
 * the table it selects; four-suit names are built from a random number instead. checkData goes
 * over the same tables and reports names without a map file.
 */
#include "deals/new_deal_config.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "base/log.h"
#include "deals/csv_table.h"
#include "deals/handle_text_file.h"

namespace spider {

namespace {
constexpr int32_t kFirstDeals = 9;
constexpr int32_t kLosingStreakStep = 8;
constexpr int32_t kWinningStreakStep = 5;
constexpr int32_t kFourSuitChecks = 3000;
const std::string kCheckPrefix = "NewDealConfigManager :  Can't load level map ";

// The whole text must be a number: from_chars skips no leading blanks and takes no plus sign, and
// the end check refuses leftovers, so "12a" and " 12" both fail.
bool ParseInt(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Reads a map file and says whether it holds a usable map.
bool HasMap(const IResourceStore& store, const std::string& path) {
  auto text = store.Read(path);
  return text && !text->empty();
}
}  // namespace

std::string NewDealConfigManager::GetNameMap(int32_t typeMap, int32_t totalDealPlayed, int32_t winningStreak,
                                             int32_t lossingStreak, int32_t& _Winrate) {
  if (typeMap == FourType) {
    randNum = random_.Range(0, TotalMapType4);
    // There is no table row behind a four-suit map, so -1 stands for no win rate.
    _Winrate = -1;
    return "Map_4_" + std::to_string(randNum);
  }
  int32_t typeWinRate = CurrentWinRate;
  // The early deals take precedence over streaks. The class outlives the call, so a streak that
  // goes on moves it again each time: from 2, losing streaks of 8 and then 9 give 1 and then 0,
  // where the clamp holds it.
  if (totalDealPlayed <= kFirstDeals) {
    typeWinRate = CurrentWinRate = 1;
  } else if (lossingStreak >= kLosingStreakStep) {
    typeWinRate = CurrentWinRate = std::max(CurrentWinRate - 1, 0);
  } else if (winningStreak >= kWinningStreakStep) {
    typeWinRate = CurrentWinRate = std::min(CurrentWinRate + 1, 2);
  }
  return GetNameMapWithWinRate(typeWinRate, typeMap, _Winrate);
}

std::string NewDealConfigManager::GetNameMapWithWinRate(int32_t typeWinRate, int32_t typeMap, int32_t& _Winrate) {
  _Winrate = -1;
  const std::vector<NewDealData>* table = nullptr;
  if (typeMap == OneType && typeWinRate >= 0 && typeWinRate <= 2)
    table = Table(typeWinRate);
  else if (typeMap == TwoType)
    table = &ListNewDealType2_30;
  // Also keeps the draw below from getting an empty range; _Winrate is still -1 here.
  if (!table || table->empty()) return "";
  randNum = random_.Range(0, static_cast<int32_t>(table->size()));
  _Winrate = (*table)[randNum].WinRate;
  return (*table)[randNum].MapID;
}

// The order here must match kTableFiles and kTableNames, since one index addresses all three.
std::vector<NewDealData>* NewDealConfigManager::Table(int index) {
  std::vector<NewDealData>* tables[] = {&ListNewDealType1_30, &ListNewDealType1_60, &ListNewDealType1_100,
                                        &ListNewDealType2_30, &ListNewDealType2_60, &ListNewDealType2_100};
  return index >= 0 && index < 6 ? tables[index] : nullptr;
}

const std::vector<NewDealData>* NewDealConfigManager::Table(int index) const {
  return const_cast<NewDealConfigManager*>(this)->Table(index);
}

int NewDealConfigManager::checkData(const IResourceStore& store) const {
  int missing = 0;
  for (int t = 0; t < 6; ++t) {
    const std::string folder = HandleTextFile::FolderOf(t < 3 ? OneType : TwoType);
    const auto& rows = *Table(t);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (HasMap(store, folder + rows[i].MapID)) continue;
      ++missing;
      LogError(kCheckPrefix + kTableNames[t] + ": " + rows[i].MapID + " ___ " + std::to_string(i));
    }
  }
  for (int n = 1; n <= kFourSuitChecks; ++n) {
    const std::string name = "Map_4_" + std::to_string(n);
    if (HasMap(store, std::string(HandleTextFile::kType4) + name)) continue;
    ++missing;
    LogError(kCheckPrefix + "Type4: " + name + " ___ " + std::to_string(n));
  }
  LogError("NewDealConfigManager :  Done");
  return missing;
}

std::vector<NewDealData> NewDealConfigManager::ParseTable(const std::string& text, const std::string& tableName) {
  std::vector<NewDealData> table;
  const auto rows = ParseCsv(text);
  if (rows.empty()) return table;
  // Columns are found by header name, so their order in the file is free. With MapID at 2 and
  // WinRate at 0, need below is 2 and a row must have at least three cells.
  const auto columns = FindColumns(rows[0], {"MapID", "WinRate"});
  if (columns[0] < 0 || columns[1] < 0) {
    LogError(tableName + ": the header needs the columns MapID and WinRate");
    return table;
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    NewDealData data;
    const size_t need = static_cast<size_t>(std::max(columns[0], columns[1]));
    // A map name is a file name inside its folder, never a path.
    if (row.size() <= need || !ParseInt(row[columns[1]], data.WinRate) || row[columns[0]].empty() ||
        row[columns[0]].find('/') != std::string::npos || !IsSafeResourcePath(row[columns[0]])) {
      // Rows are counted from one with the header as row 1, so i = 1 is reported as row 2.
      LogWarning(tableName + ": skipped row " + std::to_string(i + 1));
      continue;
    }
    data.MapID = row[columns[0]];
    table.push_back(std::move(data));
  }
  return table;
}

void NewDealConfigManager::LoadTables(const IResourceStore& store) {
  for (int t = 0; t < 6; ++t) {
    const std::string path = std::string("Config/") + kTableFiles[t];
    auto text = store.Read(path);
    if (!text) {
      LogError("NewDealConfigManager: no table " + path);
      // Drops rows left from an earlier load.
      Table(t)->clear();
      continue;
    }
    *Table(t) = ParseTable(*text, kTableNames[t]);
  }
  auto settings = store.Read(std::string("Config/") + kSettingsFile);
  // Missing or unparsable settings become a null value, which is not an object and so ends in the
  // error branch.
  const auto json = settings ? ParseJsonInput(*settings).value_or(nlohmann::json()) : nlohmann::json();
  auto it = json.is_object() ? json.find("TotalMapType4") : json.end();
  // The range check comes first so that the int32 conversion below cannot overflow.
  if (json.is_object() && it != json.end() && JsonInteger(*it, 0, INT32_MAX)) {
    TotalMapType4 = it->get<int32_t>();
  } else {
    LogError("NewDealConfigManager: no TotalMapType4 in Config/" + std::string(kSettingsFile));
    TotalMapType4 = 0;
  }
}

}  // namespace spider
