/*
 * Looks up a sound's name by its enum number, so the table must stay in enum order.
 */
#include "core/ports.h"

namespace spider {

const char* TypeSoundName(TypeSound sound) {
  static constexpr const char* kNames[] = {
      "sfx_button_click", "bgm_ingame", "open_popup", "close_popup", "wrong_card", "deal_card",
      "card_to_foundation", "hint", "undo", "winning", "tap", "level_up", "unlock", "tap_card",
      "cinematic_win", "card_to_Stockpile", "collect_coin"};
  // A negative number would become a huge size_t, so one comparison covers both ends.
  const auto index = static_cast<size_t>(sound);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

}  // namespace spider
