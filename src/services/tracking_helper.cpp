/*
 * Turns the session's start hour and its running seconds into two text parameters for events.
 */
#include "services/tracking_helper.h"

#include <cmath>
#include <cstdio>

namespace spider::services {

TrackingHelper::TrackingHelper(const LocalDateTime& start) : doneGetGameTime(true), game_time(RoundedHour(start)) {}

std::string TrackingHelper::RoundedHour(const LocalDateTime& time) {
  // 23:30 gives 24, and the remainder wraps it to "00".
  const int hour = (time.hour + (time.minute >= 30 ? 1 : 0)) % 24;
  char text[4];
  std::snprintf(text, sizeof text, "%02d", hour);
  return text;
}

void TrackingHelper::AppendInfo(EventParams& params) const {
  // Whole seconds, rounded down: 59.9 is sent as 59.
  params.emplace_back("session_time", std::to_string(static_cast<long long>(std::floor(session_time_float))));
  params.emplace_back("session_start_time", game_time);
}

}  // namespace spider::services
