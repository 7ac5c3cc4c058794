// The rules' hot paths as the views drive them: building a board, a move with its whole
// protocol and its undo, a stock deal and its undo.
#include <benchmark/benchmark.h>

#include "base/log.h"
#include "core/game_controller.h"
#include "core/hint_search.h"
#include "core/instant_ports.h"
#include "core/player_actions.h"
#include "deals/stage_mode_utilities.h"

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

// Ports that keep nothing, so that millions of iterations do not grow a record.
struct QuietSound : ISoundPlayer {
  void PlaySoundFx(TypeSound) override {}
};
struct QuietPopups : IPopups {
  void RequestShowPopupNotificaiton(const NotificationPopupData&) override {}
  void HidePopup(bool) override {}
  void ShowPopup(PopupType, const PopupData&) override {}
};

struct Game : InstantPorts {
  Game() : model(preferences, {}), controller(model, QuietPorts()), actions(controller, board, quietSound) {
    SetLogSink([](LogLevel, std::string_view) {});
    controller.LoadListCard(Deal(), "bench");
  }
  ControllerPorts QuietPorts() {
    ControllerPorts ports = Ports();
    ports.sound = &quietSound;
    ports.popups = &quietPopups;
    return ports;
  }
  void Settle() { scheduler.RunUntilIdle(); }

  QuietSound quietSound;
  QuietPopups quietPopups;
  MemoryPreferences preferences;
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

// A four-suit deal after some seeded play: the first tap that moves, forty times.
void MidGame(Game& game) {
  RandomSource random(2026);
  StageModeUtilities deals(random);
  game.model.SetDeskData(deals.GenCardByMode(4, 8, 5));
  for (int step = 0; step < 40; ++step) {
    bool moved = false;
    for (int tries = 0; tries < 50 && !moved; ++tries) {
      const auto& pile = game.model.deskData.ListPile[random.Range(0, 10)];
      if (pile.Empty()) continue;
      const int32_t card = pile.ListCardInPile[random.Range(0, pile.Count())]->ID;
      moved = game.actions.TapCard(card) >= 0;
      game.Settle();
    }
    if (!moved) {
      game.actions.TapStock();
      game.Settle();
    }
  }
}

void BM_HintFreshDeal(benchmark::State& state) {
  Game game;
  RandomSource random(7);
  StageModeUtilities deals(random);
  game.model.SetDeskData(deals.GenCardByMode(4, 8, 5));
  for (auto _ : state) game.controller.RequestHint();
}
BENCHMARK(BM_HintFreshDeal);

void BM_HintMidGameFourSuits(benchmark::State& state) {
  Game game;
  MidGame(game);
  for (auto _ : state) game.controller.RequestHint();
}
BENCHMARK(BM_HintMidGameFourSuits);

// Nothing moves and the stock is empty: every fall-back runs, down to the shuffle offer.
void BM_HintStuckBoard(benchmark::State& state) {
  Game game;
  std::vector<int32_t> list(104, -1);
  for (int p = 0; p < 10; ++p) {
    list[p] = 12 * 4 + 1;       // a face-down King of diamonds
    list[p + 10] = 12 * 4 + 2;  // under a King of hearts
  }
  game.controller.LoadListCard(list, "stuck");
  for (auto _ : state) game.controller.RequestHint();
}
BENCHMARK(BM_HintStuckBoard);

void BM_StuckCheck(benchmark::State& state) {
  Game game;
  MidGame(game);
  for (auto _ : state) game.controller.RecheckStuck(false);
}
BENCHMARK(BM_StuckCheck);

void BM_TapTarget(benchmark::State& state) {
  Game game;
  MidGame(game);
  int32_t card = -1;
  for (const auto& pile : game.model.deskData.ListPile)
    if (!pile.Empty()) card = pile.ListCardInPile.back()->ID;
  for (auto _ : state) benchmark::DoNotOptimize(hints::FindTapTarget(game.model.deskData, card));
}
BENCHMARK(BM_TapTarget);

}  // namespace
}  // namespace spider

BENCHMARK_MAIN();
