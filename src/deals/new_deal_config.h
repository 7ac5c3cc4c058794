#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/random_source.h"
#include "deals/resource_store.h"
#include "deals/stage_mode_utilities.h"

namespace spider {

// One row of a new-deal table: a map of the table's suit folder and its measured win rate.
struct NewDealData {
  std::string MapID;
  int32_t WinRate = 0;
  bool operator==(const NewDealData&) const = default;
};

// The prepared classic deals by win-rate class, and the choice of the next one: the first
// ten deals come from the middle class, a long losing streak steps down to easier maps and
// a winning streak up to harder ones. Also the deal source of the controller.
class NewDealConfigManager : public IDealSource {
 public:
  // The table files under the content's "Config/" folder, in field order.
  static constexpr const char* kTableFiles[6] = {
      "NewDealConfigType1_30.csv", "NewDealConfigType1_60.csv", "NewDealConfigType1_100.csv",
      "NewDealConfigType2_30.csv", "NewDealConfigType2_60.csv", "NewDealConfigType2_100.csv"};
  static constexpr const char* kTableNames[6] = {"ListNewDealType1_30", "ListNewDealType1_60",
                                                 "ListNewDealType1_100", "ListNewDealType2_30",
                                                 "ListNewDealType2_60", "ListNewDealType2_100"};
  static constexpr const char* kSettingsFile = "NewDealConfig.json";

  explicit NewDealConfigManager(RandomSource& random) : random_(random), stages_(random) {}

  std::vector<NewDealData> ListNewDealType1_30;
  std::vector<NewDealData> ListNewDealType1_60;
  std::vector<NewDealData> ListNewDealType1_100;
  std::vector<NewDealData> ListNewDealType2_30;
  std::vector<NewDealData> ListNewDealType2_60;
  std::vector<NewDealData> ListNewDealType2_100;
  int32_t TotalMapType4 = 0;
  int32_t randNum = 0;
  int32_t CurrentWinRate = 0;

  std::string GetNameMap(int32_t typeMap, int32_t totalDealPlayed, int32_t winningStreak, int32_t lossingStreak,
                         int32_t& _Winrate) override;
  std::string GetNameMapWithWinRate(int32_t typeWinRate, int32_t typeMap, int32_t& _Winrate);
  DeckData GenCardByLevel(int32_t stage) override { return stages_.GenCardByLevel(stage); }
  StageModel GetStageModel(int32_t stage) override { return StageModeUtilities::GetModel(stage); }

  // Checks every row against the map files and the four-suit maps 1 to 3000, logging each
  // one missing; answers how many were missing.
  int checkData(const IResourceStore& store) const;

  // Reads the six tables and the settings from the "Config/" folder of the store; a table
  // that is missing stays empty, rows that cannot be read are skipped; both are logged.
  void LoadTables(const IResourceStore& store);
  // One table's CSV text (columns MapID, WinRate).
  static std::vector<NewDealData> ParseTable(const std::string& text, const std::string& tableName);
  std::vector<NewDealData>* Table(int index);
  const std::vector<NewDealData>* Table(int index) const;

 private:
  RandomSource& random_;
  StageModeUtilities stages_;
};

}  // namespace spider
