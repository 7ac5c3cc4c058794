/*
 * Shows a spider that settles on its thread for two seconds, then climbs to a given height in
 * seven and hides. State 0 is hidden, 1 settling and 2 climbing. A tween moves the root, while the
 * Animate routine changes leg poses and bobs the body inside it; both depend on the state, and
 * going to 0 ends both.
 */
#include "cinematic/spider_view.h"

#include <cmath>

#include "cinematic/figure_art.h"
#include "engine/app.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/tween_manager.h"

namespace spider::cinematic {

SpiderView::SpiderView(engine::App& app, engine::Node& parent) : app_(app) {
  root_ = &parent.AddChild("Spider");
  root_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  // The silk it climbs, from its head up past the top of the screen.
  thread_ = &root_->AddChild("Thread");
  // The pivot at the bottom edge makes the strip extend upwards from its position.
  thread_->SetRect({0.5f, 0.5f}, {0.5f, 0.0f}, {2, 6000});
  auto& silk = thread_->AddComponent<engine::Image>();
  silk.raycastTarget = false;
  silk.color = engine::Color::Hex(0xECEFF1, 0.75f);
  engine::Node& body = root_->AddChild("Body");
  body.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
  body_ = &body.AddComponent<engine::Image>();
  body_->raycastTarget = false;
  root_->SetActive(false);
}

SpiderView::~SpiderView() { app_.Routines().Stop(routine_); }

void SpiderView::MakePictures(int h) {
  // Pictures are kept as long as the rounded pixel height stays the same.
  if (h == madeHeight_) return;
  madeHeight_ = h;
  // The first pose now; the others one a frame while it settles (a pose takes a few ms).
  for (auto& pose : poses_) pose.reset();
  poses_[0] = SpiderPicture(app_.Textures(), PictureWidth(), h, 0);
  body_->SetTexture(poses_[0]);
  body_->SetNativeSize();
  // The drawn head's top lies 0.205 of the height above the centre, so the silk starts just inside
  // it.
  thread_->SetAnchoredPosition({0, h * 0.19f});
}

void SpiderView::SetUnitScale(float unitScale) { root_->SetScale(unitScale); }

// Draws all four poses in one go, so a later start at the same height has none left to draw.
void SpiderView::Prepare(float pixelHeight) {
  MakePictures(static_cast<int>(std::lround(pixelHeight)));
  for (int pose = 1; pose < 4; ++pose)
    if (!poses_[static_cast<size_t>(pose)]) poses_[static_cast<size_t>(pose)] = SpiderPicture(app_.Textures(), PictureWidth(), madeHeight_, pose);
}

void SpiderView::InitAnimSpider(float targetY, float pixelHeight, float unitScale) {
  MakePictures(static_cast<int>(std::lround(pixelHeight)));
  app_.Tweens().KillTarget(*root_);
  SetUnitScale(unitScale);
  root_->SetAnchoredPosition({0, 0});
  root_->SetActive(true);
  // Must come before the routine starts, since its loop ends as soon as the state is 0.
  SetState(1);
  app_.Routines().Stop(routine_);
  routine_ = app_.Routines().Start(Animate(), *root_);
  app_.Tweens().Delay(2.0f, [this, targetY] {
    // Hidden during the wait: the climb must not start.
    if (state_ == 0) return;
    SetState(2);
    app_.Tweens().AnchorPosY(*root_, targetY, 7.0f).SetEase(engine::Ease::Linear).OnComplete([this] { SetState(0); });
  });
}

void SpiderView::SetState(int state) {
  state_ = state;
  if (state == 0) {
    app_.Tweens().KillTarget(*root_);
    app_.Routines().Stop(routine_);
    root_->SetActive(false);
  }
}

engine::Routine SpiderView::Animate() {
  // Appearing: it drops a little on its thread and settles; climbing: its legs walk.
  double t = 0;
  int pose = 0;
  double sincePose = 0;
  while (state_ != 0) {
    const double dt = app_.DeltaTime();
    t += dt;
    sincePose += dt;
    const double poseTime = state_ == 2 ? 0.11 : 0.45;
    for (auto& made : poses_)
      if (!made) {
        // The offset within the array is the pose number; one missing pose is drawn per frame.
        made = SpiderPicture(app_.Textures(), PictureWidth(), madeHeight_, static_cast<int>(&made - poses_.data()));
        break;
      }
    // Holds the current pose until the next one has been drawn.
    if (sincePose >= poseTime && poses_[static_cast<size_t>((pose + 1) % 4)]) {
      sincePose = 0;
      pose = (pose + 1) % 4;
      body_->SetTexture(poses_[static_cast<size_t>(pose)]);
    }
    if (state_ == 1) {
      // A damped swing: at height 200 it starts near 24 units up and has rounded to 0 by the time
      // the climb begins.
      const float drop = static_cast<float>(std::exp(-3.0 * t) * std::cos(7.0 * t)) * madeHeight_ * 0.12f;
      body_->GetNode().SetAnchoredPosition({0, std::round(drop)});
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace spider::cinematic
