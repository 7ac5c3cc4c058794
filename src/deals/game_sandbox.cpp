/*
 * Runs a real model and controller on in-memory ports, so a board can be built and a line of moves
 * replayed without a screen. The ports are members declared before the model and controller that
 * use them, and that order must stay, since the controller is given their addresses.
 */
#include "deals/game_sandbox.h"

namespace spider {

namespace {
ControllerPorts PortsOf(IBoardView& board, ISoundPlayer& sound, IScheduler& scheduler, IEventSink& events,
                        IClock& clock) {
  ControllerPorts ports;
  ports.board = &board;
  ports.sound = &sound;
  ports.scheduler = &scheduler;
  ports.events = &events;
  ports.clock = &clock;
  return ports;
}
}  // namespace

GameSandbox::GameSandbox()
    : model_(preferences_, SettingConfigManager{}),
      controller_(model_, PortsOf(board_, sound_, scheduler_, events_, clock_)),
      actions_(controller_, board_, sound_) {
  model_.isAutoComplete = false;
}

std::optional<DeckData> GameSandbox::BoardFromListCard(const std::vector<int32_t>& listCard) {
  if (!controller_.IsPlayableListCard(listCard)) return std::nullopt;
  return controller_.CreateDeckDataFromListCard(listCard);
}

GameSandbox::Replay GameSandbox::Play(const DeckData& start, const std::vector<solver::GameMove>& moves,
                                      solver::DealRule rule) {
  Replay replay;
  // The model plays on a deep copy, so the caller's board can be replayed.
  model_.ReplaceDeckData(start.DeepCopy(), true);
  model_.ResetScore();
  model_.isUnrestrictedDeal = rule == solver::DealRule::Unrestricted;
  board_.inputEnabled = true;
  for (const auto& m : moves) {
    // Tested before each move, so a line that wins early but has moves left is reported as an
    // error.
    if (model_.IsWinGame()) {
      replay.error = "moves left after the win";
      break;
    }
    if (m.IsDeal()) {
      if (actions_.TapStock().empty()) {
        replay.error = "deal refused";
        break;
      }
    } else if (!actions_.DropCard(m.cardId, {m.pile})) {
      replay.error = "move " + std::to_string(m.cardId) + ">" + std::to_string(m.pile) + " refused";
      break;
    }
    // Delayed calls must finish before the next move and win test. If the second move is refused,
    // playedMoves stays 1.
    if (!scheduler_.RunUntilIdle()) {
      replay.error = "delayed calls never settle";
      break;
    }
    ++replay.playedMoves;
  }
  replay.won = replay.error.empty() && model_.IsWinGame();
  if (replay.error.empty() && !replay.won) replay.error = "the line ends before the win";
  return replay;
}

}  // namespace spider
