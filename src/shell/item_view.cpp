#include "shell/item_view.h"

#include "core/game_controller.h"
#include "engine/number_format.h"
#include "engine/text.h"

namespace spider::shell {

ItemView::ItemView(GameController& controller, engine::Text& text, std::string itemId, std::string customFormat)
    : controller_(controller), text_(text), itemId_(std::move(itemId)), customFormat_(std::move(customFormat)) {
  changed_ = controller_.OnItemChange.Connect([this](const std::string& id, int32_t) {
    // The value is read again rather than taken from the report: the star balance is not the
    // amount the report carries.
    if (id == itemId_) Refresh();
  });
}

void ItemView::Refresh() {
  const int32_t value = valueOf ? valueOf() : controller_.RequestGetItemAmount(itemId_);
  text_.SetText(Format(customFormat_, value));
}

std::string ItemView::Format(const std::string& customFormat, int32_t value) {
  const std::string number = engine::FormatGrouped(static_cast<int64_t>(value));
  if (customFormat.empty()) return number;
  std::string out = customFormat;
  for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + number.size()))
    out.replace(at, 3, number);
  return out;
}

}  // namespace spider::shell
