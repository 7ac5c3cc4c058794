#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace spider::engine {

enum class LogLevel { Info, Warning, Error };

// The engine's log. Lines go to standard error unless a sink is set; the boot may switch the
// log off for shipped builds, in which case lines are formatted nowhere.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void SetEnabled(bool enabled);
  static bool Enabled();
  // Replaces the output (tests capture lines); an empty sink restores standard error.
  static void SetSink(Sink sink);

  template <class... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    if (Enabled()) Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    if (Enabled()) Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    if (Enabled()) Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view line);
};

}  // namespace spider::engine
