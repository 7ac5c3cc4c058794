#pragma once

#include <string>
#include <vector>

#include "core/ports.h"

namespace spider::services {

// Every event the game reports, with the parameter lists it may carry, names in order.
struct CatalogueEvent {
  std::string name;
  bool timed = false;  // also carries "session_time" and "session_start_time", last
  std::vector<std::vector<std::string>> shapes;
};

const std::vector<CatalogueEvent>& EventCatalogue();
const CatalogueEvent* FindEvent(const std::string& name);
// The event is in the catalogue and its parameters are one of its shapes, in order.
bool MatchesCatalogue(const std::string& name, const EventParams& params);

}  // namespace spider::services
