#pragma once

#include <functional>
#include <memory>

#include "core/ports.h"

namespace spider::engine {
class App;
class Node;
}  // namespace spider::engine

namespace spider::app {

// The win celebration until the celebrations layer exists: the screen's own short effect,
// then a burst of card-coloured confetti behind a "You Win!" title, about two seconds in all.
class BasicCelebration : public IWinCelebration {
 public:
  // Draws into its own scene, above the scenes made before it. screenEffect: the screen's
  // short win effect, handed the rest of the celebration (none: straight on).
  BasicCelebration(engine::App& app, std::function<void(Action)> screenEffect);
  ~BasicCelebration() override;
  BasicCelebration(const BasicCelebration&) = delete;
  BasicCelebration& operator=(const BasicCelebration&) = delete;

  void StartWinCelebration(Action onEnded) override;
  void StopWinCelebration() override;
  bool Playing() const { return playing_; }

 private:
  void Burst();
  void End();

  engine::App& app_;
  std::function<void(Action)> screenEffect_;
  engine::Node* canvas_ = nullptr;
  std::shared_ptr<engine::Node> layer_;
  Action onEnded_;
  bool playing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace spider::app
