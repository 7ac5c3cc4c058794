/*
 * Starts the built engine through a shell, feeds it a script file and checks what reaches standard
 * output. One test checks the answer lines of a short command script, the other the closing line
 * of a demo game.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/record_json.h"

namespace spider {
namespace {

// Runs the real program with a script on its standard input; answers its output lines.
std::vector<std::string> RunEngine(const std::string& script, const std::string& args = "") {
  // The process id keeps test processes running at the same time from sharing a script file.
  const auto input = std::filesystem::temp_directory_path() / ("spider-engine-in-" + std::to_string(::getpid()));
  std::ofstream(input) << script;
  // Log lines go to standard error and are dropped here.
  const std::string command = std::string(SPIDER_ENGINE_BINARY) + " " + args + " < " + input.string() + " 2>/dev/null";
  std::vector<std::string> lines;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    char buffer[1 << 16];
    std::string pending;
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, out)) > 0) pending.append(buffer, n);
    ::pclose(out);
    std::istringstream stream(pending);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
  }
  std::filesystem::remove(input);
  return lines;
}

TEST(EngineProcess, AnswersEveryCommandWithOneJsonLine) {
  const auto lines = RunEngine(
      "{\"cmd\":\"stage\",\"stage\":3,\"seed\":5}\n"
      "\n"
      "garbage\n"
      "{\"cmd\":\"deal\"}\n"
      "{\"cmd\":\"undo\"}\n"
      "{\"cmd\":\"state\"}\n");
  // Six lines went in, but the blank one gets no answer.
  ASSERT_EQ(lines.size(), 5u);
  const Json first = Json::parse(lines[0]);
  EXPECT_EQ(first["ok"], true);
  EXPECT_EQ(Json::parse(lines[1])["ok"], false);
  const Json state = Json::parse(lines[4]);
  EXPECT_TRUE(state["deskData"].contains("ListPile"));
  // The undo took back the deal, so no step remains.
  EXPECT_TRUE(state["moveHistory"].empty());
}

TEST(EngineProcess, DemoPlaysADealToTheEnd) {
  const auto lines = RunEngine("", "--demo --seed 3");
  ASSERT_FALSE(lines.empty());
  const std::string& last = lines.back();
  EXPECT_TRUE(last.rfind("Won", 0) == 0 || last.rfind("No more moves", 0) == 0) << last;
}

}  // namespace
}  // namespace spider
