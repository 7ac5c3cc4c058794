#pragma once

#include <cstdint>
#include <vector>

#include "core/instant_ports.h"

namespace spider::test {

// A board whose flights, with the flips they end in, and whose win celebration land only
// when the test says: one at a time in any order, or all. Tearing the views down lands
// everything at once, as the board contract asks of a real screen.
class DeferredBoardView : public InstantBoardView, public IWinCelebration {
 public:
  enum class Kind { ToPile, Dealt, ToStock, RunToFoundation, RunToPile, Shuffled, Celebration };
  struct Flight {
    Kind kind;
    std::vector<int32_t> cards;
    int32_t pile;
    Action onLanded;
  };

  void FlyCardsToPile(int32_t cardId, int32_t pile, float, Action onLanded) override {
    Start(Kind::ToPile, {cardId}, pile, onLanded);
  }
  void FlyDealtCard(int32_t cardId, int32_t pile, float, Action onLanded) override {
    Start(Kind::Dealt, {cardId}, pile, onLanded);
  }
  void FlyCardsToStock(const std::vector<int32_t>& cardIds, Action onAllLanded) override {
    Start(Kind::ToStock, cardIds, -1, onAllLanded);
  }
  void FlyRunToFoundation(int32_t kingId, int32_t slot, Action onLanded) override {
    Start(Kind::RunToFoundation, {kingId}, slot, onLanded);
  }
  void FlyRunToPile(int32_t kingId, int32_t pile, Action onLanded) override {
    Start(Kind::RunToPile, {kingId}, pile, onLanded);
  }
  void FlyShuffledCard(int32_t cardId, int32_t pile, float, Action onLanded) override {
    Start(Kind::Shuffled, {cardId}, pile, onLanded);
  }
  void StartWinCelebration(Action onEnded) override { Start(Kind::Celebration, {}, -1, onEnded); }
  void ClearCardViews() override { LandAll(); }
  void LoadUIGamePlay() override {
    LandAll();
    InstantBoardView::LoadUIGamePlay();
  }

  size_t InFlight() const { return flights_.size(); }
  const Flight& At(size_t index) const { return flights_.at(index); }
  // The index of the first flight of that kind in the air, or -1.
  int Find(Kind kind) const;
  // Lands one flight, 0 the oldest in the air; its completion may start more.
  void Land(size_t index);
  void LandNewest() { Land(flights_.size() - 1); }
  // Lands the oldest until none is left; false if it never ends.
  bool LandAll(int maxFlights = 100000);
  // A faulty screen: the flight's completion is destroyed without being called.
  void Lose(size_t index) { flights_.erase(flights_.begin() + static_cast<std::ptrdiff_t>(index)); }

 private:
  void Start(Kind kind, std::vector<int32_t> cards, int32_t pile, const Action& onLanded);
  std::vector<Flight> flights_;
};

}  // namespace spider::test
