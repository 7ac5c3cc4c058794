#pragma once

#include <array>
#include <memory>

#include "engine/routine_runner.h"

namespace spider::engine {
class App;
class Image;
class Node;
class Texture;
}  // namespace spider::engine

namespace spider::cinematic {

// The spider the first celebration sends up its thread. "State": 0 hidden, 1 appearing
// (it settles, legs twitching), 2 climbing (legs walking).
class SpiderView {
 public:
  SpiderView(engine::App& app, engine::Node& parent);
  ~SpiderView();
  SpiderView(const SpiderView&) = delete;
  SpiderView& operator=(const SpiderView&) = delete;

  // Shown at the centre at `pixelHeight` pixels (drawn at that size: unitScale undoes the
  // layer's scale), State 1; two seconds later State 2 and it climbs to stage y `targetY`
  // over 7 s; then State 0.
  void InitAnimSpider(float targetY, float pixelHeight, float unitScale);
  // Draws its pictures for this height ahead of time (they take some milliseconds each).
  void Prepare(float pixelHeight);
  void SetState(int state);
  int State() const { return state_; }
  void Hide() { SetState(0); }
  void SetUnitScale(float unitScale);
  engine::Node& Root() const { return *root_; }

 private:
  engine::Routine Animate();
  void MakePictures(int h);
  int PictureWidth() const { return static_cast<int>(madeHeight_ * 0.95f + 0.5f); }

  engine::App& app_;
  engine::Node* root_ = nullptr;
  engine::Image* body_ = nullptr;
  engine::Node* thread_ = nullptr;
  std::array<std::shared_ptr<engine::Texture>, 4> poses_{};
  int madeHeight_ = 0;
  int state_ = 0;
  engine::RoutineHandle routine_;
};

}  // namespace spider::cinematic
