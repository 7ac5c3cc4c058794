/*
 * Holds started flights in a list, oldest first, and runs the completion of each only when it is
 * landed.
 */
#include "support/deferred_board.h"

#include <stdexcept>

namespace spider::test {

void DeferredBoardView::Start(Kind kind, std::vector<int32_t> cards, int32_t pile, const Action& onLanded) {
  ++flights;
  flights_.push_back({kind, std::move(cards), pile, onLanded});
}

int DeferredBoardView::Find(Kind kind) const {
  for (size_t i = 0; i < flights_.size(); ++i)
    if (flights_[i].kind == kind) return static_cast<int>(i);
  return -1;
}

void DeferredBoardView::Land(size_t index) {
  if (index >= flights_.size()) throw std::out_of_range("no such flight in the air");
  // The flight leaves the list before its completion runs, because the completion may start
  // flights and so move the list's storage.
  Action onLanded = std::move(flights_[index].onLanded);
  flights_.erase(flights_.begin() + static_cast<std::ptrdiff_t>(index));
  if (onLanded) onLanded();
}

bool DeferredBoardView::LandAll(int maxFlights) {
  // The limit ends a chain in which each landing starts another flight.
  for (int i = 0; i < maxFlights && !flights_.empty(); ++i) Land(0);
  return flights_.empty();
}

}  // namespace spider::test
