/*
 * Searches a board for moves to suggest or to make, from completing a King run down to filling an
 * empty pile. The searches read the DeckData and keep nothing between calls. The run searches walk
 * the movable cards pile by pile, test each against the other piles with the small predicates, and
 * keep a StepData only when a target passed, so front() of its target list is there to take.
 * FindTapTarget combines two searches with looser rules of its own to choose one pile for one
 * card.
 */
#include "core/hint_search.h"

namespace spider::hints {

namespace {

// The bottom card has no parent, so callers must expect null. Whether the parent is face up is
// left for them to check.
const CardData* ParentOf(const PileData& pile, int index) {
  return index > 0 ? pile.ListCardInPile[index - 1].get() : nullptr;
}

bool OneHigherSameSuit(const CardData& lower, const CardData& higher) { return ContinuesRun(lower, higher); }

// The card sits on a face-up card of its suit one rank higher: it is not the head of its run.
bool RestsOnNaturalParent(const PileData& pile, int index) {
  const CardData* parent = ParentOf(pile, index);
  return parent && parent->IsOpen() && OneHigherSameSuit(*pile.ListCardInPile[index], *parent);
}

// Visits the piles after `own`, wrapping around, stopping before `own`.
template <typename Visit>
void WalkOtherPiles(const DeckData& deck, int own, Visit visit) {
  // With 10 piles and own = 7 the order is 8, 9, then 0 to 6. Where two targets are equally good,
  // the one met first wins.
  const int count = static_cast<int>(deck.ListPile.size());
  for (int step = 1; step < count; ++step) {
    const int p = (own + step) % count;
    if (!visit(deck.ListPile[p])) return;
  }
}

template <typename Visit>
void ForEachMovableCard(const DeckData& deck, Visit visit) {
  // Piles go in list order and cards from the bottom up, which fixes the order of the candidates.
  for (int p = 0; p < static_cast<int>(deck.ListPile.size()); ++p) {
    const PileData& pile = deck.ListPile[p];
    for (int i = 0; i < pile.Count(); ++i)
      if (pile.IsCanMoveAtIndex(i)) visit(p, pile, i);
  }
}

// Keeps a move only if the run the card lands on is at least two cards longer than the part of its
// run it leaves behind. With a cards under it in its run, the target's run must exceed a + 1, so a
// = 1 needs a target run of 3 or more. With kOneOption only the target giving the longest run is
// kept, otherwise each one that passes.
template <bool kOneOption>
std::vector<StepData> FindLongerRuns(const DeckData& deck) {
  std::vector<StepData> found;
  int32_t running = 0;
  ForEachMovableCard(deck, [&](int p, const PileData& pile, int i) {
    const CardData& card = *pile.ListCardInPile[i];
    const int32_t m = pile.Count() - i;
    const int32_t a = GetTotalRelativeCardParent(i, pile);
    StepData step;
    // The number is used up even if the step is dropped below, so Ids rise but may have gaps.
    step.InitData(running++, card.ID, i);
    // IdPile is a position in ListPile, while the targets are pile Ids.
    step.IdPile = p;
    int32_t best = 0;
    WalkOtherPiles(deck, p, [&](const PileData& target) {
      if (kOneOption) {
        if (!GetIdCardCanMoveWithLowQuality(card, target)) return true;
        // c is the length of the run after the move. An empty target counts 0 and so fails the
        // next test, though the low-quality check lets it through.
        const int32_t c = target.Empty() ? 0 : GetTotalRelativeParentLastCardInPile(target) + m;
        // pile.Count() - i is m, so m cancels out and this is the same test as in the other
        // branch. With m = 3, a = 1 and a target run of 4, c is 7 and 5 < 7 holds. The strict c >
        // best keeps the first of equal targets.
        if (pile.Count() + a - i + 1 < c && c > best) {
          best = c;
          step.ListPileCanMove.assign(1, target.Id);
        }
      } else if (!target.Empty() && OneHigherSameSuit(card, *target.ListCardInPile.back()) &&
                 GetTotalRelativeParentLastCardInPile(target) > a + 1) {
        step.AddPileCanMove(target.Id);
      }
      return true;
    });
    if (!step.ListPileCanMove.empty()) found.push_back(std::move(step));
  });
  return found;
}

}  // namespace

// Looks from the top down for the Ace, then the next ranks of the suit in turn. Ranks start at 0:
// for a last rank of 3 it must meet 0, 1 and 2, and the position of the 2 is the answer. Cards
// that do not fit are passed over, so those found need not touch; FindCardWithPackOption asks
// IsCanMoveAtIndex afterwards.
int32_t GetIndexCardToGroupPack(int32_t lastNumberCard, const PileData& pile) {
  const int32_t lastRank = RankOf(lastNumberCard);
  if (lastRank == 0) return -1;
  const int32_t suit = SuitOf(lastNumberCard);
  int32_t wanted = 0;
  for (int i = pile.Count() - 1; i >= 0; --i) {
    const CardData& card = *pile.ListCardInPile[i];
    if (card.Rank() != wanted || card.GetTypeCard() != suit) continue;
    if (wanted == lastRank - 1) return i;
    ++wanted;
  }
  return -1;
}

// The card at posStart is not counted: 9, 8, 7 of one suit, face up, with the 7 at posStart gives
// 2.
int32_t GetTotalRelativeCardParent(int32_t posStart, const PileData& pile) {
  int32_t chain = 0;
  for (int i = posStart; i > 0; --i) {
    const CardData& above = *pile.ListCardInPile[i];
    const CardData& below = *pile.ListCardInPile[i - 1];
    if (!below.IsOpen() || !OneHigherSameSuit(above, below)) break;
    ++chain;
  }
  return chain;
}

int32_t GetTotalRelativeParentLastCardInPile(const PileData& pile) {
  if (pile.Empty()) return 0;
  const int top = pile.Count() - 1;
  if (!pile.ListCardInPile[top]->IsOpen()) return 0;
  // Plus one for the top card itself, which the count of parents leaves out.
  return GetTotalRelativeCardParent(top, pile) + 1;
}

// Only the head of a run qualifies, so a run is not split just to join an equal card elsewhere.
bool GetIdCardCanMoveWithHighQuality(const PileData& from, int32_t index, const PileData& target) {
  if (target.Empty()) return false;
  return OneHigherSameSuit(*from.ListCardInPile[index], *target.ListCardInPile.back()) &&
         !RestsOnNaturalParent(from, index);
}

bool GetIdCardCanMoveWithLowQuality(const CardData& card, const PileData& target) {
  return target.Empty() || OneHigherSameSuit(card, *target.ListCardInPile.back());
}

// A card already lying on one it can stack on is refused, so it does not wander between equal
// parents. A null parent means the card is the bottom of its pile.
bool GetIdCardCanMoveWithDifferentType(const CardData& card, const PileData& target, const CardData* parent) {
  if (target.Empty() || !CanStackOn(card, *target.ListCardInPile.back())) return false;
  return !parent || !CanStackOn(card, *parent);
}

std::vector<StepData> FindCardWithPackOption(const DeckData& deck) {
  std::vector<StepData> found;
  for (const PileData& pile : deck.ListPile) {
    for (int k = 0; k < pile.Count(); ++k) {
      const CardData& king = *pile.ListCardInPile[k];
      if (!king.IsKing() || !pile.IsCanMoveAtIndex(k)) continue;
      // The run above the King must stop short of the Ace, or it would be complete already.
      bool open = true;
      for (int i = k + 1; i < pile.Count() && open; ++i) {
        const CardData& c = *pile.ListCardInPile[i];
        open = c.IsOpen() && c.GetTypeCard() == king.GetTypeCard() && c.Rank() == kKingRank - (i - k) && !c.IsAce();
      }
      if (!open) continue;
      // The lowest card of the King's run decides what is needed; for a lone King that is the King
      // itself.
      const int32_t last = pile.ListCardInPile.back()->NumberID;
      for (int q = 0; q < static_cast<int>(deck.ListPile.size()); ++q) {
        const PileData& other = deck.ListPile[q];
        const int32_t index = GetIndexCardToGroupPack(last, other);
        if (index < 0 || !other.IsCanMoveAtIndex(index)) continue;
        StepData step;
        step.InitData(0, other.ListCardInPile[index]->ID, index);
        step.IdPile = q;
        step.AddPileCanMove(pile.Id);
        found.push_back(std::move(step));
      }
    }
  }
  return found;
}

std::vector<StepData> FindCardToMoveBest(const DeckData& deck) {
  std::vector<StepData> found;
  int32_t running = 0;
  ForEachMovableCard(deck, [&](int p, const PileData& pile, int i) {
    if (RestsOnNaturalParent(pile, i)) return;
    StepData step;
    step.InitData(running++, pile.ListCardInPile[i]->ID, i);
    WalkOtherPiles(deck, p, [&](const PileData& target) {
      if (GetIdCardCanMoveWithHighQuality(pile, i, target)) step.AddPileCanMove(target.Id);
      return true;
    });
    if (!step.ListPileCanMove.empty()) found.push_back(std::move(step));
  });
  return found;
}

std::vector<StepData> FindCardWithDifferentTypeCard(const DeckData& deck) {
  std::vector<StepData> found;
  ForEachMovableCard(deck, [&](int p, const PileData& pile, int i) {
    if (RestsOnNaturalParent(pile, i)) return;
    const CardData& card = *pile.ListCardInPile[i];
    StepData step;
    step.InitData(0, card.ID, i);
    step.IdPile = p;
    WalkOtherPiles(deck, p, [&](const PileData& target) {
      if (GetIdCardCanMoveWithDifferentType(card, target, ParentOf(pile, i))) step.AddPileCanMove(target.Id);
      return true;
    });
    if (!step.ListPileCanMove.empty()) found.push_back(std::move(step));
  });
  return found;
}

std::vector<StepData> FindForHighestPack(const DeckData& deck) { return FindLongerRuns<false>(deck); }

std::vector<StepData> FindForHighestPackOneOption(const DeckData& deck) { return FindLongerRuns<true>(deck); }

std::vector<StepData> FindCardWithFillBoard(const DeckData& deck) {
  std::vector<StepData> found;
  int empty = -1;
  // The first empty pile becomes the target of each step.
  for (int p = 0; p < static_cast<int>(deck.ListPile.size()) && empty < 0; ++p)
    if (deck.ListPile[p].Empty()) empty = p;
  if (empty < 0) return found;
  for (int p = 0; p < static_cast<int>(deck.ListPile.size()); ++p) {
    const PileData& pile = deck.ListPile[p];
    if (p == empty) continue;
    // Starts at 1 because moving a whole pile into an empty one frees nothing. The first movable
    // position from below lifts the largest stack. Empty and one-card piles drop out at the check
    // after the loop.
    int c = 1;
    while (c < pile.Count() && !pile.IsCanMoveAtIndex(c)) ++c;
    if (c >= pile.Count()) continue;
    const CardData& head = *pile.ListCardInPile[c];
    // A pile that is one ordered chain down to its bottom gains nothing from the move.
    int i = c;
    while (i > 0 && ContinuesRun(*pile.ListCardInPile[i], *pile.ListCardInPile[i - 1])) --i;
    if (i == 0) continue;
    StepData step;
    step.InitData(0, head.ID, c);
    step.IdPile = p;
    step.AddPileCanMove(deck.ListPile[empty].Id);
    found.push_back(std::move(step));
  }
  return found;
}

// Tries the strongest move first: completing a King run, then the best longer run, a same-suit
// parent, another card it can stack on, and last an empty pile. A negative target means none
// found, so pile Ids must not be negative.
int32_t FindTapTarget(const DeckData& deck, int32_t cardId) {
  int own = -1, index = -1;
  // The own < 0 test ends the loop before the next pile can overwrite index.
  for (int p = 0; p < static_cast<int>(deck.ListPile.size()) && own < 0; ++p) {
    index = deck.ListPile[p].IndexOf(cardId);
    if (index >= 0) own = p;
  }
  if (own < 0 || !deck.ListPile[own].IsCanMoveAtIndex(index)) return -1;
  for (const auto& step : FindCardWithPackOption(deck))
    if (step.IdCard == cardId) return step.ListPileCanMove.front();
  for (const auto& step : FindForHighestPackOneOption(deck))
    if (step.IdCard == cardId) return step.ListPileCanMove.front();

  const CardData& card = *deck.ListPile[own].ListCardInPile[index];
  int32_t target = -1;
  WalkOtherPiles(deck, own, [&](const PileData& pile) {
    if (!pile.Empty() && OneHigherSameSuit(card, *pile.ListCardInPile.back())) target = pile.Id;
    return target < 0;
  });
  if (target >= 0) return target;
  int32_t lastEmpty = -1;
  WalkOtherPiles(deck, own, [&](const PileData& pile) {
    if (pile.Empty()) {
      // Only a fallback, and later empty piles replace earlier ones: with own = 2 and piles 5 and
      // 8 empty, 8 is the answer if no card fits.
      lastEmpty = pile.Id;
    } else if (CanStackOn(card, *pile.ListCardInPile.back())) {
      target = pile.Id;
    }
    return target < 0;
  });
  return target >= 0 ? target : lastEmpty;
}

}  // namespace spider::hints
