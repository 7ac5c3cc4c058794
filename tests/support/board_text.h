#pragma once

// A short notation for boards in tests, one pile a line:
//
//   0: #Ks #9h 5s 4s      pile 0, bottom first; '#' marks a face-down card
//   1:                    an empty pile
//   S: As 2h              the stock, next card to deal first
//   F: s h                foundation slots holding a completed run of that suit
//
// Ranks A 2-9 T J Q K, suits s d h c (suit index 0 to 3). Piles not named are empty, there
// are always ten. Card ids count up in reading order: piles, then stock, then foundation.

#include <string>

#include "core/deck_data.h"

namespace spider::test {

DeckData BoardFromText(const std::string& text);
std::string BoardToText(const DeckData& deck);
int32_t Face(const std::string& card);  // "Qh" -> NumberID

}  // namespace spider::test
