/*
 * Turns linear progress into eased progress by looking up a curve in a table indexed by the Ease
 * value. Evaluate handles the ends and bad input itself, so the curves see only values strictly
 * between 0 and 1 on that path. EaseFunctionOf hands out the bare curve without that guard. The
 * functions keep no state.
 */
#include "engine/ease.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace spider::engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back eases overshoot: with this value OutBack peaks at about 1.1, near t =
// 0.58.
constexpr float kBack = 1.70158f;
// Each half of InOutBack is scaled down by 2, so the larger factor is needed to keep the overshoot
// near 0.1.
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) { return t; }
float InSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float OutSine(float t) { return std::sin(t * kPi / 2.0f); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// The second half is the first turned about (0.5, 0.5): t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875. The leading factor, 2 here and then 4, 8 and 16 for the higher powers, makes both halves
// meet at 0.5.
float InOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f; }
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) { return 1.0f - std::pow(1.0f - t, 3.0f); }
float InOutCubic(float t) { return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f; }
float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) { return 1.0f - std::pow(1.0f - t, 4.0f); }
float InOutQuart(float t) { return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f; }
float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) { return 1.0f - std::pow(1.0f - t, 5.0f); }
float InOutQuint(float t) { return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f; }
// The exponential eases are pinned at both ends, where the formula is off by 2^-10.
float InExpo(float t) { return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float OutExpo(float t) { return t >= 1.0f ? 1.0f : t <= 0.0f ? 0.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float InOutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}
// Follows a quarter circle, so t = 0.6 gives 1 - 0.8 = 0.2. Beyond 1 the root is of a negative
// number and the result is NaN.
float InCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float OutCirc(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float InOutCirc(float t) {
  return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                  : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
}
float InBack(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
float OutBack(float t) {
  const float u = t - 1.0f;
  return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
  return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                  : (std::pow(2.0f * t - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
}
float InElastic(float t) {
  // The formula gives about -0.0005 at 0, so the ends are returned directly.
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  // The sine repeats every 0.3 of t while the power of two grows towards 1. At t = 1 the angle is
  // -90 degrees, which makes the product exactly the end value, 1.
  return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
}
float OutElastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}
float InOutElastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  // One unit is 80 degrees, so at t = 0.5 the angle is -1.125 * 80 = -90 degrees and both branches
  // give 0.5.
  constexpr float c = 2.0f * kPi / 4.5f;
  return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                  : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f + 1.0f;
}
float OutBounce(float t) {
  // n is d squared, so each of the four arcs reaches 1 at its borders and the curve has no jumps.
  // The offsets 0.75, 0.9375 and 0.984375 are the low points of the later arcs: t = 0.5 falls in
  // the second and gives 0.7656.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) {
  return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
}

struct Entry {
  EaseFunction fn;
  const char* name;
};

// Rows must stand in the order of the Ease enum, since its value is the index. The assertion below
// compares only the counts, so two swapped rows would still compile.
constexpr Entry kTable[] = {
    {Linear, "Linear"},
    {InSine, "InSine"}, {OutSine, "OutSine"}, {InOutSine, "InOutSine"},
    {InQuad, "InQuad"}, {OutQuad, "OutQuad"}, {InOutQuad, "InOutQuad"},
    {InCubic, "InCubic"}, {OutCubic, "OutCubic"}, {InOutCubic, "InOutCubic"},
    {InQuart, "InQuart"}, {OutQuart, "OutQuart"}, {InOutQuart, "InOutQuart"},
    {InQuint, "InQuint"}, {OutQuint, "OutQuint"}, {InOutQuint, "InOutQuint"},
    {InExpo, "InExpo"}, {OutExpo, "OutExpo"}, {InOutExpo, "InOutExpo"},
    {InCirc, "InCirc"}, {OutCirc, "OutCirc"}, {InOutCirc, "InOutCirc"},
    {InBack, "InBack"}, {OutBack, "OutBack"}, {InOutBack, "InOutBack"},
    {InElastic, "InElastic"}, {OutElastic, "OutElastic"}, {InOutElastic, "InOutElastic"},
    {InBounce, "InBounce"}, {OutBounce, "OutBounce"}, {InOutBounce, "InOutBounce"},
};
static_assert(std::size(kTable) == static_cast<size_t>(Ease::Count));

size_t IndexOf(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  // A value outside the table, Ease::Count included, falls back to Linear.
  return i < std::size(kTable) ? i : 0;
}

}  // namespace

// The returned curve does not clamp, so the caller must keep t within 0..1.
EaseFunction EaseFunctionOf(Ease ease) { return kTable[IndexOf(ease)].fn; }
const char* EaseName(Ease ease) { return kTable[IndexOf(ease)].name; }

float Evaluate(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  return kTable[IndexOf(ease)].fn(t);
}

}  // namespace spider::engine
