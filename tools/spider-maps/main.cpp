// spider-maps: generates, solves, rates and checks the prepared deals.
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "commands.h"

using namespace spider;

// Binds each subcommand's options to an argument struct, parses once, then runs the one subcommand
// that was given and returns its status. The structs live in main because CLI11 writes into them
// during the parse.
int main(int argc, char** argv) {
  CLI::App app{"Prepared deals of the game: generate, solve, rate, build the tables, check"};
  app.require_subcommand(1);
  // hardware_concurrency may answer 0 when the number is unknown, hence the floor of 1.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Shared by solve and rate. The transformer turns the typed name into the enum value, ignoring
  // case, and rejects other words.
  const std::map<std::string, solver::DealRule> rules{{"strict", solver::DealRule::Strict},
                                                      {"unrestricted", solver::DealRule::Unrestricted}};

  maps::GenerateArgs gen;
  auto* generate = app.add_subcommand("generate", "Write seeded shuffled card lists as map files");
  // Only its presence is checked here; Generate itself refuses values other than 1, 2 and 4 with
  // status 2.
  generate->add_option("--suits", gen.suits, "1, 2 or 4")->required();
  generate->add_option("--count", gen.count, "How many maps")->required()->check(CLI::Range(0, 1000000));
  generate->add_option("--first", gen.first, "Number of the first map")->check(CLI::NonNegativeNumber);
  generate->add_option("--seed", gen.seed, "Seed of the run");
  generate->add_option("--prefix", gen.prefix, "File name prefix (default Map_<suits>_)");
  generate->add_option("--out", gen.out, "Folder to write")->required();

  maps::SolveArgs solve;
  auto* solveCmd = app.add_subcommand("solve", "Solve map files or saved boards, one JSON line each");
  solveCmd->add_option("inputs", solve.inputs, "Files or folders")->required();
  solveCmd->add_option("--rule", solve.rule, "strict (no deal onto an empty pile) or unrestricted")
      ->transform(CLI::CheckedTransformer(rules, CLI::ignore_case));
  solveCmd->add_option("--time-limit", solve.timeLimit, "Seconds a deal, 0 for none")->check(CLI::NonNegativeNumber);
  solveCmd->add_option("--node-limit", solve.nodeLimit, "Positions a deal, 0 for none");
  solveCmd->add_option("--threads", solve.threads, "Worker threads")->check(CLI::Range(1, 1024));
  // The leading "!" makes this a negated flag: giving --no-line sets withLine to false, and
  // leaving it out keeps the default of true.
  solveCmd->add_flag("!--no-line", solve.withLine, "Leave the winning line out");

  maps::RateArgs rate;
  auto* rateCmd = app.add_subcommand("rate", "Win rate of the no-peeking player, one JSON line each");
  rateCmd->add_option("inputs", rate.inputs, "Files or folders")->required();
  rateCmd->add_option("--rule", rate.rule, "strict or unrestricted")
      ->transform(CLI::CheckedTransformer(rules, CLI::ignore_case));
  rateCmd->add_option("--plays", rate.plays, "Seeded plays a deal")->check(CLI::Range(1, 100000));
  rateCmd->add_option("--seed", rate.seed, "Seed of the plays");
  rateCmd->add_option("--threads", rate.threads, "Worker threads")->check(CLI::Range(1, 1024));

  maps::TablesArgs tables;
  auto* tablesCmd = app.add_subcommand("tables", "Build the shipped deals and tables from a work folder");
  tablesCmd->add_option("--work", tables.work, "Folder of generated, solved and rated deals")->required();
  tablesCmd->add_option("--content", tables.content, "The content folder")->required();

  maps::CheckArgs check;
  auto* checkCmd = app.add_subcommand("check", "Check that every table names a readable map");
  checkCmd->add_option("--content", check.content, "The content folder")->required();
  // Zero or less replays every solution, since Solutions limits itself only for a sample above 0.
  checkCmd->add_option("--replay", check.replaySample, "Solutions replayed a folder (0 all)");

  // Must come before the parse, so that the core count is the default and a given --threads
  // replaces it.
  solve.threads = rate.threads = cores;
  // On a bad command line, and also for --help, this macro prints the message and returns from
  // main, so nothing below runs.
  CLI11_PARSE(app, argc, argv);

  // Results of solve and rate go to standard output and messages to standard error, so the JSON
  // lines can be piped or redirected without log text in them.
  if (generate->parsed()) return maps::Generate(gen, std::cerr);
  if (solveCmd->parsed()) return maps::SolveFiles(solve, std::cout, std::cerr);
  if (rateCmd->parsed()) return maps::RateFiles(rate, std::cout, std::cerr);
  if (tablesCmd->parsed()) return maps::BuildTables(tables, std::cerr);
  if (checkCmd->parsed()) return maps::CheckContent(check, std::cerr);
  // A fallback for the compiler and for later changes: require_subcommand(1) already makes the
  // parse fail when no subcommand is given.
  return 2;
}
