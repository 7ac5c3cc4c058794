
/*
 * Checks that the log hands its sink the level and the finished text of a line, and nothing while
 * it is switched off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
namespace spider {
namespace {

TEST(Log, LinesReachTheSinkWithTheirLevelUnlessTheLogIsOff) {
  std::vector<std::string> lines;
  SetLogSink([&](LogLevel level, std::string_view line) {
    lines.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(line));
  });
  // With no arguments the braces stay as they are, not read as a placeholder.
  Log("plain {text}");
  LogWarning("{} of {}", 3, "four");
  LogError(std::string("built"));
  SetLogEnabled(false);
  LogError("not written {}", 1);
  SetLogEnabled(true);
  // The sink refers to the local vector, so it is removed before that goes away.
  SetLogSink(nullptr);
  Log("quiet without a sink");
  EXPECT_EQ(lines, (std::vector<std::string>{"0 plain {text}", "1 3 of four", "2 built"}));
}

}  // namespace
}  // namespace spider
