#pragma once

#include <vector>

#include "cinematic/card_figure.h"
#include "engine/routine_runner.h"

namespace spider::engine {
class App;
}

namespace spider::cinematic {

// The circle figure the cards fly into: a ring of cards that opens out from the centre,
// turns, and closes away again. "State": 0 hidden, 1 appear.
class CircleCardCinematic {
 public:
  static constexpr int kRingCards = 24;
  static constexpr float kRadius = 360.0f;

  CircleCardCinematic(engine::App& app, engine::Node& parent);
  ~CircleCardCinematic();
  CircleCardCinematic(const CircleCardCinematic&) = delete;
  CircleCardCinematic& operator=(const CircleCardCinematic&) = delete;

  // The ring's pictures (taken in turn from these).
  void SetPictures(const std::vector<engine::Sprite>& pictures);
  void InitAnimAppearCard(float unitScale);
  void SetState(int state);
  int State() const { return state_; }
  void Hide() { SetState(0); }
  void SetUnitScale(float unitScale) { figure_.SetUnitScale(unitScale); }
  engine::Node& Root() const { return figure_.Root(); }
  // The whole appear clip, from the ring opening to it gone.
  static constexpr double kClipSeconds = 4.6;

 private:
  engine::Routine Appear();

  engine::App& app_;
  CardFigure figure_;
  int state_ = 0;
  engine::RoutineHandle routine_;
};

}  // namespace spider::cinematic
