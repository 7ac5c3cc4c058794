// The shipped deals: a sample of the kept solutions is replayed through the controller on
// every run, under both deal rules (the full set: `spider-maps check --replay 0`).
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "deals/game_sandbox.h"
#include "deals/handle_text_file.h"
#include "deals/resource_store.h"
#include "deals/solver.h"

namespace spider::solver {
namespace {

struct SolutionFile {
  const char* file;
  const char* folder;
};

TEST(ShippedDeals, ASampleOfTheKeptSolutionsWinsThroughTheController) {
  const FolderResourceStore store(SPIDER_CONTENT_DIR);
  GameSandbox sandbox;
  for (const auto& [file, folder] : {SolutionFile{"solutions/Type1.jsonl", "Data/Type1/"},
                                     SolutionFile{"solutions/Type2.jsonl", "Data/Type2/"},
                                     SolutionFile{"solutions/Type4.jsonl", "Data/Type4/"},
                                     SolutionFile{"solutions/DailyChallenge.jsonl", "Data/DailyChallenge/"}}) {
    std::ifstream in(std::string(SPIDER_CONTENT_DIR) + "/" + file);
    ASSERT_TRUE(in) << file;
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_GT(lines.size(), 200u) << file;
    // Four lines spread over the file, the last one included.
    for (size_t k = 1; k <= 4; ++k) {
      const auto& line = lines[k * lines.size() / 4 - 1];
      const std::string map = line["map"].get<std::string>();
      const auto level = ParseLevelData(store.Read(folder + map).value_or(""));
      ASSERT_TRUE(level) << folder << map;
      const auto deck = sandbox.BoardFromListCard(level->ListCard);
      ASSERT_TRUE(deck) << map;
      const auto moves = MovesFromText(line["moves"].get<std::string>());
      ASSERT_TRUE(moves) << map;
      for (DealRule rule : {DealRule::Strict, DealRule::Unrestricted}) {
        const auto replay = sandbox.Play(*deck, *moves, rule);
        EXPECT_TRUE(replay.won) << folder << map << " (" << RuleName(rule) << "): " << replay.error;
      }
    }
  }
}

}  // namespace
}  // namespace spider::solver
