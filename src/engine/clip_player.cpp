/*
 * Builds flip-book clips and plays them by advancing time_ and calling the clip's sample function.
 * Tick wraps or stops the time before Pose, so a one-shot clip still shows its last frame when it
 * ends.
 */
#include "engine/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/image.h"
#include "engine/node.h"
#include "engine/sprite_sheet.h"

namespace spider::engine {

Clip Clip::Frames(std::vector<Sprite> frames, float fps, bool loop) {
  Clip clip;
  const float rate = fps > 0.0f ? fps : 1.0f;
  // Measured before the frames are moved into the lambda: 12 frames at 24 fps last 0.5 seconds.
  clip.length = frames.empty() ? 0.0f : static_cast<float>(frames.size()) / rate;
  clip.loop = loop;
  clip.sample = [frames = std::move(frames), rate](Node& node, float time) {
    if (frames.empty()) return;
    Image* image = node.GetComponent<Image>();
    if (!image) return;
    // A finished clip samples at its full length, index 12 of 12 frames, so the clamp holds it on
    // 11.
    const auto index = std::min(frames.size() - 1, static_cast<size_t>(std::max(0.0f, time * rate)));
    image->SetSprite(frames[index]);
  };
  return clip;
}

Clip Clip::Frames(const SpriteSheet& sheet, const std::vector<std::string>& names, float fps, bool loop) {
  std::vector<Sprite> frames;
  for (const auto& name : names)
    if (sheet.Has(name)) frames.push_back(sheet.Frame(name));
  return Frames(std::move(frames), fps, loop);
}

void ClipPlayer::SetClip(Clip clip) {
  clip_ = std::move(clip);
  time_ = 0.0f;
}

void ClipPlayer::Play() { playing_ = true; }

void ClipPlayer::Restart() {
  time_ = 0.0f;
  playing_ = true;
  Pose();
}

void ClipPlayer::OnEnable() {
  if (playOnEnable) Restart();
}

void ClipPlayer::Pose() {
  if (clip_.sample) clip_.sample(GetNode(), time_);
}

void ClipPlayer::Tick(float dt) {
  if (!playing_) return;
  time_ += dt * speed;
  if (clip_.length <= 0.0f) {
    time_ = 0.0f;
  } else if (time_ >= clip_.length) {
    if (clip_.loop) {
      // Keeps the overshoot: 0.52 in a 0.5 second loop continues at 0.02.
      time_ = std::fmod(time_, clip_.length);
    } else {
      time_ = clip_.length;
      playing_ = false;
    }
  }
  Pose();
}

}  // namespace spider::engine
