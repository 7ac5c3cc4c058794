/*
 * Plays a short win effect: coloured pieces fly out from behind a title, then a callback reports
 * the end. StartWinCelebration runs the optional screen effect first and hands it the step that
 * calls Burst; Burst builds a temporary layer, starts its tweens and schedules End. Natural
 * finish, restart, stop and destruction all go through End, where playing_ makes sure the callback
 * runs at most once per start.
 */
#include "app/basic_celebration.h"

#include <cmath>
#include <random>

#include "shell/ui_kit.h"
#include "engine/app.h"
#include "engine/canvas_scaler.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"

namespace spider::app {

namespace {
using engine::Color;
using engine::Vec2;
constexpr int kPieces = 36;
constexpr float kBurstSeconds = 1.4f;
constexpr float kHoldSeconds = 0.5f;
constexpr Color kColors[] = {Color::Hex(0xC62828), Color::Hex(0x212121), Color::Hex(0xFFC107),
                             Color::Hex(0x1565C0), Color::Hex(0x2E7D32), Color::Hex(0xFAFAFA)};
}  // namespace

BasicCelebration::BasicCelebration(engine::App& app, std::function<void(Action)> screenEffect)
    : app_(app), screenEffect_(std::move(screenEffect)) {
  engine::Node& root = app_.CreateScene("Celebration");
  canvas_ = &root.AddChild("CelebrationCanvas");
  canvas_->AddComponent<engine::CanvasScaler>(Vec2{1080, 1920}, 0.5f);
}

// A celebration cut short still ends, once.
BasicCelebration::~BasicCelebration() { End(); }

void BasicCelebration::StartWinCelebration(Action onEnded) {
  // A restart ends the running celebration first, so its callback fires before the new one is
  // stored.
  if (playing_) End();
  playing_ = true;
  onEnded_ = std::move(onEnded);
  std::weak_ptr<int> alive = alive_;
  auto next = [this, alive] {
    // The screen effect may call this later, after this object is gone or the celebration was
    // stopped. The weak pointer is tested first, before any member is touched.
    if (!alive.expired() && playing_) Burst();
  };
  if (screenEffect_)
    screenEffect_(next);
  else
    next();
}

void BasicCelebration::StopWinCelebration() {
  // Cleared before End, so a stopped celebration does not report an end.
  onEnded_ = nullptr;
  End();
}

void BasicCelebration::Burst() {
  layer_ = canvas_->AddChild("Burst").shared_from_this();
  layer_->Stretch();
  auto& group = layer_->AddComponent<engine::Group>();
  group.blocksRaycasts = false;  // the board stays visible and the result follows
  // Seeded from the frame count, so a burst starting on the same frame number scatters the same
  // way.
  std::mt19937 random(static_cast<uint32_t>(app_.FrameCount()));
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto texture = shell::kit::RoundedRect(app_.Textures(), 24, 36, 6);
  for (int i = 0; i < kPieces; ++i) {
    engine::Node& piece = layer_->AddChild("Piece");
    piece.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {24, 36}, {0, 120});
    auto& image = piece.AddComponent<engine::Image>();
    image.SetTexture(texture);
    image.color = kColors[i % std::size(kColors)];
    // Each piece owns a 10 degree slice (360 / 36) and strays up to 6 degrees into it: piece 9
    // leaves at 90 to 96 degrees. The ring stays even but not regular.
    const float angle = 6.2831853f * (static_cast<float>(i) + unit(random) * 0.6f) / kPieces;
    const float reach = 380.0f + 320.0f * unit(random);
    // Measured from the starting height of 120, less a random drop of up to 160 that suggests
    // falling.
    const Vec2 to{std::cos(angle) * reach, 120.0f + std::sin(angle) * reach - 160.0f * unit(random)};
    app_.Tweens().AnchorPos(piece, to, kBurstSeconds).SetEase(engine::Ease::OutCubic);
    app_.Tweens().Rotate(piece, (unit(random) - 0.5f) * 720.0f, kBurstSeconds).SetEase(engine::Ease::OutQuad);
    // Fully visible for the first 0.7 seconds, then faded out over the remaining 0.7.
    app_.Tweens().Fade(image, 0.0f, kBurstSeconds * 0.5f).SetDelay(kBurstSeconds * 0.5f);
  }
  auto& title = shell::kit::AddText(*layer_, "Title", shell::kit::Tr("Popup_Result_title"), 96.0f, Color::White(), {900, 160}, {0, 120});
  title.wrap = false;
  // AddText returns the text component, so its node is fetched as the newest child; adding another
  // child in between would scale the wrong node.
  engine::Node& titleNode = *layer_->Children().back();
  titleNode.SetScale(0.6f);
  app_.Tweens().ScaleTo(titleNode, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
  std::weak_ptr<int> alive = alive_;
  // Ends 1.9 seconds after the burst: 1.4 of flight and 0.5 of hold.
  app_.Tweens().Delay(kBurstSeconds + kHoldSeconds, [this, alive] {
    if (!alive.expired()) End();
  });
}

void BasicCelebration::End() {
  if (layer_) {
    // Tweens on the children are killed while the layer still lists them, before it is detached
    // and released.
    for (const auto& child : layer_->Children()) app_.Tweens().KillTarget(*child);
    layer_->SetParent(nullptr);
    layer_.reset();
  }
  if (!playing_) return;
  playing_ = false;
  // The state is reset and the callback moved to a local before the call, so the callback may
  // start a new celebration without having it overwritten here.
  Action ended = std::move(onEnded_);
  onEnded_ = nullptr;
  if (ended) ended();
}

}  // namespace spider::app
