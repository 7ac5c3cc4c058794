#pragma once

#include <string>

#include "core/ports.h"

namespace spider::services {

// The play-time figures of the timed events: the hour the session started (rounded to the
// nearest hour, two digits) and the seconds played since.
class TrackingHelper {
 public:
  explicit TrackingHelper(const LocalDateTime& start);
  void Update(double dt) { session_time_float += dt; }
  // "session_time" and "session_start_time", appended to params.
  void AppendInfo(EventParams& params) const;
  static std::string RoundedHour(const LocalDateTime& time);

  bool doneGetGameTime = false;
  double session_time_float = 0;
  std::string game_time;
  std::string tracking_uid, tracking_username;
};

}  // namespace spider::services
