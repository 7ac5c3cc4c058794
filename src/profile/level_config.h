#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spider {

// A level triple for the level bar: x = level, y = experience within it, z = experience
// needed to leave it (0 at the highest level).
struct Vector3Int {
  int32_t x = 0, y = 0, z = 0;
  bool operator==(const Vector3Int&) const = default;
};

struct LevelUserConfigManager {
  int32_t ExpNewDealAdd = 0;
  int32_t MaxLevelUser = 1;
  // Entry i: the experience needed to go from level i + 1 to level i + 2.
  std::vector<int32_t> ListLevelRequiredXP;

  // Beyond the table every level needs the last entry; 0 for an empty table.
  int32_t RequirementOf(int32_t level) const;
};

struct TitleUnit {
  std::string title;           // shown once unlocked
  std::string titleRepresent;  // shown while locked
  int32_t levelUnLock = 0;
};

struct TitlesData {
  std::vector<TitleUnit> item;
};

struct AvatUnit {
  std::string icon;
  int32_t numberTrophy = 0;
};

struct AvataData {
  std::vector<AvatUnit> item;
};

// Authoring: fills the title table from its JSON source ({"MyArray": [{"TitleID", "Level",
// "Title", "TitlePresent", "level"}]}).
class CreateTitleData {
 public:
  struct Entry {
    int32_t TitleID = 0;
    int32_t Level = 0;
    std::string Title;
    std::string TitlePresent;
    std::string level;
  };
  struct Root {
    std::vector<Entry> MyArray;
  };

  std::string textAsset;
  Root datajson;

  // False (logged) when the text cannot be read or the table has fewer entries than it.
  bool Create(TitlesData& titles);
};

}  // namespace spider
