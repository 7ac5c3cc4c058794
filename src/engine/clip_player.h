#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/texture.h"

namespace spider::engine {

class Image;
class SpriteSheet;

// An animation clip: a length and a function that poses the node at a time in the clip.
struct Clip {
  float length = 1.0f;
  bool loop = true;
  std::function<void(Node&, float time)> sample;

  // Flip-book of sprite frames on the node's Image at `fps` frames a second.
  static Clip Frames(std::vector<Sprite> frames, float fps, bool loop = true);
  static Clip Frames(const SpriteSheet& sheet, const std::vector<std::string>& names, float fps, bool loop = true);
};

// Plays one clip on its node, advanced by the tree pass. Stopping keeps the current pose;
// Restart poses the first frame and plays again (the glows of the hint animation).
class ClipPlayer : public Component {
 public:
  ClipPlayer() = default;
  explicit ClipPlayer(Clip clip) : clip_(std::move(clip)) {}

  void SetClip(Clip clip);
  void Play();
  void Stop() { playing_ = false; }
  void Restart();
  bool IsPlaying() const { return playing_; }
  float Time() const { return time_; }
  bool playOnEnable = true;
  float speed = 1.0f;

  uint32_t Traits() const override { return kTraitTick; }
  void OnEnable() override;
  void Tick(float dt) override;

 private:
  void Pose();

  Clip clip_;
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace spider::engine
