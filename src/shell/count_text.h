#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/tween.h"

namespace spider::engine {
class Text;
class TweenManager;
}  // namespace spider::engine

namespace spider::shell {

enum class CountFormat { Number, Clock };

// A count as the result screens show it: plain digits while it runs, the last value with
// its thousands grouped; a clock is minutes and seconds throughout.
std::string FormatCount(int64_t value, CountFormat format, bool final);

// Counts the text from one whole number up to another over `seconds`, one value a frame,
// linearly; Complete() on the tween writes the final value at once.
engine::Tween CountText(engine::TweenManager& tweens, engine::Text& text, int64_t from, int64_t to, float seconds,
                        CountFormat format, std::function<void()> onCompleted = {});

}  // namespace spider::shell
