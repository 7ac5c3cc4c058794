/*
 * Maps stage indexes to their state and to their place on the zig-zag path, without state of its
 * own. For stages from 0 up, the two place functions undo each other.
 */
#include "shell/stage_list.h"

#include <algorithm>

namespace spider::shell {

StageItemData StageItemAt(int32_t stage, const std::vector<Stage>& records) {
  const auto n = static_cast<int32_t>(records.size());
  StageItemData item;
  item.levelId = stage;
  if (stage < 0) return item;
  if (stage < n) {
    item.unlocked = true;
    item.star = std::clamp(records[static_cast<size_t>(stage)].star, 0, 3);
  } else if (stage == n) {
    item.unlocked = n == 0 || records.back().star >= 1;
  }
  return item;
}

StagePlace PlaceOfStage(int32_t stage) {
  StagePlace place{stage / kStagesPerRow, stage % kStagesPerRow};
  // Stage 5 is second in row 1, so it is drawn at column 4 - 1 - 1 = 2.
  if (place.row % 2 == 1) place.column = kStagesPerRow - 1 - place.column;
  return place;
}

int32_t StageAtPlace(StagePlace place) {
  const int32_t inRow = place.row % 2 == 1 ? kStagesPerRow - 1 - place.column : place.column;
  return place.row * kStagesPerRow + inRow;
}

}  // namespace spider::shell
