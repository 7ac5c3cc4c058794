#include "shell/boot_game.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/log.h"
#include "core/game_model.h"
#include "core/ports.h"
#include "engine/app.h"
#include "engine/canvas_scaler.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "presentation/sprite_scaler.h"
#include "shell/game_logo.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr float kCoverInSeconds = 0.15f;
constexpr float kCoverHoldSeconds = 0.7f;

}  // namespace

int32_t ChooseOrientation(IPreferences& preferences, const std::string& firstOrientation) {
  int32_t ori = preferences.GetInt(PrefKey::Orientation, -1);
  if (ori >= 0 && ori <= 2) return ori;
  ori = 0;
  int32_t parsed = 0;
  const char* end = firstOrientation.data() + firstOrientation.size();
  const auto [p, ec] = std::from_chars(firstOrientation.data(), end, parsed);
  if (ec == std::errc() && p == end && parsed >= 0 && parsed <= 2)
    ori = parsed;
  else
    LogWarning("first_orientation is not 0, 1 or 2: '{}'; portrait", firstOrientation);
  preferences.SetInt(PrefKey::Orientation, ori);
  return ori;
}

BootGame::BootGame(engine::App& app, ScreenStack& screens) : app_(app), screens_(screens) {
  Build();
  resize_ = app_.onResize.Connect([this](Vec2) { Place(); });
}

BootGame::~BootGame() {
  app_.Routines().Stop(routine_);
  fade_.Kill();
  dotsTween_.Kill();
  screens_.Drop(this);
}

void BootGame::Build() {
  root_ = &app_.CreateScene("BootGame");
  engine::Node& canvas = root_->AddChild("LoadingCanvas");
  canvas_ = &canvas;
  canvas.AddComponent<engine::CanvasScaler>(Vec2{1080, 1920}, 0.5f);

  groupFadeOut_ = &canvas.AddChild("groupFadeOut");
  groupFadeOut_->Stretch();
  group_ = &groupFadeOut_->AddComponent<engine::Group>();
  // Takes every touch while it covers.
  auto& catcher = groupFadeOut_->AddComponent<engine::Image>();
  catcher.color = kTableEdge;

  BgImage_ = &groupFadeOut_->AddChild("BgImage");
  BgImage_->Stretch();
  // A felt table, lighter in the middle: a large soft disc over the darker edge.
  engine::Node& glow = BgImage_->AddChild("Glow");
  glow_ = &glow;
  glow.Stretch();
  auto& disc = glow.AddComponent<engine::Image>();
  disc.color = kTableFelt;
  disc.raycastTarget = false;

  GameLogo_ = &AddGameLogo(app_.Textures(), *groupFadeOut_);

  title_ = &kit::AddText(*groupFadeOut_, "Title", "", kit::kTitleSize, Color::White(), {960, 100}, {0, 0});
  title_->wrap = false;
  TxtLoading_ = &kit::AddText(*groupFadeOut_, "TxtLoading", "", kit::kSmallSize + 4, Color::White().WithAlpha(0.85f),
                              {800, 60}, {0, 0});
  TxtLoading_->wrap = false;

  AnimLoading_ = &groupFadeOut_->AddChild("AnimLoading");
  AnimLoading_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {160, 40});
  for (int i = 0; i < 3; ++i) {
    engine::Node& dot = AnimLoading_->AddChild("Dot");
    dot.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {22, 22}, {static_cast<float>(i - 1) * 48.0f, 0});
    dots_[i] = &dot.AddComponent<engine::Image>();
    dots_[i]->SetTexture(kit::RoundedRect(app_.Textures(), 22, 22, 11));
    dots_[i]->color = Color::White().WithAlpha(0.3f);
    dots_[i]->raycastTarget = false;
  }
  groupFadeOut_->SetActive(false);
  Place();
}

// The logo a little above the middle, the title under it, the dots near the bottom; a wide
// window brings them closer together.
void BootGame::Place() {
  const kit::CanvasFit fit = kit::FitCanvas(*canvas_, app_.ScreenSize());
  portrait_ = fit.portrait;
  const Vec2 units = fit.units;
  const float logoY = std::min(200.0f, units.y * 0.2f);
  GameLogo_->SetAnchoredPosition({0, logoY});
  title_->GetNode().SetAnchoredPosition({0, logoY - 250.0f});
  const float dotsY = -units.y * (portrait_ ? 0.22f : 0.28f);
  AnimLoading_->SetAnchoredPosition({0, dotsY});
  TxtLoading_->GetNode().SetAnchoredPosition({0, dotsY - 60.0f});
  // The light covers the middle of the table whatever its shape: the middle of a disc 1.6 times
  // as wide and 1.3 times as tall as the window, cut at the window's pixels, so that a dot
  // turning redraws its own place and not a scaled picture over the whole window.
  const Vec2 screen = app_.ScreenSize();
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  if (w > 0 && h > 0 && (w != glowW_ || h != glowH_)) {
    const engine::Sprite disc = engine::Sprite::Whole(SoftGlow(app_.Textures()));
    const float dw = static_cast<float>(disc.rect.w), dh = static_cast<float>(disc.rect.h);
    const SDL_Rect part{static_cast<int>(std::lround(dw * (1 - 1 / 1.6f) / 2)), static_cast<int>(std::lround(dh * (1 - 1 / 1.3f) / 2)),
                        static_cast<int>(std::lround(dw / 1.6f)), static_cast<int>(std::lround(dh / 1.3f))};
    glow_->GetComponent<engine::Image>()->SetSprite(
        presentation::PrescaledPart(app_.Renderer(), disc, part, w, h, app_.Textures().RendererAlive()));
    glowW_ = w;
    glowH_ = h;
  }
}

void BootGame::RefreshTexts() {
  title_->SetText(kit::Tr("TEXT_GAME_TITLE"));
  TxtLoading_->SetText(kit::Tr("TEXT_LOADING"));
}

bool BootGame::Visible() const { return groupFadeOut_->ActiveSelf(); }

void BootGame::Start(BootSteps steps) {
  Cover();
  group_->alpha = 1.0f;
  routine_ = app_.Routines().Start(Run(std::move(steps)));
}

engine::Routine BootGame::Run(BootSteps steps) {
  // Each wait is checked at once, so what is ready at boot runs before the first frame. Plain
  // loops: this compiler destroys a temporary built inside co_await twice.
  while (steps.remoteReady && !steps.remoteReady()) co_await engine::NextFrame{};
  if (steps.orientation) steps.orientation();
  if (steps.startBoard) steps.startBoard();
  Log("Wait loading");
  if (steps.themeReady) {
    const double until = app_.Time() + kThemeWaitSeconds;
    while (!steps.themeReady() && app_.Time() < until) co_await engine::NextFrame{};
    if (!steps.themeReady()) {
      themeTimedOut_ = true;
      LogWarning("the theme's pictures are not in after {} s: the board shows with the built-in look", kThemeWaitSeconds);
    }
  }
  Log("Wait loaddone");
  co_await engine::WaitSeconds{kSettleSeconds};
  FadeOut(kFadeDelaySeconds, kFadeSeconds, [this] {
    // As the boot leaves them: hidden, the dots back in their place.
    AnimLoading_->SetAnchoredPosition({0, AnimLoading_->AnchoredPosition().y});
  });
  finished_ = true;
  DoneLoading.Raise();
  if (steps.signIn) steps.signIn();
}

void BootGame::Cover() {
  fade_.Kill();
  RefreshTexts();
  groupFadeOut_->SetActive(true);
  groupFadeOut_->SetAsLastSibling();
  Place();
  group_->blocksRaycasts = true;
  covering_ = true;
  StartDots();
  if (!onStack_) {
    onStack_ = true;
    screens_.Push(shared_from_this());
    screens_.ApplyChanges();
  }
}

void BootGame::Uncover() {
  covering_ = false;
  group_->blocksRaycasts = false;
  if (onStack_) {
    onStack_ = false;
    screens_.Pop(this);
  }
}

void BootGame::FadeOut(float delay, float seconds, std::function<void()> onHidden) {
  fade_.Kill();
  fade_ = app_.Tweens().Fade(*group_, 0.0f, seconds).SetDelay(delay).OnComplete([this, onHidden = std::move(onHidden)] {
    groupFadeOut_->SetActive(false);
    StopDots();
    // The window-sized light is made again if the screen covers once more.
    glow_->GetComponent<engine::Image>()->SetSprite({});
    glowW_ = glowH_ = 0;
    if (onHidden) onHidden();
  });
  // The board takes input as soon as it starts to show.
  Uncover();
}

void BootGame::ShowLoading(std::function<void()> callback) {
  Cover();
  group_->alpha = 0.0f;
  fade_ = app_.Tweens().Fade(*group_, 1.0f, kCoverInSeconds).OnComplete([this, callback = std::move(callback)] {
    if (callback) callback();
    FadeOut(kCoverHoldSeconds, kCoverInSeconds, nullptr);
  });
}

void BootGame::OnCovered() {
  // Whatever opens while the cover is up goes under it: the cover stays the top screen.
  if (!covering_ || !onStack_) return;
  screens_.Pop(this);
  screens_.Push(shared_from_this());
}

// The three dots brighten one after the other, once every 0.9 s.
void BootGame::StartDots() {
  if (dotsTween_.IsPlaying()) return;
  dotsTween_ = app_.Tweens()
                   .Number(0.0f, 3.0f, 0.9f,
                           [this](float phase) {
                             for (int i = 0; i < 3; ++i) {
                               const float d = std::fabs(phase - static_cast<float>(i) - 0.5f);
                               dots_[i]->color = Color::White().WithAlpha(0.3f + 0.7f * std::max(0.0f, 1.0f - d));
                             }
                           })
                   .SetEase(engine::Ease::Linear)
                   .SetLoops(-1);
}

void BootGame::StopDots() { dotsTween_.Kill(); }

}  // namespace spider::shell
