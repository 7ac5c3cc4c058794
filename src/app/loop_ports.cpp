/*
 * Reads the local time for the rules and passes analytics events to a target, or writes them to
 * the log while none is set.
 */
#include "app/loop_ports.h"

#include <ctime>

#include "base/log.h"

namespace spider::app {

LocalDateTime SystemClock::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0, so 124 becomes 2024 and 2 becomes March.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void LogEvents::LogEvent(const std::string& name, const EventParams& params) {
  if (target) {
    target->LogEvent(name, params);
    return;
  }
  std::string line = "analytics: " + name;
  for (const auto& [key, value] : params) line += " " + key + "=" + value;
  Log("{}", line);
}

}  // namespace spider::app
