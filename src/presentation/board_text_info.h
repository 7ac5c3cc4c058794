#pragma once

#include <string>

#include "engine/tween.h"

namespace spider::engine {
class Group;
class Node;
class Text;
class TweenManager;
}  // namespace spider::engine

namespace spider::presentation {

// The board's message banner: fades in over 0.3 s, holds, fades out over 0.2 s. A new
// message replaces the running one.
class BoardTextInfo {
 public:
  BoardTextInfo(engine::Node& parent, engine::TweenManager& tweens);

  void ShowInfo(const std::string& info, float duration);
  void ForceHideInfor();
  bool Visible() const;
  const std::string& CurrentText() const { return text_; }
  engine::Node& GetNode() const { return *node_; }
  // Centre y (pixels from the top) and the room it may take.
  void Place(float centerX, float centerY, float maxWidth, float font);

 private:
  void Resize();

  engine::TweenManager& tweens_;
  engine::Node* node_ = nullptr;
  engine::Group* group_ = nullptr;
  engine::Text* txtInfo_ = nullptr;
  engine::Tween tweenFade_, tweenFade2_;
  std::string text_;
  float font_ = 28;
  float maxWidth_ = 600;
};

}  // namespace spider::presentation
