#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace spider::cinematic {

// The celebrations, in the order CinematicManager runs them by index.
enum class CinematicId : int32_t {
  Spider = 0,
  Line = 1,
  Rotate = 2,
  Clock = 3,
  Square = 4,
  Triangle = 5,
  CircleCard = 6,
  Thumbup = 7,
  Start = 8,
  Face = 9,
};
constexpr int32_t kCinematicCount = 10;

// The remote value "first_install_cinematic_sequence": which celebration the first wins show.
struct CinematicConfig {
  std::vector<int32_t> idCinematic;
};
// The built-in value when the remote one never arrived.
extern const char* const kDefaultFirstInstallSequence;

// The celebration of the w-th win (w counts this one): the list's entry w - 1 while w is within
// the list, else -1 (pick at random). A value that does not read as the record answers 0.
int32_t FirstTimeCinematic(const std::string& remoteValue, int32_t totalDealWin);

// The celebration layer's width/height matching factor: 0 in portrait; in landscape the
// index's entry of the list, or 0.2 past its end.
float CinematicCanvasMatch(int32_t index, bool portrait, const std::vector<float>& landscapeScales);

// The little vector helpers of the celebrations.
struct PhysicsUtils {
  static constexpr float Cos45 = 0.70710677f;
  // (x, y) turned `angle` degrees counter-clockwise.
  static engine::Vec2 RotateVectorByAngle(float x, float y, float angle);
  // start + direction scaled to `distance` (start itself for a zero direction).
  static engine::Vec2 GetPointByVectorAndDistanceV2(engine::Vec2 start, engine::Vec2 direction, float distance);
};

// Card i's target slot when n cards in list order share `slots` targets: groups of n / slots,
// the last target taking the rest (the clock, the square and the triangle).
int32_t GroupSlot(int32_t i, int32_t n, int32_t slots);

}  // namespace spider::cinematic
