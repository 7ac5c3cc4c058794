/*
 * Builds and refreshes the line over the board and the button bar, using nodes it adds under a
 * given root. The model and the layout are held by reference, so both must outlive this object,
 * and neither is modified here. Place computes positions from the layout and then rewrites the
 * texts, so it has to run again after the layout or a button's visibility changes. For stage
 * deals, ResetStageTime sets up the time bar and UpdateStageTime then moves it as time passes.
 * Text and time bar updates raise one shared flag, which TakeChanged reads and clears.
 */
#include "presentation/board_hud.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/game_model.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "presentation/node_place.h"
#include "presentation/x_button.h"

namespace spider::presentation {

using engine::Node;

BoardHud::BoardHud(Node& root, engine::TweenManager& tweens, const GameModel& model, const BoardLayout& layout,
                   ArtFn art, Localize localized)
    : tweens_(tweens), model_(model), layout_(layout), art_(std::move(art)), localized_(std::move(localized)) {
  // Kept as a member so that WriteTime needs no translation lookup; Relabel must refresh it when
  // the language changes.
  timeLabel_ = localized_("Gameplay_time");
  hudLayer_ = &root.AddChild("Hud");
  hudLayer_->Stretch();
  for (engine::Text** t : {&txtScore_, &txtMove_, &txtTime_}) {
    Node& n = hudLayer_->AddChild("HudText");
    *t = &n.AddComponent<engine::Text>();
    (*t)->color = engine::Color::White().WithAlpha(0.88f);
  }
  rootTimeStage_ = &hudLayer_->AddChild("StageTime");
  rootTimeStage_->AddComponent<engine::Image>().raycastTarget = false;  // the track
  Node& fill = rootTimeStage_->AddChild("Fill");
  fill.Stretch();
  timeSlider_ = &fill.AddComponent<engine::Image>();
  timeSlider_->raycastTarget = false;
  timeSlider_->color = engine::Color::Hex(0xFFC107);
  for (engine::Image** star : {&twoStar_, &threeStar_}) {
    Node& n = rootTimeStage_->AddChild("Star");
    *star = &n.AddComponent<engine::Image>();
    (*star)->raycastTarget = false;
  }
  Node& stageText = rootTimeStage_->AddChild("Stage");
  stageText.Stretch();
  txtStage_ = &stageText.AddComponent<engine::Text>();
  txtStage_->color = engine::Color::White();
  rootTimeStage_->SetActive(false);
  barLayer_ = &root.AddChild("ButtonBar");
  barLayer_->Stretch();
  bar_ = &barLayer_->AddComponent<engine::Group>();
  BuildButtons();
}

BoardHud::~BoardHud() {
  // The nodes belong to the tree under root, not to this object, so fades started here could
  // otherwise go on after it is gone.
  tweens_.KillTarget(*barLayer_);
  tweens_.KillTarget(threeStar_->GetNode());
  tweens_.KillTarget(twoStar_->GetNode());
}

namespace {
struct ButtonArt {
  const char* name;
  const char* icon;
  const char* label;
};
// The order is the bar's order, with hint and undo last, which Place relies on. Each name is also
// the key that Button looks up, so a renamed entry needs its callers changed too.
constexpr ButtonArt kButtons[] = {
    {"btnPause", "icons/icon_menu", "Btn_menu"},        {"btnSettingGamePlay", "icons/icon_settings", "Btn_settings"},
    {"btnThemeGamePlay", "icons/icon_themes", "Btn_themes"}, {"btnAutoComplete", "icons/icon_auto_complete", "Btn_auto_complete"},
    {"btnHint", "icons/icon_hint", "Btn_hint"},         {"btnUndo", "icons/icon_undo", "Btn_undo"}};
}  // namespace

void BoardHud::BuildButtons() {
  for (const ButtonArt& s : kButtons) {
    auto b = std::make_unique<XButton>(*barLayer_, s.name);
    b->SetIcon(art_(s.icon));
    buttons_.push_back(std::move(b));
  }
  LabelButtons();
  Button("btnAutoComplete")->SetActive(false);
}

void BoardHud::LabelButtons() {
  for (const ButtonArt& s : kButtons) {
    // Only the auto-complete label is cut: "Auto finish" would become "Auto", while the other
    // labels stay whole.
    std::string label = localized_(s.label);
    // The bar keeps labels short: the first word.
    if (auto space = label.find(' '); space != std::string::npos && std::string(s.name) == "btnAutoComplete")
      label = label.substr(0, space);
    Button(s.name)->SetText(label);
  }
}

void BoardHud::Relabel() {
  // Must come before Write, which builds the time text from this label.
  timeLabel_ = localized_("Gameplay_time");
  LabelButtons();
  Write();
  if (model_.gameState.IsStageMode()) WriteStage();
}

// Linear search by node name; an unknown name gives nullptr, which the callers in this class don't
// check for.
XButton* BoardHud::Button(const std::string& name) const {
  for (const auto& b : buttons_)
    if (b->GetNode().Name() == name) return b.get();
  return nullptr;
}

void BoardHud::Place() {
  const RectF& hud = layout_.hud;
  const float font = std::max(12.0f, hud.h * 0.46f);
  engine::Text* texts[] = {txtScore_, txtMove_, txtTime_};
  for (int i = 0; i < 3; ++i) {
    const float w = hud.w / 3.0f;
    PlaceCentered(texts[i]->GetNode(), {hud.x + w * (i + 0.5f), hud.y + hud.h * 0.55f}, w, hud.h);
    texts[i]->SetFontSize(font);
  }
  // The bar: the visible buttons share it; the hint and undo buttons sit on the hand's side.
  std::vector<XButton*> shown;
  for (const auto& b : buttons_)
    if (b->Active()) shown.push_back(b.get());
  // Reversing puts hint and undo first, so they move to the left end of a horizontal bar or the
  // top of a vertical one.
  if (layout_.leftHanded) std::reverse(shown.begin(), shown.end());
  const RectF& bar = layout_.bar;
  const int n = static_cast<int>(shown.size());
  for (int i = 0; i < n; ++i) {
    RectF cell;
    float plate;
    if (layout_.barVertical) {
      const float cellH = std::min(bar.h / n, bar.w * 1.25f);
      const float top = bar.y + (bar.h - cellH * n) * 0.5f;
      cell = {bar.x, top + cellH * i, bar.w, cellH};
      plate = std::min(bar.w * 0.55f, cellH * 0.55f);
    } else {
      // Cells share the width up to a cap, and the group is centred. With a 1080 by 124 bar and
      // five buttons, 216 is capped to 198.4, so the row starts 44 in.
      const float cellW = std::min(bar.w / n, bar.h * 1.6f);
      const float left = bar.x + (bar.w - cellW * n) * 0.5f;
      cell = {left + cellW * i, bar.y, cellW, bar.h};
      plate = std::min(cellW * 0.55f, bar.h * 0.55f);
    }
    shown[i]->SetPlate(art_("ui/button_round" + std::to_string(std::clamp(model_.idThemeSelected, 0, 6))));
    shown[i]->Place(cell, plate, std::max(10.0f, plate * 0.3f), layout_.height);
  }
  PlaceStageBar();
  Write();
}

void BoardHud::Reset() {
  Button("btnAutoComplete")->SetActive(false);
  txtScore_->SetText(localized_("Gameplay_score") + " 0");
  txtMove_->SetText(localized_("Gameplay_move") + " 0");
  txtTime_->SetText(timeLabel_ + " 00:00");
  // Matches the "00:00" just written, so WriteTime stays idle until the first full second.
  shownSeconds_ = 0;
  changed_ = true;
}

void BoardHud::Write() {
  const ResultData& r = model_.MyResult;
  txtScore_->SetText(localized_("Gameplay_score") + " " + std::to_string(r.PlayScore));
  txtMove_->SetText(localized_("Gameplay_move") + " " + std::to_string(r.Moves));
  // No non-negative time equals -1, so WriteTime can't skip and the text is rebuilt even within
  // the same second, as a new label requires.
  shownSeconds_ = -1;
  WriteTime();
  changed_ = true;
}

void BoardHud::WriteTime() {
  // Truncates, so 59.9 still shows 00:59; 3725 seconds shows 02:05.
  const int total = static_cast<int>(model_.MyResult.Time);
  if (total == shownSeconds_) return;
  shownSeconds_ = total;
  // Minutes run 0 to 59; whole hours are not shown.
  txtTime_->SetText(fmt::format("{} {:02d}:{:02d}", timeLabel_, (total / 60) % 60, total % 60));
  changed_ = true;
}

void BoardHud::ResetStageTime() {
  const GameState& state = model_.gameState;
  const bool stage = state.IsStageMode();
  txtTime_->GetNode().SetActive(!stage);
  rootTimeStage_->SetActive(stage);
  changed_ = true;
  if (!stage) return;
  const double total = state.stageModel.TotalTime();
  // With a total of 200 and 50 played, 150 is left: the bar is at 0.75, the three-star mark (160)
  // is hidden and the two-star mark (100) still shows.
  const double left = std::clamp(total - model_.MyResult.Time, 0.0, total);
  timeSlider_->fillAmount = total > 0 ? static_cast<float>(left / total) : 0.0f;
  threeStar_->color.a = left >= 0.8 * total ? 1.0f : 0.0f;
  twoStar_->color.a = left >= 0.5 * total ? 1.0f : 0.0f;
  WriteStage();
  PlaceStageBar();
}

void BoardHud::WriteStage() {
  // The stored stage counts from zero: 0 shows as 001, and 1000 or more is written without
  // padding.
  const int shown = model_.gameState.stage + 1;
  txtStage_->SetText(localized_("TEXT_STAGE") + " " + (shown <= 999 ? fmt::format("{:03d}", shown) : std::to_string(shown)));
  changed_ = true;
}

void BoardHud::PlaceStageBar() {
  const RectF& hud = layout_.hud;
  const float w = hud.w / 3.0f;
  const float barW = w * 0.9f, barH = std::max(10.0f, hud.h * 0.55f);
  // The same centre as the time text in the third column, since the bar takes its place.
  PlaceCentered(*rootTimeStage_, {hud.x + w * 2.5f, hud.y + hud.h * 0.55f}, barW, barH);
  rootTimeStage_->GetComponent<engine::Image>()->SetSprite(art_("ui/bar_track"));
  timeSlider_->SetSprite(art_("ui/bar_fill"));
  if (!timeSlider_->GetSprite().Empty()) timeSlider_->color = engine::Color::White();
  // The marks sit where the bar ends when the remaining time reaches them.
  const float star = barH * 1.4f;
  // Anchoring at a fraction of the track keeps the marks right at any bar width. These fractions
  // must match the thresholds in ResetStageTime and UpdateStageTime.
  for (auto [image, at] : {std::pair{twoStar_, 0.5f}, std::pair{threeStar_, 0.8f}}) {
    Node& n = image->GetNode();
    n.SetAnchors({at, 0.5f}, {at, 0.5f});
    n.SetPivot({0.5f, 0.5f});
    n.SetSizeDelta({star, star});
    n.SetAnchoredPosition({});
    image->SetSprite(art_("ui/star_mark"));
  }
  txtStage_->SetFontSize(barH * 0.6f);
}

// Both arguments are elapsed times, not remaining ones. Each call's before should be the previous
// call's after, or a crossing could be missed or seen twice.
void BoardHud::UpdateStageTime(double before, double after) {
  const double total = model_.gameState.stageModel.TotalTime();
  if (total <= 0) return;
  // Each star fades once, when the remaining time crosses its mark.
  if (total - before >= 0.8 * total && total - after < 0.8 * total) tweens_.Fade(*threeStar_, 0.0f, 1.0f);
  if (total - before >= 0.5 * total && total - after < 0.5 * total) tweens_.Fade(*twoStar_, 0.0f, 1.0f);
  const float value = static_cast<float>(std::clamp(total - after, 0.0, total) / total);
  if (std::abs(value - timeSlider_->fillAmount) * layout_.hud.w > 0.3f) {
    timeSlider_->fillAmount = value;
    changed_ = true;
  }
}

void BoardHud::SetBarInteractable(bool interactable) { bar_->interactable = interactable; }

void BoardHud::FadeBarIn() {
  // The fade reads its start value when it begins, so alpha has to be zero beforehand.
  bar_->alpha = 0;
  tweens_.Fade(*bar_, 1.0f, 0.5f);
}

// Reading clears the flag, so a second caller in the same frame would get false.
bool BoardHud::TakeChanged() { return std::exchange(changed_, false); }

std::string BoardHud::Text() const {
  return txtScore_->GetText() + " | " + txtMove_->GetText() + " | " + txtTime_->GetText();
}

float BoardHud::TimeSliderValue() const { return timeSlider_->fillAmount; }
// Any count other than 3 returns the two-star mark's alpha.
float BoardHud::StarAlpha(int stars) const { return stars == 3 ? threeStar_->color.a : twoStar_->color.a; }

}  // namespace spider::presentation
