// Saving and loading the profile of a game in progress with a long undo history.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "core/game_controller.h"
#include "core/instant_ports.h"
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

// A dealt board and a history of moves, deals and a few shuffles.
void FillGameInProgress(Run& run) {
  std::vector<int32_t> list;
  for (int i = 0; i < 104; ++i) list.push_back((i * 7) % 13 * 4);
  run.model.SetDeskData(run.controller.CreateDeckDataFromListCard(list));
  for (int i = 0; i < kHistory; ++i) {
    StepUserMove step(i % 104, i % 10, i % 9 == 0, i % 3 ? CardStatus::Open : CardStatus::Close);
    if (i % 200 == 0) {
      step.IsMagicStick = step.IsReshuffling = true;
      step.magicStickData = {{1, 2, 3, true}, {4, 5, 0, false}, {6, 7, 1, false}};
    }
    run.model.AddStepMove(step);
  }
  run.model.MyResult = ResultData{740, 1234.5, 2000, 40, 12};
  run.model.AddItem(ItemName::COIN, 1200);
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
