#include "shell/result_popup.h"

#include <algorithm>

#include "engine/number_format.h"
#include "shell/popup_args.h"
#include "shell/ui_kit.h"

namespace spider::shell {

void ResultPopup::OnCustomShow(const PopupArgs& data) {
  Content c;
  c.closable = false;
  auto newDeal = [this] {
    if (onNewDeal_) onNewDeal_();
  };
  c.buttons.push_back({kit::Tr("Popup_Result_new_deal"), true, newDeal});
  if (const auto* r = std::any_cast<ResultArgs>(&data)) {
    c.title = kit::Tr(r->isDailyChallenge ? "Popup_Result_daily_title" : "Popup_Result_title");
    const ResultData& now = r->current;
    c.rows = {
        {kit::Tr("Gameplay_score"), engine::FormatGrouped(static_cast<int64_t>(now.PlayScore))},
        {kit::Tr("Gameplay_move"), engine::FormatGrouped(static_cast<int64_t>(now.Moves))},
        {kit::Tr("Gameplay_time"), engine::FormatMinutesSeconds(static_cast<int32_t>(now.Time))},
        {kit::Tr("Popup_Result_best"),
         engine::FormatGrouped(static_cast<int64_t>(std::max(r->best.PlayScore, now.PlayScore)))},
    };
  } else {
    c.title = kit::Tr("Popup_Result_Stage_title");
  }
  ShowContent(std::move(c));
}

}  // namespace spider::shell
