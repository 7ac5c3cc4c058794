#pragma once

#include <cstdint>
#include <vector>

#include "core/game_model.h"

namespace spider::shell {

// The stage list as a path of four stages a row, row 0 on top, zig-zagging: even rows run
// left to right, odd rows right to left, so each row starts under the end of the one above.
inline constexpr int32_t kStagesPerRow = 4;
inline constexpr int32_t kStageRows = 10000;

struct StageItemData {
  int32_t levelId = -1;  // stage index from 0
  bool unlocked = false;
  int32_t star = 0;  // 0 to 3
};

// Stage i with the player's records: played ones are open with their stars; the one after
// them opens once the last has a star (the first always); the rest are locked.
StageItemData StageItemAt(int32_t stage, const std::vector<Stage>& records);

struct StagePlace {
  int32_t row = 0, column = 0;  // column 0 is the left-most
  bool operator==(const StagePlace&) const = default;
};
StagePlace PlaceOfStage(int32_t stage);
int32_t StageAtPlace(StagePlace place);

}  // namespace spider::shell
