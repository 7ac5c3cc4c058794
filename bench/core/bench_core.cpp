// The rules' hot paths as the views drive them: building a board, a move with its whole
// protocol and its undo, a stock deal and its undo.
#include <benchmark/benchmark.h>

#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "core/log.h"
#include "core/player_actions.h"

namespace spider {
namespace {

constexpr int32_t kNineSpades = 8 * 4;
constexpr int32_t kTenSpades = 9 * 4;

// A full two-deck deal; pile 0 shows 9♠ (card 50) and pile 1 shows 10♠ (card 51).
std::vector<int32_t> Deal() {
  std::vector<int32_t> list;
  for (int32_t i = 0; i < 104; ++i) list.push_back((i * 7) % 52);
  list[50] = kNineSpades;
  list[51] = kTenSpades;
  return list;
}

struct Game {
  Game() : model(preferences, {}), controller(model, Ports()), actions(controller, board, sound) {
    SetLogSink([](LogLevel, const std::string&) {});
    controller.LoadListCard(Deal(), "bench");
    controller.SetCanUseItem(true);
  }
  ControllerPorts Ports() {
    ControllerPorts ports;
    ports.board = &board;
    ports.sound = &sound;
    ports.scheduler = &scheduler;
    ports.events = &events;
    ports.clock = &clock;
    return ports;
  }
  void Settle() { scheduler.RunUntilIdle(); }

  MemoryPreferences preferences;
  InstantBoardView board;
  ManualScheduler scheduler;
  RecordingSound sound;
  RecordingEvents events;
  FixedClock clock;
  GameModel model;
  GameController controller;
  PlayerActions actions;
};

void BM_BoardFromMap(benchmark::State& state) {
  Game game;
  const auto list = Deal();
  for (auto _ : state) {
    game.controller.LoadListCard(list, "bench");
    benchmark::DoNotOptimize(game.model.deskData.ListPile.data());
  }
}
BENCHMARK(BM_BoardFromMap);

void BM_MoveAndUndo(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    if (!game.actions.DropCard(50, {1})) state.SkipWithError("move refused");
    game.Settle();
    game.actions.PressUndo();
    game.Settle();
  }
}
BENCHMARK(BM_MoveAndUndo);

void BM_DealAndUndo(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    if (game.actions.TapStock().size() != 10) state.SkipWithError("deal refused");
    game.Settle();
    game.actions.PressUndo();
    game.Settle();
  }
}
BENCHMARK(BM_DealAndUndo);

}  // namespace
}  // namespace spider

BENCHMARK_MAIN();
