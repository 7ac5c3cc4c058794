#pragma once

// The checks a board and an undo history from outside (a saved game, a board file, a driver
// command) must pass before the rules play on them. One set of checks for the game, the
// driver and the tools.

#include <string>
#include <vector>

#include "core/deck_data.h"
#include "core/step_user_move.h"

namespace spider {

// Why the board cannot be played (empty when it can):
// - ids unique and not negative (negative ids are markers: -1 "none", -99 a deal record),
//   faces 0 to 51, at most 104 cards;
// - every Location and pile id matching where the card lies, no face-down card above a
//   face-up one in a pile, stock cards face up as the stock keeps them;
// - each used foundation slot a completed run as the game stores one (Ace to King of one
//   suit, face up), the used slots first.
std::string CheckDeckData(const DeckData& deck, int32_t totalPile);

// As CheckDeckData, but a board with no card at all (no game in progress) passes.
std::string CheckSavedBoard(const DeckData& deck, int32_t totalPile);

// Why the undo history cannot belong to the board (empty when it can): the history is taken
// back record by record, last first, on a copy of the board, as the undo would; each record
// must find its cards where it says they are, and the board must stay playable after each.
// When given, *start receives the board as it was before the first record.
std::string CheckMoveHistory(const DeckData& deck, const std::vector<StepUserMove>& history, int32_t totalPile,
                             DeckData* start = nullptr);

}  // namespace spider
