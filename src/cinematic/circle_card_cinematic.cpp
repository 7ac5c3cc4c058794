/*
 * Plays one timed clip on a ring of cards, which opens from the centre, turns, then shrinks and
 * fades. InitAnimAppearCard shows the root and enters state 1, which stops a running clip before
 * starting a new one. The routine then works out radius, angle and alpha from the elapsed time in
 * each frame and hides the root itself at the end.
 */
#include "cinematic/circle_card_cinematic.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/ease.h"
#include "engine/image.h"
#include "engine/node.h"

namespace spider::cinematic {

CircleCardCinematic::CircleCardCinematic(engine::App& app, engine::Node& parent)
    : app_(app), figure_(parent, "CircleCard", kRingCards) {}

CircleCardCinematic::~CircleCardCinematic() { app_.Routines().Stop(routine_); }

void CircleCardCinematic::SetPictures(const std::vector<engine::Sprite>& pictures) {
  if (pictures.empty()) return;
  // Steps of 17 keep neighbours apart in the list: with 52 pictures the ring takes 0, 17, 34, 51,
  // 16 and so on.
  for (int i = 0; i < kRingCards; ++i)
    figure_.SetPicture(i, pictures[(static_cast<size_t>(i) * 17) % pictures.size()]);
}

void CircleCardCinematic::InitAnimAppearCard(float unitScale) {
  figure_.SetUnitScale(unitScale);
  Root().SetAnchoredPosition({0, 0});
  Root().SetActive(true);
  SetState(1);
}

void CircleCardCinematic::SetState(int state) {
  state_ = state;
  app_.Routines().Stop(routine_);
  if (state == 1) {
    routine_ = app_.Routines().Start(Appear(), Root());
  } else {
    Root().SetActive(false);
  }
}

engine::Routine CircleCardCinematic::Appear() {
  // Opens with an overshoot, turns clockwise while it holds, then draws in and fades.
  double t = 0;
  while (t < kClipSeconds) {
    const float open = engine::Evaluate(engine::Ease::OutBack, static_cast<float>(std::min(1.0, t / 0.6)));
    // Rises from 0 at 4.1 s to 1 at 4.6 s, so the radius shrinks towards 144 units while alpha
    // falls to 0.
    const double closing = std::clamp((t - (kClipSeconds - 0.5)) / 0.5, 0.0, 1.0);
    const float radius = kRadius * open * static_cast<float>(1.0 - 0.6 * closing);
    const float alpha = static_cast<float>(1.0 - closing);
    const double turn = -28.0 * t;
    for (int i = 0; i < kRingCards; ++i) {
      const double a = (90.0 - 360.0 * i / kRingCards + turn) * 0.017453292519943295;
      figure_.CardNode(i).SetAnchoredPosition(
          {std::round(radius * static_cast<float>(std::cos(a))), std::round(radius * static_cast<float>(std::sin(a)))});
      figure_.CardImage(i).color = engine::Color::White().WithAlpha(alpha);
    }
    co_await engine::NextFrame{};
    t += app_.DeltaTime();
  }
  // Set directly, because SetState(0) would stop this routine from inside itself.
  state_ = 0;
  Root().SetActive(false);
}

}  // namespace spider::cinematic
