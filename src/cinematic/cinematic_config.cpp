/*
 * Works out which celebration an early win plays, how the layer is matched to the window and which
 * target a card goes to. The choice reads a JSON text; the rest is plain arithmetic, and nothing
 * is kept between calls.
 */
#include "cinematic/cinematic_config.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/log.h"

namespace spider::cinematic {

const char* const kDefaultFirstInstallSequence = R"({"idCinematic":[0,1,2,3]})";

int32_t FirstTimeCinematic(const std::string& remoteValue, int32_t totalDealWin) {
  CinematicConfig config;
  try {
    const auto json = nlohmann::json::parse(remoteValue);
    for (const auto& id : json.at("idCinematic")) {
      // Throwing sends a wrong entry to the same handler as broken JSON or a missing key, so one
      // bad entry rejects the whole list.
      if (!id.is_number_integer()) throw std::invalid_argument("an entry is not a whole number");
      config.idCinematic.push_back(id.get<int32_t>());
    }
  } catch (const std::exception& e) {
    LogError(std::string("first_install_cinematic_sequence is not readable: ") + e.what());
    return 0;
  }
  const auto count = static_cast<int64_t>(config.idCinematic.size());
  // With [0,1,2,3], win 2 gives entry 1, while wins 0 and 5 give -1.
  if (totalDealWin < 1 || totalDealWin > count) return -1;
  const int32_t id = config.idCinematic[static_cast<size_t>(totalDealWin - 1)];
  // An entry that names no celebration plays the first one rather than none.
  return id >= 0 && id < kCinematicCount ? id : 0;
}

float CinematicCanvasMatch(int32_t index, bool portrait, const std::vector<float>& landscapeScales) {
  if (portrait) return 0.0f;
  if (index >= 0 && static_cast<size_t>(index) < landscapeScales.size()) return landscapeScales[static_cast<size_t>(index)];
  return 0.2f;
}

engine::Vec2 PhysicsUtils::RotateVectorByAngle(float x, float y, float angle) {
  // The factor is pi / 180.
  const float a = angle * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  return {x * c - y * s, x * s + y * c};
}

engine::Vec2 PhysicsUtils::GetPointByVectorAndDistanceV2(engine::Vec2 start, engine::Vec2 direction, float distance) {
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (length <= 0.0f) return start;
  return {start.x + direction.x * distance / length, start.y + direction.y * distance / length};
}

int32_t GroupSlot(int32_t i, int32_t n, int32_t slots) {
  // With 104 cards and 12 slots k is 8, so cards 88 to 95 get slot 11, and so do 96 to 103.
  const int32_t k = n / slots;
  if (k <= 0) return i < slots ? i : slots - 1;
  return i / k < slots - 1 ? i / k : slots - 1;
}

}  // namespace spider::cinematic
