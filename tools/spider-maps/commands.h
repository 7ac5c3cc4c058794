#pragma once

// The subcommands of spider-maps, callable from tests with their own output stream.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "deals/solver.h"

namespace spider::maps {

struct GenerateArgs {
  int suits = 1;
  int count = 1;
  int first = 0;
  uint64_t seed = 1;
  std::string prefix;  // "Map_<suits>_" when empty
  std::string out;
};
// Writes count map files named prefix + number; answers the exit status.
int Generate(const GenerateArgs& args, std::ostream& log);
// The seed of map number `id` of a run.
uint64_t DealSeed(uint64_t seed, int id);

struct SolveArgs {
  std::vector<std::string> inputs;
  solver::DealRule rule = solver::DealRule::Strict;
  double timeLimit = 10;  // 0 for none
  uint64_t nodeLimit = 0; // positions a deal; 0 for none (a limit alone gives the same answer on any machine)
  int threads = 1;
  bool withLine = true;  // print the winning line
};
// One JSON line a deal: name, verdict, moves, length, nodes, seconds, verified.
int SolveFiles(const SolveArgs& args, std::ostream& out, std::ostream& log);

struct RateArgs {
  std::vector<std::string> inputs;
  solver::DealRule rule = solver::DealRule::Strict;
  int plays = 40;
  uint64_t seed = 1;
  int threads = 1;
};
// One JSON line a deal: name, wins, plays, WinRate.
int RateFiles(const RateArgs& args, std::ostream& out, std::ostream& log);

struct TablesArgs {
  std::string content;    // the content folder
  std::string work;       // generated, solved and rated deals (from `make deals`)
};
int BuildTables(const TablesArgs& args, std::ostream& log);
// Sets the four-suit map count in the new-deal settings file, keeping its other members; a file
// that is there but not a readable object is left as it is and the step fails.
bool SetFourSuitMapCount(const std::string& settingsFile, int count, std::ostream& log);

struct CheckArgs {
  std::string content;
  int replaySample = 0;  // solutions replayed per folder; 0 for all
};
int CheckContent(const CheckArgs& args, std::ostream& log);

}  // namespace spider::maps
