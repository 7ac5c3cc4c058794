/*
 * Shows the outcome of a won stage: one to three stars, the time taken and the best time, with
 * buttons to retry or go on to the next stage. OnCustomShow reads everything from the game model,
 * rates the time with StageStars and starts one tween sequence per earned star. Those sequences in
 * starTweens_ are the only motion: IsAnimating reads them, OnCustomUpdate raises a click catcher
 * while they run, and SkipAnimations completes them. Both buttons close the popup and pass a stage
 * number, counted from 0, to Deal.
 */
#include "shell/result_stage_popup.h"

#include <algorithm>

#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/number_format.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "presentation/xlabel.h"
#include "shell/popup_manager.h"
#include "shell/result_parts.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Vec2 kStagePanel{760, 740};
constexpr float kStarSize = 150;

}  // namespace

// The thresholds are compared with the time left, not the time used. With a total of 600 and
// thresholds of 200 and 400, a time of 150 leaves 450 and earns three stars, 300 leaves 300 and
// earns two, and 700 is clamped to 0 left and earns one. The inner max keeps clamp's upper bound
// from falling below its lower one, which would be undefined.
int32_t StageStars(double totalTime, double twoStarTime, double threeStarTime, double time) {
  const double left = std::clamp(totalTime - time, 0.0, std::max(totalTime, 0.0));
  return 1 + (left >= twoStarTime ? 1 : 0) + (left >= threeStarTime ? 1 : 0);
}

ResultStagePopup::ResultStagePopup(PlayerServices services) : services_(std::move(services)) { isCanClose = false; }

// The sequences call back into this object, so they are stopped before it goes.
ResultStagePopup::~ResultStagePopup() {
  for (auto& t : starTweens_) t.Kill();
}

void ResultStagePopup::OnCustomAwake() {
  auto& textures = App().Textures();
  kit::AddDim(Root());
  panel_ = &Root().AddChild("Panel");
  panel_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, kStagePanel);
  auto& plate = panel_->AddComponent<engine::Image>();
  plate.SetTexture(kit::RoundedRect(textures, static_cast<int>(kStagePanel.x), static_cast<int>(kStagePanel.y), 40));
  plate.color = kit::kPanel;
  const float top = kStagePanel.y / 2;
  title_ = &kit::AddText(*panel_, "Title", kit::Tr("Popup_Result_Stage_title"), kit::kTitleSize, kit::kInk,
                         {kStagePanel.x - 80, 96}, {0, top - 88});
  title_->wrap = false;
  title_->GetNode().AddComponent<presentation::Xlabel>("Popup_Result_Stage_title");
  stageText_ = &kit::AddText(*panel_, "Stage", "", kit::kBodySize, kit::kMutedInk, {600, 60}, {0, top - 158});

  for (int k = 0; k < 3; ++k) {
    // Puts the stars at x = -190, 0 and 190, with the middle one 18 higher.
    const Vec2 at{(static_cast<float>(k) - 1) * 190.0f, top - 298 + (k == 1 ? 18.0f : 0.0f)};
    // This star stays visible as the empty place; the one under the pivot covers it when earned.
    AddStarImage(*panel_, services_.art, false, kStarSize, at);
    // Two nodes per star, because OnCustomShow rotates the pivot while it scales the image inside.
    starPivots_[k] = &panel_->AddChild("StarPivot");
    starPivots_[k]->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {kStarSize, kStarSize}, at);
    starImages_[k] = &AddStarImage(*starPivots_[k], services_.art, true, kStarSize, {});
  }

  const char* labels[] = {"Gameplay_time", "Popup_Result_Stage_best"};
  // Holds the addresses of the member pointers, so the loop can fill timeText_ and bestText_. The
  // order must match labels.
  engine::Text** values[] = {&timeText_, &bestText_};
  for (int i = 0; i < 2; ++i) {
    engine::Node& row = panel_->AddChild("Row");
    row.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {640, 66}, {0, -60.0f - 72.0f * static_cast<float>(i)});
    auto& rowPlate = row.AddComponent<engine::Image>();
    rowPlate.SetTexture(kit::RoundedRect(textures, 640, 66, 14));
    rowPlate.color = i == 0 ? Color::Hex(0xEEF2F4) : kit::kPanel;
    rowPlate.raycastTarget = false;
    auto& label = kit::AddText(row, "Label", kit::Tr(labels[i]), kit::kBodySize, kit::kMutedInk, {380, 64}, {-110, 0});
    label.alignment = engine::Alignment::MiddleLeft;
    label.GetNode().AddComponent<presentation::Xlabel>(labels[i]);
    *values[i] = &kit::AddText(row, "Value", "", 44, kit::kInk, {220, 64}, {190, 0});
    (*values[i])->alignment = engine::Alignment::MiddleRight;
  }

  const float buttonY = -kStagePanel.y / 2 + 103;
  auto& retry = kit::AddButton(textures, *panel_, "Retry", kit::Tr("Btn_retry"), {300, 110}, {-170, buttonY},
                               kit::kSecondary);
  retry.GetNode().FindChild("Label")->AddComponent<presentation::Xlabel>("Btn_retry");
  // The lambda reads stage_ when it runs, so this one connection serves whichever stage is on
  // show.
  retry.onClick.Connect(CloseThen([this] { Deal(stage_); }));
  auto& next = kit::AddButton(textures, *panel_, "Next", kit::Tr("Btn_next"), {300, 110}, {170, buttonY}, kit::kAccent);
  next.GetNode().FindChild("Label")->AddComponent<presentation::Xlabel>("Btn_next");
  next.onClick.Connect(CloseThen([this] { Deal(stage_ + 1); }));
  SetFocusOrder({&retry, &next}, 1);

  // Added last, so it lies above the buttons and takes the click that ends the animation.
  catcher_ = &Root().AddChild("Skip");
  catcher_->Stretch();
  catcher_->AddComponent<engine::Image>().color = Color::Black().WithAlpha(0.0f);
  catcher_->AddComponent<engine::Button>().onClick.Connect([this] { SkipAnimations(); });
  catcher_->SetActive(false);
}

void ResultStagePopup::OnCustomLayout(bool portrait) { panel_->SetAnchoredPosition({0, portrait ? 0.0f : -20.0f}); }

// Ignores its argument and takes all values from the model; without one, the stage and times stay
// 0. Old sequences are killed first, since they would go on moving the stars that are reset below.
void ResultStagePopup::OnCustomShow(const PopupArgs&) {
  for (auto& t : starTweens_) t.Kill();
  const GameModel* model = services_.Model();
  double time = 0, total = 0, two = 0, three = 0;
  int32_t best = -1;
  stage_ = 0;
  if (model) {
    stage_ = std::max(model->gameState.stage, 0);
    time = model->MyResult.Time;
    const StageModel& size = model->gameState.stageModel;
    total = size.TotalTime();
    two = size.TwoStarTime();
    three = size.ThreeStarTime();
    best = model->GetStageBestScore(stage_);
  }
  // Stages count from 0 in the model and from 1 on screen.
  stageText_->SetText(kit::Tr("TEXT_STAGE") + " " + std::to_string(stage_ + 1));
  timeText_->SetText(engine::FormatMinutesSeconds(static_cast<int64_t>(time)));
  // A negative best means that none is recorded, and this game's time is shown instead. The value
  // is printed as a time, although the model's method calls it a score.
  bestText_->SetText(engine::FormatMinutesSeconds(best >= 0 ? best : static_cast<int64_t>(time)));
  stars_ = StageStars(total, two, three, time);

  auto& tweens = App().Tweens();
  for (int k = 0; k < 3; ++k) {
    engine::Node& star = *starImages_[k];
    starPivots_[k]->SetActive(k < stars_);
    // Unearned stars get no sequence, and their pivot stays hidden.
    if (k >= stars_) continue;
    auto* image = star.GetComponent<engine::Image>();
    // The star starts transparent, four times its size and turned by 90 degrees, so nothing shows
    // until its delay has passed.
    image->color = image->color.WithAlpha(0.0f);
    star.SetScale(4.0f);
    starPivots_[k]->SetRotation(-90.0f);
    // Stars start at 0.3, 0.8 and 1.3 s and move for 0.5 s, so each begins as the one before it
    // lands, and three stars finish at 1.8 s.
    const float delay = 0.3f + 0.5f * static_cast<float>(k);
    engine::Tween seq = tweens.Sequence();
    seq.AppendInterval(delay);
    seq.AppendCallback([this] { services_.PlaySound(TypeSound::collect_coin); });
    seq.Append(tweens.Fade(*image, 1.0f, 0.5f).SetEase(engine::Ease::OutCubic));
    // Join runs this beside the fade appended above, so the star fades, shrinks and turns at the
    // same time.
    seq.Join(tweens.ScaleTo(star, 1.0f, 0.5f).SetEase(engine::Ease::Linear));
    seq.Join(tweens.Rotate(*starPivots_[k], 0.0f, 0.5f).SetEase(engine::Ease::Linear));
    starTweens_[k] = seq;
  }
  FadeIn(0.2f);
}

bool ResultStagePopup::IsAnimating() const {
  return std::any_of(starTweens_.begin(), starTweens_.end(), [](const engine::Tween& t) { return t.IsPlaying(); });
}

// One pass is enough, because no star sequence starts another tween.
void ResultStagePopup::SkipAnimations() {
  for (auto& t : starTweens_) t.Complete();
}

void ResultStagePopup::OnCustomUpdate(double) {
  const bool animating = IsAnimating();
  if (catcher_->ActiveSelf() != animating) catcher_->SetActive(animating);
}

// A fresh key press while stars move only ends the motion, so it does not also press the focused
// button.
void ResultStagePopup::OnKey(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && !e.key.repeat && IsAnimating() && !Manager().IsHiding(this)) {
    SkipAnimations();
    return;
  }
  PopupBase::OnKey(e);
}

// Returns true even at rest, so back does not close the popup; retry and next are the ways on.
bool ResultStagePopup::OnBack() {
  if (Manager().IsHiding(this)) return PopupBase::OnBack();
  if (IsAnimating()) SkipAnimations();
  return true;
}

// Without a controller nothing is dealt, though the button has still closed the popup.
void ResultStagePopup::Deal(int32_t stage) {
  if (GameController* controller = services_.Controller()) controller->RequestLoadNewDealStage(stage);
}

std::string ResultStagePopup::Title() const { return title_ ? title_->GetText() : std::string(); }
// Unlike Title, the getters from here on do not check their pointer, so they need OnCustomAwake to
// have run.
std::string ResultStagePopup::TimeText() const { return timeText_->GetText(); }
std::string ResultStagePopup::BestText() const { return bestText_->GetText(); }
std::string ResultStagePopup::StageText() const { return stageText_->GetText(); }

}  // namespace spider::shell
