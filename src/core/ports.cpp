/*
 * Default popup calls for shells without them: each logs an error, shows nothing and runs none of
 * the actions it was given.
 */
#include "core/ports.h"

#include "base/log.h"

namespace spider {

void IPopups::ShowPopup(PopupType type, const PopupData&) {
  LogError("No popup of type " + std::to_string(static_cast<int>(type)) + " in this shell");
}

void IPopups::ShowPopupResult(const ResultData&, const ResultData&, bool) {
  LogError("No result popup in this shell");
}

void IPopups::ShowPopupResultStage() { LogError("No stage result popup in this shell"); }

}  // namespace spider
