// The solver and the rater over fixed seeded random deals of each suit count, one thread.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "deals/deal_lists.h"
#include "deals/game_sandbox.h"
#include "deals/rater.h"
#include "deals/solver.h"

namespace {

using namespace spider;

constexpr int kDeals = 50;
constexpr uint64_t kFirstSeed = 1000;

// Solves deals 1000 to 1049 of a suit count with the game's 10 s budget; every line found is
// replayed through the controller, and one that does not win counts as a failure.
void BM_SolveRandomDeals(benchmark::State& state) {
  const int suits = static_cast<int>(state.range(0));
  GameSandbox sandbox;
  std::vector<DeckData> decks;
  for (int i = 0; i < kDeals; ++i) decks.push_back(*sandbox.BoardFromListCard(SeededDeal(suits, kFirstSeed + i)));
  std::vector<double> seconds;
  int won = 0;
  for (auto _ : state) {
    seconds.clear();
    won = 0;
    for (const auto& deck : decks) {
      solver::SolveOptions options;
      options.timeLimit = 10;
      const auto result = solver::Solve(deck, options);
      seconds.push_back(result.seconds);
      state.PauseTiming();
      if (result.status == solver::SolveStatus::Won && sandbox.Play(deck, result.moves, options.rule).won) ++won;
      state.ResumeTiming();
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["solved_pct"] = 100.0 * won / kDeals;
  state.counters["median_s"] = (seconds[kDeals / 2 - 1] + seconds[kDeals / 2]) / 2;
  state.counters["max_s"] = seconds.back();
}
BENCHMARK(BM_SolveRandomDeals)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

// The rater's strength: two plays of each of the same deals.
void BM_RaterWinRate(benchmark::State& state) {
  const int suits = static_cast<int>(state.range(0));
  GameSandbox sandbox;
  int wins = 0, plays = 0;
  for (auto _ : state) {
    wins = plays = 0;
    for (int i = 0; i < kDeals; ++i) {
      const auto deck = *sandbox.BoardFromListCard(SeededDeal(suits, kFirstSeed + i));
      const auto rating = solver::RateDeal(deck, 2, 7, solver::PlayerOptions{});
      wins += rating.wins;
      plays += rating.plays;
    }
  }
  state.counters["win_pct"] = 100.0 * wins / plays;
  state.counters["plays"] = plays;
}
BENCHMARK(BM_RaterWinRate)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
