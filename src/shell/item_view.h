#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/signal.h"

namespace spider {
class GameController;
}
namespace spider::engine {
class Text;
}

namespace spider::shell {

// A counter on screen (coins, magic sticks, the star balance): it writes the value when
// shown and again whenever the rules report a change of its item, through `customFormat`
// ("Stars: {0}") when that is set. The text must outlive it.
class ItemView {
 public:
  ItemView(GameController& controller, engine::Text& text, std::string itemId, std::string customFormat = {});
  ItemView(const ItemView&) = delete;
  ItemView& operator=(const ItemView&) = delete;

  // What is shown for the item; unset: the wallet's amount of it.
  std::function<int32_t()> valueOf;
  // When the counter is shown.
  void Refresh();
  // The text for a value: grouped thousands, in the format when there is one.
  static std::string Format(const std::string& customFormat, int32_t value);

 private:
  GameController& controller_;
  engine::Text& text_;
  std::string itemId_, customFormat_;
  ScopedConnection changed_;
};

}  // namespace spider::shell
