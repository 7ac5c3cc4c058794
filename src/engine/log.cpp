/*
 * Holds one process-wide switch and one output for log lines; the logging templates test the
 * switch before formatting, and Write sends the line to the sink or standard error.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace spider::engine {
namespace {

std::atomic<bool> gEnabled{true};
std::mutex gMutex;
Log::Sink& SinkRef() {
  static Log::Sink sink;
  return sink;
}

}  // namespace

void Log::SetEnabled(bool enabled) { gEnabled = enabled; }
bool Log::Enabled() { return gEnabled; }

void Log::SetSink(Sink sink) {
  std::lock_guard lock(gMutex);
  SinkRef() = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(gMutex);
  if (SinkRef()) {
    // Runs with the mutex held, so a sink must not log or call SetSink.
    SinkRef()(level, line);
    return;
  }
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

}  // namespace spider::engine
