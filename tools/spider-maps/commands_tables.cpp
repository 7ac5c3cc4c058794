// tables: turns the solved and rated candidates of a work folder into the shipped content.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "base/json_input.h"
#include "content_layout.h"
#include "deals/handle_text_file.h"

namespace spider::maps {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A deal that was solved, joined with its rating by name.
struct Candidate {
  std::string name;
  int number = 0;
  std::string moves;
  // Tenths of a percent; -1 means no rating was found.
  int32_t winRate = -1;
};

// The number after the last underscore: "Map_1_25" gives 25. A name without an underscore, or with
// a tail that is no number or too large for an int, gives 0.
int NumberOf(const std::string& name) {
  const auto cut = name.find_last_of('_');
  try {
    return cut == std::string::npos ? 0 : std::stoi(name.substr(cut + 1));
  } catch (const std::exception&) {
    return 0;
  }
}

// Skips blank lines and lines that are not JSON objects. A file that cannot be opened yields an
// empty list, which the callers then report as too few deals.
std::vector<json> ReadLines(const fs::path& file) {
  std::vector<json> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto j = ParseJsonInput(line);
    if (j && j->is_object()) lines.push_back(std::move(*j));
  }
  return lines;
}

// The won candidates of a set, in number order, with their win rates when rated.
std::vector<Candidate> WonCandidates(const fs::path& work, const std::string& set) {
  // Keyed by name, so when a deal was rated twice the later line counts.
  std::map<std::string, int32_t> rates;
  // A line whose members have the wrong type is passed over like an unreadable one.
  const auto text = [](const json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const auto& r : ReadLines(work / ("rate_" + set + ".jsonl")))
    if (auto it = r.find("WinRate"); it != r.end())
      if (auto rate = JsonInteger(*it, INT32_MIN, INT32_MAX)) rates[text(r, "name")] = static_cast<int32_t>(*rate);
  std::vector<Candidate> won;
  for (const auto& s : ReadLines(work / ("solve_" + set + ".jsonl"))) {
    // The solve step writes moves only for a replayed win, so a run made without the winning lines
    // gives no candidates here.
    if (text(s, "verdict") != "won" || text(s, "moves").empty()) continue;
    Candidate c{text(s, "name"), 0, text(s, "moves"), -1};
    c.number = NumberOf(c.name);
    if (auto it = rates.find(c.name); it != rates.end()) c.winRate = it->second;
    won.push_back(std::move(c));
  }
  // Sorted by number because text order would put Map_1_10 before Map_1_9.
  std::sort(won.begin(), won.end(), [](const Candidate& a, const Candidate& b) { return a.number < b.number; });
  return won;
}

// Parses the map and writes it out again instead of copying bytes, so a candidate that cannot be
// read stops the build and the shipped files share one format.
bool CopyMap(const fs::path& from, const fs::path& to, std::ostream& log) {
  std::ifstream in(from);
  std::stringstream text;
  text << in.rdbuf();
  auto level = ParseLevelData(text.str());
  if (!level) {
    log << "tables: unreadable candidate " << from.string() << "\n";
    return false;
  }
  std::ofstream(to) << LevelDataToJson(*level) << "\n";
  return true;
}

// Makes the folder if needed and removes the .json files directly in it, so maps of an earlier
// build do not linger beside the new ones. Other files stay.
void ClearMaps(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") fs::remove(entry.path(), ec);
}

// One line of a solutions file. The check step reads "map" and "moves" back, so these two names
// must match there.
std::string SolutionLine(const std::string& map, const std::string& moves) {
  return nlohmann::ordered_json{{"map", map}, {"rule", "strict"}, {"moves", moves}}.dump() + "\n";
}

// Three classes of equal size by win rate, the most often won first.
bool WriteClassTables(const fs::path& work, const fs::path& content, int suits, std::ostream& log) {
  const std::string set = "Type" + std::to_string(suits);
  auto won = WonCandidates(work, set);
  // Unrated deals cannot be placed in a class, so they go before the size is worked out.
  won.erase(std::remove_if(won.begin(), won.end(), [](const Candidate& c) { return c.winRate < 0; }), won.end());
  // The remainder is dropped: 602 rated deals give 200 a class, and the 2 with the lowest win
  // rates are not shipped. 599 would give 199 and fail.
  const size_t perClass = won.size() / 3;
  if (perClass < kMinClassRows) {
    log << "tables: only " << won.size() << " rated " << set << " deals, need " << 3 * kMinClassRows << "\n";
    return false;
  }
  // The list arrives in number order and a stable sort keeps that order among equal rates, so the
  // same input gives the same tables.
  std::stable_sort(won.begin(), won.end(), [](const Candidate& a, const Candidate& b) { return a.winRate > b.winRate; });
  const fs::path folder = content / MapFolder(suits);
  // Done only after the size test, so too few deals leave the shipped maps untouched.
  ClearMaps(folder);
  std::ofstream solutions(content / SolutionFile(suits));
  for (int k = 0; k < 3; ++k) {
    std::ofstream table(content / "Config" / ClassTableFile(suits, k));
    table << "MapID,WinRate\n";
    // Class k takes the slice from perClass * k up to perClass * (k + 1): with 200 a class, class
    // 1 takes 200 to 399.
    for (size_t i = perClass * k; i < perClass * (k + 1); ++i) {
      const Candidate& c = won[i];
      if (!CopyMap(work / set / (c.name + ".json"), folder / (c.name + ".json"), log)) return false;
      table << c.name << "," << c.winRate << "\n";
      solutions << SolutionLine(c.name, c.moves);
    }
    // The order is falling, so the last row of the slice has the lowest rate and the first the
    // highest; 345 prints as 34.5.
    log << "tables: " << ClassTableFile(suits, k) << " win rates " << won[perClass * (k + 1) - 1].winRate / 10.0
        << "% to " << won[perClass * k].winRate / 10.0 << "%\n";
  }
  return true;
}

// Takes the first kFourSuitMaps wins in number order. No rating is needed, since four-suit maps
// have no class tables.
bool WriteFourSuitMaps(const fs::path& work, const fs::path& content, std::ostream& log) {
  auto won = WonCandidates(work, "Type4");
  if (won.size() < kFourSuitMaps) {
    log << "tables: only " << won.size() << " won four-suit deals, need " << kFourSuitMaps << "\n";
    return false;
  }
  const fs::path folder = content / MapFolder(4);
  ClearMaps(folder);
  std::ofstream solutions(content / SolutionFile(4));
  for (size_t i = 0; i < kFourSuitMaps; ++i) {
    // Renumbered without gaps, because the check step counts straight up from 0: if candidates 0,
    // 3 and 7 won, they ship as Map_4_0, Map_4_1 and Map_4_2.
    const std::string name = "Map_4_" + std::to_string(i);
    if (!CopyMap(work / "Type4" / (won[i].name + ".json"), folder / (name + ".json"), log)) return false;
    solutions << SolutionLine(name, won[i].moves);
  }
  // Comes last, so the count is not raised for maps whose copying stopped halfway.
  return SetFourSuitMapCount((content / "Config" / "NewDealConfig.json").string(), kFourSuitMaps, log);
}

// Gives the i-th win to the i-th day of a leap year, so 366 wins are needed. Index 31 is "01/02"
// and ships as Day_01_02.
bool WriteDaily(const fs::path& work, const fs::path& content, std::ostream& log) {
  auto won = WonCandidates(work, "Daily");
  const auto days = DaysOfTheYear();
  if (won.size() < days.size()) {
    log << "tables: only " << won.size() << " won daily deals, need " << days.size() << "\n";
    return false;
  }
  const fs::path folder = content / kDailyFolder;
  ClearMaps(folder);
  std::ofstream solutions(content / kDailySolutions);
  std::ofstream table(content / "Config" / kDailyTable);
  table << "MapID,Day\n";
  for (size_t i = 0; i < days.size(); ++i) {
    const std::string name = DailyMapName(days[i]);
    if (!CopyMap(work / "Daily" / (won[i].name + ".json"), folder / (name + ".json"), log)) return false;
    table << name << "," << days[i] << "\n";
    solutions << SolutionLine(name, won[i].moves);
  }
  return true;
}

}  // namespace

// A file that cannot be opened counts as an empty object, so a first build creates it. The members
// are written back on one line in sorted key order, as json stores them.
bool SetFourSuitMapCount(const std::string& settingsFile, int count, std::ostream& log) {
  json config = json::object();
  if (std::ifstream in(settingsFile, std::ios::binary); in) {
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto read = ParseJsonInput(text.str(), &error);
    if (!read || !read->is_object()) {
      log << "tables: " << ValidUtf8(settingsFile) << " is not a settings object"
          << (error.empty() ? "" : " (" + error + ")") << "; left as it is\n";
      return false;
    }
    config = std::move(*read);
  }
  config["TotalMapType4"] = count;
  // Opening truncates the file, so this must stay after the old content has been read and
  // accepted.
  std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
  out << config.dump() << "\n";
  // Flushing here brings a failed write to light while it can still be reported; otherwise it
  // would only happen in the destructor.
  if (!out.flush()) {
    log << "tables: cannot write " << ValidUtf8(settingsFile) << "\n";
    return false;
  }
  return true;
}

// The && chain stops at the first step that fails, and what earlier steps wrote stays in place.
// Answers 0 or 1.
int BuildTables(const TablesArgs& args, std::ostream& log) {
  const fs::path work(args.work), content(args.content);
  std::error_code ec;
  fs::create_directories(content / "Config", ec);
  fs::create_directories(content / "solutions", ec);
  const bool ok = WriteClassTables(work, content, 1, log) && WriteClassTables(work, content, 2, log) &&
                  WriteFourSuitMaps(work, content, log) && WriteDaily(work, content, log);
  return ok ? 0 : 1;
}

}  // namespace spider::maps
