#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "core/player_actions.h"
#include "support/board_text.h"
#include "support/deferred_board.h"

namespace spider::test {

// Kings only: no shuffle can help, so every shuffle is followed by an automatic re-shuffle.
inline constexpr const char* kHopelessBoard = "0: Kh Kh\n1: Kh Kh\n2: Kh\n3: Kh\n4: Kh\n5: Kh\n6: Kh\n7: Kh\n8: Kh\n9: Kh";

// A model and controller with instant ports, and the player's actions on them.
struct GameHarness : InstantPorts {
  explicit GameHarness(SettingConfigManager settings = {}) : GameHarness(settings, board, celebration) {}

  // Starts a board written in the test notation (history and score reset).
  void Load(const std::string& board);
  // Plays an action and lets every follow-up step run.
  bool Drop(int32_t cardId, int32_t pile);
  int32_t Tap(int32_t cardId);
  std::vector<int32_t> Deal();
  void Undo();
  void Hint();
  // Lets the idle watcher run for that long, a frame at a time.
  void Idle(double seconds);
  void Settle();
  // The id of the face-up card with this face on this pile (the nearest the top).
  int32_t CardOn(int32_t pile, const std::string& face) const;
  std::string Board() const { return BoardToText(model.deskData); }

  MemoryPreferences preferences;
  GameModel model;
  GameController controller;
  PlayerActions actions;
  std::vector<std::string> notices;

 protected:
  GameHarness(SettingConfigManager settings, InstantBoardView& view, IWinCelebration& celebrating);
};

struct DeferredBoardHolder {
  DeferredBoardView deferred;
};

// The same over the deferred board: nothing lands until the test says, so every state a
// player can meet between the steps of an action can be looked at.
struct DeferredHarness : DeferredBoardHolder, GameHarness {
  DeferredHarness() : GameHarness({}, deferred, deferred) {}

  // What the player can use now.
  bool InputOn() const { return deferred.inputEnabled; }
  bool ItemsOn() const { return controller.IsCanHint() && controller.IsCanRedo(); }
  // Delayed calls run, then flights land, until nothing is left of the action.
  void LandEverything();
};

// Checks the invariants every board keeps; answers the first broken one, empty when sound.
// With expectedCards, the board must hold exactly that many cards.
std::string CheckBoardInvariants(const GameModel& model, size_t expectedCards = 0);

}  // namespace spider::test
