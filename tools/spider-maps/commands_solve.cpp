// generate and solve.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "batch.h"
#include "commands.h"
#include "deals/deal_lists.h"
#include "deals/game_sandbox.h"
#include "deals/handle_text_file.h"
#include "map_input.h"

namespace spider::maps {

namespace fs = std::filesystem;

// Neighbouring ids get neighbouring seeds: seed 1 and id 5 give 1000008. Unsigned arithmetic wraps
// on overflow, so any seed is allowed.
uint64_t DealSeed(uint64_t seed, int id) { return seed * 1000003ULL + static_cast<uint64_t>(id); }

// Answers 2 for a bad suit count and 1 when the folder or a file cannot be made. The deal seed
// comes from the map number and not from the loop index, so a run starting at 5 uses the same
// seeds for maps 5 and up as one starting at 0.
int Generate(const GenerateArgs& args, std::ostream& log) {
  if (args.suits != 1 && args.suits != 2 && args.suits != 4) {
    log << "generate: --suits must be 1, 2 or 4\n";
    return 2;
  }
  std::error_code ec;
  fs::create_directories(args.out, ec);
  if (ec) {
    log << "generate: cannot make " << args.out << ": " << ec.message() << "\n";
    return 1;
  }
  const std::string prefix = args.prefix.empty() ? "Map_" + std::to_string(args.suits) + "_" : args.prefix;
  for (int i = 0; i < args.count; ++i) {
    const int id = args.first + i;
    LevelData level{SeededDeal(args.suits, DealSeed(args.seed, id))};
    const fs::path file = fs::path(args.out) / (prefix + std::to_string(id) + ".json");
    // The unnamed stream closes at the end of this statement, so the file is written out before
    // the check below.
    std::ofstream(file) << LevelDataToJson(level) << "\n";
    if (!fs::exists(file)) {
      log << "generate: cannot write " << file.string() << "\n";
      return 1;
    }
  }
  return 0;
}

namespace {
// The printed object, with the win kept beside it so that the emit step can count without reading
// the verdict text.
struct SolveLine {
  nlohmann::ordered_json json;
  bool won = false;
};

// Solves one deal and fills line in place, so members set before an exception survive for the
// caller's error line.
void SolveOne(const DealInput& input, GameSandbox& sandbox, const SolveArgs& args, SolveLine& line) {
  if (!input.board) {
    line.json["verdict"] = "invalid";
    line.json["error"] = input.error;
    return;
  }
  solver::SolveOptions options;
  options.rule = args.rule;
  options.timeLimit = args.timeLimit;
  options.nodeLimit = args.nodeLimit;
  const auto result = solver::Solve(*input.board, options);
  bool verified = false;
  std::string replayError;
  // A win is believed only after its moves have been replayed in the sandbox under the same rule.
  // A win that fails the replay gets the verdict "error" and no moves.
  if (result.status == solver::SolveStatus::Won) {
    const auto replay = sandbox.Play(*input.board, result.moves, args.rule);
    verified = replay.won;
    replayError = replay.error;
  }
  line.won = verified;
  line.json["verdict"] =
      result.status == solver::SolveStatus::Won && !verified ? "error" : solver::StatusName(result.status);
  line.json["rule"] = solver::RuleName(args.rule);
  line.json["length"] = result.moves.size();
  line.json["nodes"] = result.nodes;
  // Rounded to milliseconds: 1.23456 becomes 1235 / 1000 = 1.235.
  line.json["seconds"] = std::round(result.seconds * 1000) / 1000;
  if (!replayError.empty()) line.json["error"] = ValidUtf8(replayError);
  if (args.withLine && verified) line.json["moves"] = solver::MovesToText(result.moves);
}
}  // namespace

// Answers 2 for unusable inputs, otherwise 0, however many deals stay unsolved; the closing log
// line tells how many were won.
int SolveFiles(const SolveArgs& args, std::ostream& out, std::ostream& log) {
  std::string error;
  const auto files = ExpandInputs(args.inputs, error);
  if (!error.empty()) {
    log << "solve: " << error << "\n";
    return 2;
  }
  // Indexed by worker number, so each thread replays in a sandbox of its own.
  std::vector<GameSandbox> sandboxes(static_cast<size_t>(std::max(1, args.threads)));
  int failures = 0;
  RunBatch<SolveLine>(
      files.size(), args.threads,
      [&](size_t i, int worker) {
        GameSandbox& sandbox = sandboxes[worker];
        DealInput input = ReadDealFile(files[i], sandbox);
        SolveLine line;
        line.json["name"] = input.name;
        // An exception leaving a worker thread would terminate the whole process.
        try {
          SolveOne(input, sandbox, args, line);
        } catch (const std::exception& e) {
          // One deal that breaks the solver must not end the batch.
          line.won = false;
          line.json["verdict"] = "error";
          line.json["error"] = ValidUtf8(e.what());
        }
        return line;
      },
      [&](size_t, const SolveLine& line) {
        out << line.json.dump() << "\n" << std::flush;
        // Counts every line without a verified win: invalid input, errors and unsolved deals
        // alike.
        if (!line.won) ++failures;
      });
  log << "solve: " << files.size() - failures << " of " << files.size() << " won\n";
  return 0;
}

}  // namespace spider::maps
