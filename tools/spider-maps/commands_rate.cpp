// rate.
#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "batch.h"
#include "commands.h"
#include "deals/rater.h"
#include "map_input.h"

namespace spider::maps {

// Answers 2 when the inputs cannot be expanded and 0 once the batch has run, even if single deals
// ended in an error line.
int RateFiles(const RateArgs& args, std::ostream& out, std::ostream& log) {
  std::string error;
  const auto files = ExpandInputs(args.inputs, error);
  if (!error.empty()) {
    log << "rate: " << error << "\n";
    return 2;
  }
  // One sandbox a worker, so none is shared between threads. RunBatch may lower the thread count
  // but never raises it above this size.
  std::vector<GameSandbox> sandboxes(static_cast<size_t>(std::max(1, args.threads)));
  long wins = 0, plays = 0;
  RunBatch<nlohmann::ordered_json>(
      files.size(), args.threads,
      [&](size_t i, int worker) {
        DealInput input = ReadDealFile(files[i], sandboxes[worker]);
        nlohmann::ordered_json line;
        line["name"] = input.name;
        if (!input.board) {
          line["error"] = input.error;
          return line;
        }
        try {
          solver::PlayerOptions options;
          options.rule = args.rule;
          // Every deal gets the same seed, so its place in the input and the worker that takes it
          // do not enter the rating.
          const auto rating = solver::RateDeal(*input.board, args.plays, args.seed, options);
          line["wins"] = rating.wins;
          line["plays"] = rating.plays;
          line["WinRate"] = rating.WinRate;
        } catch (const std::exception& e) {
          // One deal that breaks the player must not end the batch.
          line["error"] = ValidUtf8(e.what());
        }
        return line;
      },
      [&](size_t, const nlohmann::ordered_json& line) {
        out << line.dump() << "\n" << std::flush;
        // Error lines have no counts and add 0. This runs on the calling thread, so the totals
        // need no lock.
        wins += line.value("wins", 0);
        plays += line.value("plays", 0);
      });
  log << "rate: won " << wins << " of " << plays << " plays";
  // The integer division cuts to tenths: 1 win in 3 plays gives 1000 / 3 = 333, printed as 33.3%.
  // No plays would divide by zero.
  if (plays) log << " (" << wins * 1000 / plays / 10.0 << "%)";
  log << "\n";
  return 0;
}

}  // namespace spider::maps
