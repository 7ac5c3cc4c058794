#pragma once

// The move searches behind hints, tap-to-move, automatic hints and the stuck check. Each is a
// pure function of the board and answers its candidates in a fixed order.

#include <vector>

#include "core/deck_data.h"
#include "core/hint_data.h"

namespace spider::hints {

// Moves that complete a King-to-Ace run.
std::vector<StepData> FindCardWithPackOption(const DeckData& deck);
// Heads of runs that can go onto a same-suit card one rank higher.
std::vector<StepData> FindCardToMoveBest(const DeckData& deck);
// Heads of runs that can go onto any card one rank higher.
std::vector<StepData> FindCardWithDifferentTypeCard(const DeckData& deck);
// Moves onto a same-suit card that lengthen that pile's run enough: every target, or the best.
std::vector<StepData> FindForHighestPack(const DeckData& deck);
std::vector<StepData> FindForHighestPackOneOption(const DeckData& deck);
// One run per pile worth moving into the first empty pile.
std::vector<StepData> FindCardWithFillBoard(const DeckData& deck);

// Position in the pile of the card that, moved onto a card of face lastNumberCard, completes
// a run from the Ace; -1 when there is none.
int32_t GetIndexCardToGroupPack(int32_t lastNumberCard, const PileData& pile);
// Cards directly under position posStart that continue its same-suit run downwards.
int32_t GetTotalRelativeCardParent(int32_t posStart, const PileData& pile);
// Length of the same-suit run on top of the pile.
int32_t GetTotalRelativeParentLastCardInPile(const PileData& pile);

bool GetIdCardCanMoveWithHighQuality(const PileData& from, int32_t index, const PileData& target);
bool GetIdCardCanMoveWithLowQuality(const CardData& card, const PileData& target);
bool GetIdCardCanMoveWithDifferentType(const CardData& card, const PileData& target, const CardData* parent);

// The pile a tapped card should go to, or -1.
int32_t FindTapTarget(const DeckData& deck, int32_t cardId);

}  // namespace spider::hints
