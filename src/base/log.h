#pragma once

#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

namespace spider {

enum class LogLevel { Info, Warning, Error };

// The game's one log, for every layer. Lines go to the sink the program installs; with none,
// they go nowhere, which keeps the tests and the tools quiet. A shipped build may switch the
// log off, and then lines are not even formatted.
//   Log("plain text");  LogWarning("{} of {}", a, b);  LogError(text);
using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace log_detail {
struct State {
  std::mutex mutex;  // the tools' worker threads log too
  LogSink sink;
  std::atomic<bool> enabled{true};
};
inline State& Get() {
  static State state;
  return state;
}
}  // namespace log_detail

// An empty sink makes the log quiet again.
inline void SetLogSink(LogSink sink) {
  auto& s = log_detail::Get();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}
inline void SetLogEnabled(bool enabled) { log_detail::Get().enabled = enabled; }
inline bool LogEnabled() { return log_detail::Get().enabled; }

inline void WriteLog(LogLevel level, std::string_view line) {
  auto& s = log_detail::Get();
  if (!s.enabled) return;
  std::lock_guard lock(s.mutex);
  if (s.sink) s.sink(level, line);
}

// The sink of a program run by a person: standard error, with the level in front.
inline LogSink StderrLogSink() {
  return [](LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  };
}

inline void Log(std::string_view line) { WriteLog(LogLevel::Info, line); }
inline void LogWarning(std::string_view line) { WriteLog(LogLevel::Warning, line); }
inline void LogError(std::string_view line) { WriteLog(LogLevel::Error, line); }

template <class A, class... Args>
void Log(fmt::format_string<A, Args...> f, A&& a, Args&&... args) {
  if (LogEnabled()) WriteLog(LogLevel::Info, fmt::format(f, std::forward<A>(a), std::forward<Args>(args)...));
}
template <class A, class... Args>
void LogWarning(fmt::format_string<A, Args...> f, A&& a, Args&&... args) {
  if (LogEnabled()) WriteLog(LogLevel::Warning, fmt::format(f, std::forward<A>(a), std::forward<Args>(args)...));
}
template <class A, class... Args>
void LogError(fmt::format_string<A, Args...> f, A&& a, Args&&... args) {
  if (LogEnabled()) WriteLog(LogLevel::Error, fmt::format(f, std::forward<A>(a), std::forward<Args>(args)...));
}

}  // namespace spider
