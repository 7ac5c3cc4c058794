// Saving and loading the profile of a game in progress with a long undo history.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "core/player_actions.h"
#include "profile/profile_model.h"

namespace spider {
namespace {

constexpr int kHistory = 2000;

struct World {
  std::filesystem::path folder;
  MemoryPreferences preferences;
  LevelUserConfigManager levels{50, 25, {100, 150, 200}};
  TitlesData titles;
  LocalDateTime today{2026, 3, 15};

  World() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spider-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string PassPhrase() const { return EncryptionUtil::PassPhraseSetting(); }
};

struct Run {
  InstantPorts ports;
  GameModel model;
  GameController controller;
  ProfileModel profile;
  explicit Run(World& w)
      : model(w.preferences, SettingConfigManager{}),
        controller(model, ports.Ports()),
        profile(model, w.levels, w.titles, ProfileOptions{w.folder, w.PassPhrase(), "bench"}, w.today) {
    profile.RequestLoadLocalProfileUser();
  }
};

// A dealt board of Kings and one Queen, and a history of 2,000 real moves: the Queen goes
// back and forth between two Kings, so the saved history belongs to the board and loads
// back (a history that does not is dropped at load).
void FillGameInProgress(Run& run) {
  constexpr int32_t kKing = 12 * 4, kQueen = 11 * 4;
  for (int32_t queenAt = 103; queenAt >= 0; --queenAt) {
    std::vector<int32_t> list(104, kKing);
    list[queenAt] = kQueen;
    run.model.SetDeskData(run.controller.CreateDeckDataFromListCard(list));
    const auto& piles = run.model.deskData.ListPile;
    int32_t from = -1, to = -1;
    for (const auto& pile : piles) {
      if (pile.ListCardInPile.size() < 2) continue;
      if (pile.ListCardInPile.back()->NumberID == kQueen && pile.ListCardInPile.back()->IsOpen()) from = pile.Id;
      else if (to < 0 && pile.ListCardInPile.back()->IsOpen()) to = pile.Id;
    }
    if (from < 0 || to < 0) continue;
    const int32_t queen = piles[from].ListCardInPile.back()->ID;
    PlayerActions actions(run.controller, run.ports.board, run.ports.sound);
    for (int i = 0; i < kHistory; ++i) {
      if (!actions.DropCard(queen, {i % 2 ? from : to})) throw std::runtime_error("a bench move was refused");
      run.ports.scheduler.RunUntilIdle();
    }
    run.model.MyResult = ResultData{740, 1234.5, kHistory, 40, 12};
    run.model.AddItem(ItemName::COIN, 1200);
    return;
  }
  throw std::runtime_error("no board for the bench history");
}

// Every save has a changed game (the clock runs); the calendar changes only when the
// second argument is set (it changes on a daily win; otherwise its write is skipped).
void BM_SaveProfileUser(benchmark::State& state) {
  World world;
  Run run(world);
  FillGameInProgress(run);
  const bool calendarChanges = state.range(0) != 0;
  auto& march = run.profile.Calendar()->Record().ListDataChallengeMonth[2].ListDayChallengeData[0];
  for (auto _ : state) {
    run.model.MyResult.Time += 1;
    if (calendarChanges) march.IsUnlocked = !march.IsUnlocked;
    if (!run.profile.SaveProfileUser(true)) state.SkipWithError("save failed");
  }
  state.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(world.folder / FilePaths::kProfile));
}
BENCHMARK(BM_SaveProfileUser)->ArgName("calendar_changes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadProfile(benchmark::State& state) {
  World world;
  {
    Run run(world);
    FillGameInProgress(run);
    run.profile.SaveProfileUser(true);
  }
  for (auto _ : state) {
    Run run(world);
    if (run.model.gameState.moveHistory.size() != kHistory) state.SkipWithError("history not loaded");
    benchmark::DoNotOptimize(run.model.deskData);
  }
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace spider

BENCHMARK_MAIN();
