#pragma once

#include <functional>
#include <string>

namespace spider {

enum class LogLevel { Info, Warning, Error };

// The game's log. The engine installs a sink; without one, lines go nowhere, which keeps
// tests and the tools quiet.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void SetLogSink(LogSink sink);
void Log(const std::string& line);
void LogWarning(const std::string& line);
void LogError(const std::string& line);

}  // namespace spider
