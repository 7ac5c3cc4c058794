/*
 * Plays a sheet of 52 card faces that fly from the centre into a star, a smiling face or a raised
 * thumb, ripple there and fade. InitWinAnim fixes the card size, resets and dresses the cards,
 * then starts two independent things: the clip routine and a delayed call that hides the root.
 * Both are stopped or cancelled before a new run, on Hide and on destruction. The clip computes
 * each frame from its elapsed time and the window's current shape.
 */
#include "cinematic/slt_view.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/delay_call.h"
#include "engine/ease.h"
#include "engine/image.h"
#include "engine/node.h"

namespace spider::cinematic {

namespace {
using engine::Vec2;
constexpr float kFigureScale = 1.1f;

// Corners alternate between radius 440 and 180 every 36 degrees, clockwise from the top tip, and
// the outline is then resampled to one point per card.
std::vector<Vec2> Star() {
  std::vector<Vec2> outline;
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 == 0 ? 440.0f : 180.0f;
    const float a = (90.0f - 36.0f * static_cast<float>(i)) * 0.017453292f;
    outline.push_back({r * std::cos(a), r * std::sin(a) - 20.0f});
  }
  return PointsAlongOutline(outline, 52);
}

// The parts must add up to the 52 faces: 30 around the head, 3 for each eye and 16 for the mouth,
// an arc from 200 to 340 degrees.
std::vector<Vec2> Smile() {
  std::vector<Vec2> points;
  for (int i = 0; i < 30; ++i) {
    const float a = (90.0f - 12.0f * static_cast<float>(i)) * 0.017453292f;
    points.push_back({430.0f * std::cos(a), 430.0f * std::sin(a)});
  }
  for (float x : {-150.0f, 150.0f})
    for (int i = 0; i < 3; ++i) points.push_back({x, 90.0f + 45.0f * static_cast<float>(i)});
  for (int i = 0; i < 16; ++i) {
    const float a = (200.0f + 140.0f * static_cast<float>(i) / 15.0f) * 0.017453292f;
    points.push_back({250.0f * std::cos(a), 250.0f * std::sin(a) - 10.0f});
  }
  return points;
}

std::vector<Vec2> ThumbUp() {
  // A fist with the thumb raised, its cuff on the left.
  const std::vector<Vec2> hand = {{-140, -330}, {230, -330}, {290, -260}, {255, -185}, {300, -110}, {265, -35},
                                  {300, 40},    {250, 115},  {70, 115},   {100, 260},  {80, 400},   {10, 440},
                                  {-45, 385},   {-70, 250},  {-140, 110}};
  const std::vector<Vec2> cuff = {{-330, -330}, {-190, -330}, {-190, 110}, {-330, 110}};
  // 38 points for the hand and 14 for the cuff make up the 52 that PlayClip needs.
  std::vector<Vec2> points = PointsAlongOutline(hand, 38);
  for (Vec2 p : PointsAlongOutline(cuff, 14)) points.push_back(p);
  return points;
}
}  // namespace

SLTView::SLTView(engine::App& app, engine::Node& parent, FaceSource faces, std::function<int32_t()> selectedTheme)
    : app_(app), figure_(parent, "SLTView", kFaces), faces_(std::move(faces)), selectedTheme_(std::move(selectedTheme)) {}

SLTView::~SLTView() {
  app_.Routines().Stop(clip_);
  app_.Delays().Cancel(hideCall_);
}

std::vector<Vec2> SLTView::ClipFigure(const std::string& animname) {
  if (animname == "win_anim7") return Star();
  if (animname == "win_anim13") return Smile();
  if (animname == "win_anim14") return ThumbUp();
  return {};
}

void SLTView::InitWinAnim(Action, float time, const std::string& animname, Vec2 cardPixels, float unitScale) {
  // The whole sheet is smaller in landscape, its faces too (cut at that size, so they copy
  // unscaled).
  const float scale = app_.IsPortrait() ? 1.0f : 0.7f;
  // Whole pixels, since faces are requested at this size: 100 x 140 becomes 70 x 98 in landscape.
  // It must be set before RestartTransform, whose UpdateSkin reads it.
  cardPixels_ = {std::round(cardPixels.x * scale), std::round(cardPixels.y * scale)};
  RestartTransform();
  SetUnitScale(unitScale);
  Root().SetActive(true);
  clipName_ = animname;
  app_.Routines().Stop(clip_);
  clip_ = app_.Routines().Start(PlayClip(ClipFigure(animname)), Root());
  // A hide still pending from an earlier run would otherwise blank this one midway.
  app_.Delays().Cancel(hideCall_);
  std::weak_ptr<int> alive = alive_;
  hideCall_ = app_.Delays().DelayCall(time, [this, alive] {
    if (!alive.expired()) Root().SetActive(false);
  });
}

void SLTView::Hide() {
  app_.Routines().Stop(clip_);
  app_.Delays().Cancel(hideCall_);
  Root().SetActive(false);
}

void SLTView::RestartTransform() {
  Root().SetAnchoredPosition({0, 0});
  figure_.MoveObject().SetAnchoredPosition({0, 0});
  figure_.MoveObject().SetScale(1.0f);
  for (int i = 0; i < kFaces; ++i) {
    figure_.CardNode(i).SetActive(true);
    figure_.CardNode(i).SetAnchoredPosition({0, 0});
  }
  UpdateSkin();
}

// Asks for all faces again only when the theme or the card size differs from the last dressing.
// The step of 23 shares no factor with 52, so each face is used exactly once: places 0, 1, 2, 3
// get faces 0, 23, 46, 17.
void SLTView::UpdateSkin() {
  const int theme = selectedTheme_ ? selectedTheme_() : 0;
  if (theme == lastTheme && dressedAt_.x == cardPixels_.x && dressedAt_.y == cardPixels_.y) return;
  lastTheme = theme;
  dressedAt_ = cardPixels_;
  if (!faces_) return;
  const int w = std::max(1, static_cast<int>(std::lround(cardPixels_.x)));
  const int h = std::max(1, static_cast<int>(std::lround(cardPixels_.y)));
  // A face may arrive after this view is gone; the weak pointer lets the callback notice that
  // before it touches the view.
  std::weak_ptr<int> alive = alive_;
  // The faces go round the figure well mixed, so every part of it shows ranks and suits.
  for (int i = 0; i < kFaces; ++i)
    faces_((i * 23) % kFaces, w, h, [this, alive, i](const engine::Sprite& s) {
      if (!alive.expired()) figure_.SetPicture(i, s);
    });
}

// Takes the points by value because the routine outlives the call that starts it; a reference to
// the temporary list would dangle after the first wait.
engine::Routine SLTView::PlayClip(std::vector<Vec2> figure) {
  // An unknown clip name gives an empty list, so the routine ends at once instead of indexing past
  // it.
  if (figure.size() < kFaces) co_return;
  // Every card leaves the centre a little after the one before, overshoots into its place,
  // ripples while the figure holds, and flies out fading at the end.
  double t = 0;
  // Card i leaves at 0.025 * i seconds and flies for 0.55 s, so the last one leaves at 1.275 s and
  // lands at 1.825 s, well before the fade at 4.3 s.
  constexpr double kSpread = 0.025, kFly = 0.55, kOut = 4.3;
  for (;;) {
    // The window may turn while it plays: the figure follows its shape.
    const float size = (app_.IsPortrait() ? 1.0f : 0.7f) * kFigureScale;
    for (int i = 0; i < kFaces; ++i) {
      const Vec2 to = figure[static_cast<size_t>(i)] * size;
      const double local = t - kSpread * i;
      const float in = engine::Evaluate(engine::Ease::OutBack, static_cast<float>(std::clamp(local / kFly, 0.0, 1.0)));
      Vec2 p = to * in;
      if (local > kFly) {
        const double wave = std::sin((t - kFly) * 4.0 - i * 0.35);
        p.y += static_cast<float>(wave * 10.0 * size);
      }
      float alpha = 1.0f;
      if (t > kOut) {
        const float out = engine::Evaluate(engine::Ease::InQuad, static_cast<float>(std::clamp((t - kOut) / 0.6, 0.0, 1.0)));
        // The figure draws in to half its spread while it fades.
        p = p * (1.0f - 0.5f * out);
        alpha = 1.0f - out;
      }
      figure_.CardNode(i).SetAnchoredPosition({std::round(p.x), std::round(p.y)});
      figure_.CardImage(i).color = engine::Color::White().WithAlpha(alpha);
    }
    // Tested after drawing, so the last frame leaves the cards fully transparent.
    if (t > kOut + 0.6) co_return;
    co_await engine::NextFrame{};
    t += app_.DeltaTime();
  }
}

}  // namespace spider::cinematic
