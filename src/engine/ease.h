#pragma once

#include <cstdint>

namespace spider::engine {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Count
};

// The ease of tweens that name none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

using EaseFunction = float (*)(float);

// Maps progress t in 0..1 to eased progress; every ease maps 0 to 0 and 1 to 1 (back and
// elastic overshoot in between). Input outside 0..1 is clamped.
float Evaluate(Ease ease, float t);
EaseFunction EaseFunctionOf(Ease ease);
const char* EaseName(Ease ease);

}  // namespace spider::engine
