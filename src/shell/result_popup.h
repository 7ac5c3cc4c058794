#pragma once

#include <functional>

#include "shell/dialog_popup.h"

namespace spider::shell {

// The result of a won deal (ResultArgs) or of a stage (no data): the score, moves, time and
// the best score, and the way on to the next deal. It cannot be closed otherwise.
class ResultPopup : public DialogPopup {
 public:
  explicit ResultPopup(std::function<void()> onNewDeal) : onNewDeal_(std::move(onNewDeal)) {}
  void OnCustomShow(const PopupArgs& data) override;

 private:
  std::function<void()> onNewDeal_;
};

}  // namespace spider::shell
