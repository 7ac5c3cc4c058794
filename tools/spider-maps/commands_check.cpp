// check: the tables against the map files, every map a valid deal of its folder, a
// different deal for every day, and the kept solutions replayed through the controller.
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "commands.h"
#include "content_layout.h"
#include "base/json_input.h"
#include "core/random_source.h"
#include "deals/daily_challenge.h"
#include "deals/game_sandbox.h"
#include "deals/handle_text_file.h"
#include "deals/new_deal_config.h"
#include "deals/resource_store.h"

namespace spider::maps {

namespace fs = std::filesystem;

namespace {

// Collects the problems found in one content folder. Map validates a single map file and remembers
// it in shipped_; Tables and Daily call it for the maps they name, and Solutions then works from
// what was remembered. Run first, Solutions would find shipped_ empty and replay nothing, so it
// has to come last.
class Checker {
 public:
  Checker(const std::string& content, std::ostream& log) : store_(content), root_(content), log_(log) {}

  // Counts every problem but prints only the first 50, so a badly broken folder does not flood the
  // log and the final total still holds.
  void Fail(const std::string& what) {
    ++problems_;
    if (problems_ <= 50) log_ << "check: " << what << "\n";
  }
  int Problems() const { return problems_; }

  // A map of its folder: 104 faces, dealable, each face as often as the suit setting has it.
  std::optional<std::vector<int32_t>> Map(const std::string& path, int suits) {
    auto level = ParseLevelData(store_.Read(path).value_or(""));
    if (!level) {
      Fail("cannot read " + path);
      return std::nullopt;
    }
    std::array<int, 52> count{};
    bool faces = level->ListCard.size() == 104;
    for (int32_t v : level->ListCard) {
      // Tested before ++count[v], since a value outside 0 to 51 would index past the array.
      if (v < 0 || v > 51) {
        faces = false;
        break;
      }
      ++count[v];
    }
    // The suit of a face is face % 4. One suit needs 8 of each of its 13 faces, two suits (0 and
    // 2) 4 of each, four suits 2 of each; each way makes 104. With two suits, face 6 (6 % 4 = 2)
    // must appear 4 times and face 5 (5 % 4 = 1) not at all.
    const std::set<int> suitsUsed = suits == 1 ? std::set<int>{0} : suits == 2 ? std::set<int>{0, 2} : std::set<int>{0, 1, 2, 3};
    for (int face = 0; faces && face < 52; ++face) {
      const int expected = suitsUsed.count(face % 4) ? 8 / static_cast<int>(suitsUsed.size()) : 0;
      faces = count[face] == expected;
    }
    if (!faces || !sandbox_.BoardFromListCard(level->ListCard)) {
      Fail(path + " is not a deal of " + std::to_string(suits) + " suits");
      return std::nullopt;
    }
    // Only maps that passed are kept, so a rejected map is not reported again for lacking a
    // solution.
    shipped_[path] = level->ListCard;
    return level->ListCard;
  }

  void Tables() {
    RandomSource random(1);
    NewDealConfigManager tables(random);
    tables.LoadTables(store_);
    if (tables.checkData(store_) != 0) Fail("the new-deal tables name missing maps (see the log)");
    // Tables 0 to 2 name one-suit maps and 3 to 5 two-suit maps, which decides both the folder and
    // the face counts Map expects.
    for (int t = 0; t < 6; ++t) {
      const int suits = t < 3 ? 1 : 2;
      const auto& rows = *tables.Table(t);
      if (rows.size() < kMinClassRows)
        Fail(std::string(NewDealConfigManager::kTableNames[t]) + " has " + std::to_string(rows.size()) + " rows");
      for (const auto& row : rows) {
        Map(MapFolder(suits) + "/" + row.MapID, suits);
        // Win rates are tenths of a percent, so 1000 stands for 100%.
        if (row.WinRate < 0 || row.WinRate > 1000) Fail(row.MapID + " has the win rate " + std::to_string(row.WinRate));
      }
    }
    if (tables.TotalMapType4 < 1) Fail("TotalMapType4 is " + std::to_string(tables.TotalMapType4));
    // The total is a count and numbering starts at 0: a total of 3001 covers Map_4_0 to
    // Map_4_3000.
    for (int n = 0; n < tables.TotalMapType4; ++n) Map(MapFolder(4) + "/Map_4_" + std::to_string(n), 4);
  }

  void Daily() {
    std::ifstream in(root_ / "Config" / kDailyTable);
    std::stringstream text;
    text << in.rdbuf();
    const auto table = DailyChallengeConfigManager::FromCsv(text.str());
    std::set<std::vector<int32_t>> deals;
    for (const auto& day : DaysOfTheYear()) {
      // Days read dd/MM, so "29/02" gives month 2 and day 29. The year must be a leap year for
      // that date to exist, and 2024 is one.
      const LocalDateTime date{2024, std::stoi(day.substr(3, 2)), std::stoi(day.substr(0, 2)), 0, 0, 0};
      const std::string name = table.GetNameMap(date);
      if (name.empty()) {
        Fail("no daily challenge on " + day);
        continue;
      }
      auto list = Map(std::string(kDailyFolder) + "/" + name, 1);
      if (!list) {
        // Map has already counted the problem. This text reaches the log because the sink set in
        // CheckContent lets "Can't load" through; the DONE line below is held back.
        LogError("DailyChallengeConfigManager Can't load level map : " + name);
        continue;
      }
      // Compares the card lists and not the names, so one deal stored under two file names is
      // caught.
      if (!deals.insert(*list).second) Fail("the deal of " + day + " is also another day's");
    }
    LogError("DailyChallengeConfigManager DONE");
  }

  // Every shipped map has its line; `sample` of them a file (0 all) are replayed to the win
  // under both rules.
  void Solutions(int sample) {
    std::map<std::string, std::string> lines;
    const std::vector<std::pair<std::string, std::string>> files{{SolutionFile(1), MapFolder(1)},
                                                                 {SolutionFile(2), MapFolder(2)},
                                                                 {SolutionFile(4), MapFolder(4)},
                                                                 {kDailySolutions, kDailyFolder}};
    for (const auto& [file, folder] : files) {
      std::ifstream in(root_ / file);
      std::string line;
      while (std::getline(in, line)) {
        // Text that does not parse becomes a null value, which then fails the is_object test.
        auto j = ParseJsonInput(line).value_or(nlohmann::json());
        if (!j.is_object() || !j.contains("map") || !j.contains("moves")) {
          Fail("unreadable line in " + file);
          continue;
        }
        // Folder plus map name is the same key Map uses for shipped_, so the lookup below is an
        // exact match. A later line for the same map replaces an earlier one.
        lines[folder + "/" + j["map"].get<std::string>()] = j["moves"].get<std::string>();
      }
    }
    std::map<std::string, int> replayed;
    for (const auto& [path, list] : shipped_) {
      auto it = lines.find(path);
      if (it == lines.end()) {
        Fail(path + " has no solution");
        continue;
      }
      const std::string folder = path.substr(0, path.find_last_of('/'));
      // Comes after the lookup, so a missing solution is reported even for maps outside the
      // sample. With a sample of 2, the first two maps of each folder in path order are replayed.
      if (sample > 0 && replayed[folder] >= sample) continue;
      ++replayed[folder];
      auto moves = solver::MovesFromText(it->second);
      auto board = sandbox_.BoardFromListCard(list);
      if (!moves || !board) {
        Fail(path + ": unreadable solution");
        continue;
      }
      for (auto rule : {solver::DealRule::Strict, solver::DealRule::Unrestricted}) {
        const auto replay = sandbox_.Play(*board, *moves, rule);
        if (!replay.won) Fail(path + ": the solution does not win (" + solver::RuleName(rule) + "): " + replay.error);
      }
    }
    for (const auto& [folder, n] : replayed) log_ << "check: replayed " << n << " solutions of " << folder << "\n";
  }

 private:
  FolderResourceStore store_;
  fs::path root_;
  std::ostream& log_;
  GameSandbox sandbox_;
  // Card lists of the maps that passed, by path without extension; a map named twice is held once.
  std::map<std::string, std::vector<int32_t>> shipped_;
  int problems_ = 0;
};

}  // namespace

// Answers 0 when nothing was found and 1 otherwise. Tables and Daily run before Solutions because
// they supply the maps it looks up.
int CheckContent(const CheckArgs& args, std::ostream& log) {
  SetLogSink([&log](LogLevel, std::string_view line) {
    // The table check ends with its "Done" lines at error level; they are not problems.
    if (line.find("Can't load") != std::string::npos) log << line << "\n";
  });
  Checker checker(args.content, log);
  checker.Tables();
  checker.Daily();
  checker.Solutions(args.replaySample);
  // The sink holds a reference to log, so it is removed before that reference can go stale.
  SetLogSink(nullptr);
  log << "check: " << (checker.Problems() ? std::to_string(checker.Problems()) + " problems" : "passed") << "\n";
  return checker.Problems() ? 1 : 0;
}

}  // namespace spider::maps
