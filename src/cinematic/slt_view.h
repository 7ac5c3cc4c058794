#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cinematic/card_figure.h"
#include "core/ports.h"
#include "engine/routine_runner.h"

namespace spider::engine {
class App;
}

namespace spider::cinematic {

// Hands out card face `number` (0 to 51) of the selected face set at w x h pixels, now or
// later; a face that never comes leaves its card as it was.
using FaceSource = std::function<void(int32_t number, int w, int h, std::function<void(const engine::Sprite&)>)>;

// The sheet of 52 card faces that the thumb-up, star and smile celebrations play: the faces
// burst from the centre into a figure, ripple while it holds, then draw in and fade.
class SLTView {
 public:
  static constexpr int kFaces = 52;

  SLTView(engine::App& app, engine::Node& parent, FaceSource faces, std::function<int32_t()> selectedTheme);
  ~SLTView();
  SLTView(const SLTView&) = delete;
  SLTView& operator=(const SLTView&) = delete;

  // The figure at scale 1 in portrait, 0.7 in landscape (following the window while it
  // plays); after `time` seconds the root hides. `finish` is never called.
  void InitWinAnim(Action finish, float time, const std::string& animname, engine::Vec2 cardPixels, float unitScale);
  void Hide();
  void RestartTransform();
  // Dresses the 52 cards with the selected face set when it changed since the last time.
  void UpdateSkin();
  void SetUnitScale(float unitScale) { figure_.SetUnitScale(unitScale); }
  engine::Node& Root() const { return figure_.Root(); }
  bool Playing() const { return clip_.Id() != 0 && !clip_.IsDone(); }
  const std::string& Clip() const { return clipName_; }
  int lastTheme = -1;

  // The figure of a clip: 52 points in stage units (empty for an unknown name).
  static std::vector<engine::Vec2> ClipFigure(const std::string& animname);

 private:
  engine::Routine PlayClip(std::vector<engine::Vec2> figure);

  engine::App& app_;
  CardFigure figure_;
  FaceSource faces_;
  std::function<int32_t()> selectedTheme_;
  engine::Vec2 cardPixels_{0, 0};
  engine::Vec2 dressedAt_{0, 0};
  std::string clipName_;
  engine::RoutineHandle clip_;
  uint64_t hideCall_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace spider::cinematic
