/*
 * Keeps one sink for the whole process and hands it each line with its level.
 */
#include "core/log.h"

#include <utility>

namespace spider {

namespace {
LogSink& Sink() {
  // Built on first use, so even static initialisers find a constructed sink.
  static LogSink sink;
  return sink;
}
void Write(LogLevel level, const std::string& line) {
  if (Sink()) Sink()(level, line);
}
}  // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }
void Log(const std::string& line) { Write(LogLevel::Info, line); }
void LogWarning(const std::string& line) { Write(LogLevel::Warning, line); }
void LogError(const std::string& line) { Write(LogLevel::Error, line); }

}  // namespace spider
