/*
 * Writes whole numbers as text and runs a text from one number to another. CountText shows the
 * start value at once, then a linear 0 to 1 tween recomputes the number. Completion writes the end
 * value itself, so rounding on the way never reaches the result.
 */
#include "shell/count_text.h"

#include <cmath>

#include "engine/node.h"
#include "engine/number_format.h"
#include "engine/text.h"
#include "engine/tween_manager.h"

namespace spider::shell {

std::string FormatCount(int64_t value, CountFormat format, bool final) {
  if (format == CountFormat::Clock) return engine::FormatMinutesSeconds(value);
  return final ? engine::FormatGrouped(value) : std::to_string(value);
}

engine::Tween CountText(engine::TweenManager& tweens, engine::Text& text, int64_t from, int64_t to, float seconds,
                        CountFormat format, std::function<void()> onCompleted) {
  text.SetText(FormatCount(from, format, false));
  // Both callbacks keep this plain pointer, so the text must outlive them.
  engine::Text* target = &text;
  // Doubles, so that a large score counts to its exact last digit.
  const double start = static_cast<double>(from), span = static_cast<double>(to - from);
  auto tween = tweens.Number(
      0.0f, 1.0f, seconds,
      [target, start, span, format](float t) {
        // From 100 to 201, t = 0.5 gives 150.5, shown as 150.
        target->SetText(FormatCount(static_cast<int64_t>(std::floor(start + span * static_cast<double>(t))), format, false));
      },
      text.GetNode().shared_from_this());
  tween.SetEase(engine::Ease::Linear);
  tween.OnComplete([target, to, format, onCompleted = std::move(onCompleted)] {
    target->SetText(FormatCount(to, format, true));
    if (onCompleted) onCompleted();
  });
  return tween;
}

}  // namespace spider::shell
