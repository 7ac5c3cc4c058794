/*
 * Builds a level bar from nodes under a given parent and keeps its level, experience text, fill,
 * avatar, title and badge in step with borrowed data. The constructor makes the nodes, lays them
 * out with Place and sets a first state with SetSlider. From then on SetSlider jumps to a level at
 * once, while TweenSlider plays a sequence held in tween_; both end a running sequence first. A
 * level gained in TweenSlider is written by a callback inside that sequence, which also refreshes
 * the badge from the profile.
 */
#include "presentation/level_slider_view.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "content/localization_manager.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/texture_cache.h"
#include "engine/tween_manager.h"
#include "presentation/rounded_texture.h"
#include "profile/profile_model.h"

namespace spider::presentation {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kInk = Color::Hex(0x263238);
constexpr Color kMuted = Color::Hex(0x607D8B);
constexpr Color kTrack = Color::Hex(0xDDE3E6);
constexpr Color kFill = Color::Hex(0x43A047);
constexpr Color kAvatarPlate = Color::Hex(0xE3EAEE);
constexpr float kBarHeight = 26.0f;

std::string Tr(const std::string& key) {
  auto* localization = SingleInstance<content::LocalizationManager>::TryInstance();
  // A missing translation shows the key itself, so the label is never silently blank.
  if (!localization || !localization->ContainsKeyLocalized(key)) return key;
  return localization->GetLocalizedValue(key);
}

engine::Text& AddLine(engine::Node& parent, const char* name, float size, Color color, engine::Alignment alignment) {
  engine::Node& node = parent.AddChild(name);
  auto& text = node.AddComponent<engine::Text>("", size);
  text.color = color;
  text.alignment = alignment;
  return text;
}

}  // namespace

std::string TitleText(const TitlesData& titles, int index) {
  // An index outside the table gives an empty title instead of reading past its end.
  if (index < 0 || index >= static_cast<int>(titles.item.size())) return {};
  // The table's ids run 0, 1, 2 ... so the index names the translation.
  const std::string key = "Profile_title_" + std::to_string(index);
  auto* localization = SingleInstance<content::LocalizationManager>::TryInstance();
  if (localization && localization->ContainsKeyLocalized(key)) return localization->GetLocalizedValue(key);
  return titles.item[static_cast<size_t>(index)].title;
}

LevelSliderView::LevelSliderView(engine::App& app, engine::Node& parent, LevelSliderContext context)
    : app_(app), ctx_(std::move(context)) {
  node_ = &parent.AddChild("LevelSliderView");
  avatarNode_ = &node_->AddChild("Avatar");
  auto& plate = avatarNode_->AddComponent<engine::Image>();
  plate.color = kAvatarPlate;
  avatarButton_ = &avatarNode_->AddComponent<engine::Button>();
  // Button colours multiply the plate's own.
  avatarButton_->pressedColor = Color::Hex(0xD9D9D9);
  engine::Node& face = avatarNode_->AddChild("Face");
  avata_ = &face.AddComponent<engine::Image>();
  // The face covers the plate that carries the button, so it stays out of hit tests and presses
  // reach the plate.
  avata_->raycastTarget = false;
  badge_ = &avatarNode_->AddChild("AvatarNoti");
  auto& badge = badge_->AddComponent<engine::Image>();
  badge.raycastTarget = false;
  if (ctx_.art) badge.SetSprite(ctx_.art("ui/badge_new"));
  // With no sprite from the art reader the badge falls back to a plain red square.
  if (badge.GetSprite().Empty()) badge.color = Color::Hex(0xE53935);
  badge_->SetActive(false);

  lvText_ = &AddLine(*node_, "LvText", 44, kInk, engine::Alignment::MiddleLeft);
  expText_ = &AddLine(*node_, "ExpText", 28, kMuted, engine::Alignment::MiddleRight);
  txtTitle_ = &AddLine(*node_, "TxtTitle", 30, kMuted, engine::Alignment::MiddleLeft);
  track_ = &node_->AddChild("Track");
  auto& track = track_->AddComponent<engine::Image>();
  track.color = kTrack;
  track.raycastTarget = false;
  engine::Node& fill = track_->AddChild("Fill");
  // The fill follows the track's rectangle, so Place only has to size the track.
  fill.Stretch();
  fillImage_ = &fill.AddComponent<engine::Image>();
  fillImage_->color = kFill;
  fillImage_->raycastTarget = false;

  if (auto* localization = SingleInstance<content::LocalizationManager>::TryInstance())
    languageChanged_ = localization->ChangeLanguageAction.Connect([this] {
      ChangeLvText();
      UpdateSliderView();
    });
  // Both calls use the nodes made above, so they come last. A need of 0 takes the full-bar branch
  // of SetSlider, which is what shows until the owner sets a real level.
  Place(size_, {});
  SetSlider({1, 0, 0});
}

LevelSliderView::~LevelSliderView() { app_.Tweens().KillTarget(*node_); }

void LevelSliderView::Place(Vec2 size, Vec2 position) {
  size_ = size;
  node_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
  const float side = size.y;
  avatarNode_->SetRect({0, 0.5f}, {0, 0.5f}, {side, side}, {0, 0});
  auto& textures = app_.Textures();
  const int px = static_cast<int>(side);
  // A radius of half the side turns the square plate into a disc.
  avatarNode_->GetComponent<engine::Image>()->SetTexture(RoundedTexture(textures, px, px, px / 2));
  // Eight pixels less than the plate leaves a rim of 4 on each side.
  avata_->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {side - 8, side - 8});
  badge_->SetRect({1, 1}, {0.5f, 0.5f}, {44, 44}, {-12, -12});

  // With the default 760 x 150, the avatar takes 150, the texts and track start at 178 and share a
  // width of 582: 349.2 for the level and 232.8 for the experience.
  const float left = side + 28.0f;
  const float width = size.x - left;
  const float top = size.y / 2;
  lvText_->GetNode().SetRect({0, 0.5f}, {0, 0.5f}, {width * 0.6f, 56}, {left, top - 34});
  expText_->GetNode().SetRect({1, 0.5f}, {1, 0.5f}, {width * 0.4f, 56}, {0, top - 36});
  track_->SetRect({0, 0.5f}, {0, 0.5f}, {width, kBarHeight}, {left, -4});
  const int tw = static_cast<int>(width), th = static_cast<int>(kBarHeight);
  // Track and fill share one texture of the track's size, so their rounded ends match when the bar
  // is full.
  auto pill = RoundedTexture(textures, tw, th, th / 2);
  track_->GetComponent<engine::Image>()->SetTexture(pill);
  fillImage_->SetTexture(pill);
  txtTitle_->GetNode().SetRect({0, 0.5f}, {0, 0.5f}, {width, 44}, {left, -top + 30});
}

// Without a level table the maximum is 1, so any level from 1 up counts as the last.
int LevelSliderView::MaxLevel() const { return ctx_.levels ? ctx_.levels->MaxLevelUser : 1; }

void LevelSliderView::SetFill(float fill) { fillImage_->fillAmount = std::clamp(fill, 0.0f, 1.0f); }
float LevelSliderView::Fill() const { return fillImage_->fillAmount; }
std::string LevelSliderView::LevelText() const { return lvText_->GetText(); }
std::string LevelSliderView::ExpText() const { return expText_->GetText(); }
bool LevelSliderView::BadgeShown() const { return badge_->ActiveSelf(); }
bool LevelSliderView::IsAnimating() const { return tween_.IsPlaying(); }

void LevelSliderView::WriteExp(int exp, int max) { expText_->SetText(std::to_string(exp) + "/" + std::to_string(max)); }
void LevelSliderView::WriteMax() { expText_->SetText(Tr("User_Level_max")); }

void LevelSliderView::ChangeLvText() { lvText_->SetText(Tr("User_Level") + "." + std::to_string(currentlv_)); }

void LevelSliderView::SetSlider(Vector3Int level) {
  // Killed, not completed: the old sequence's end state and level-up must not mix with the level
  // set here.
  tween_.Kill();
  currentlv_ = level.x;
  ChangeLvText();
  // Level (3, 50, 200) below the maximum writes "50/200" and fills 0.25. The need is tested for
  // zero because it is the divisor.
  if (level.z != 0 && level.x < MaxLevel()) {
    WriteExp(level.y, level.z);
    SetFill(static_cast<float>(level.y) / static_cast<float>(level.z));
  } else {
    WriteMax();
    SetFill(1);
  }
  UpdateSliderView();
}

engine::Tween LevelSliderView::AnimText(int from, int to, int max, float time, std::function<void()> onComplete) {
  // The small offset before rounding down keeps a value such as 19.9995 from showing as 19 when it
  // stands for 20.
  auto tween = app_.Tweens().Number(
      static_cast<float>(from), static_cast<float>(to), time,
      [this, max](float v) { WriteExp(static_cast<int>(std::floor(v + 0.001f)), max); }, node_->shared_from_this());
  tween.SetEase(engine::Ease::Linear);
  if (onComplete) tween.OnComplete(std::move(onComplete));
  return tween;
}

void LevelSliderView::TweenSlider(Vector3Int last, Vector3Int current, int exp) {
  // Completed, not killed, so the earlier change reaches its end state before the next one starts.
  tween_.Complete();
  const int max = MaxLevel();
  if (last.x >= max) {
    Log("Max lv, do nothing");
    return;
  }
  auto& tweens = app_.Tweens();
  const auto ratio = [](const Vector3Int& l) {
    return l.z > 0 ? std::clamp(static_cast<float>(l.y) / static_cast<float>(l.z), 0.0f, 1.0f) : 1.0f;
  };
  engine::Tween seq = tweens.Sequence();
  // Reaching the last level counts up to the old level's need in 0.2 s, then swaps the numbers for
  // the maximum label while the fill goes on to the end.
  if (current.x >= max) {
    seq.Append(tweens.Fill(*fillImage_, 1.0f, kFillSeconds).SetEase(engine::Ease::Linear));
    seq.Join(AnimText(last.y, last.z, last.z, 0.2f, nullptr));
    seq.InsertCallback(0.2f, [this, max] {
      WriteMax();
      changeLvTextAnim(max);
    });
  } else if (current.x == last.x) {
    seq.Append(tweens.Fill(*fillImage_, ratio(current), kFillSeconds).SetEase(engine::Ease::Linear));
    seq.Join(AnimText(last.y, current.y, current.z, kFillSeconds, nullptr));
  } else {
    // However many levels were gained, it reads as one level-up to the new level.
    const float share = exp > 0 ? static_cast<float>(last.z - last.y) / static_cast<float>(exp) : 1.0f;
    // The time is split by the share of the gain that finishes the old level. From 150 of 200 with
    // 100 gained, 50 / 100 gives 1.375 s for each leg.
    const float d = std::clamp(share, 0.0f, 1.0f) * kFillSeconds;
    seq.Append(tweens.Fill(*fillImage_, 1.0f, d).SetEase(engine::Ease::Linear));
    seq.Join(AnimText(last.y, last.z, last.z, d, nullptr));
    // Runs between the two legs: the second fill is given only its end value, so the bar has to be
    // emptied here first.
    seq.AppendCallback([this, current] {
      SetFill(0);
      WriteExp(0, current.z);
      changeLvTextAnim(current.x);
    });
    seq.Append(tweens.Fill(*fillImage_, ratio(current), kFillSeconds - d).SetEase(engine::Ease::Linear));
    seq.Join(AnimText(0, current.y, current.z, kFillSeconds - d, nullptr));
  }
  tween_ = seq;
}

void LevelSliderView::CompleteTween() { tween_.Complete(); }

void LevelSliderView::changeLvTextAnim(int level) {
  currentlv_ = level;
  ChangeLvText();
  // Finishes a pop still running, so two scale tweens don't pull at the same text.
  levelUpScale_.Complete();
  lvText_->GetNode().SetScale(1.5f);
  levelUpScale_ = app_.Tweens().ScaleTo(lvText_->GetNode(), 1.0f, 1.0f);
  if (ctx_.sound) ctx_.sound->PlaySoundFx(TypeSound::level_up);
  // UpdateNoti reads the profile's new-title flag, so it has to follow this call.
  if (ctx_.profile) ctx_.profile->SetNewTitle();
  UpdateNoti();
}

void LevelSliderView::UpdateSliderView() {
  if (ctx_.profile && ctx_.avatars && !ctx_.avatars->item.empty()) {
    const int count = static_cast<int>(ctx_.avatars->item.size());
    // A stored index outside the list picks the nearest entry; the check for an empty list above
    // keeps the upper bound from being -1.
    const int index = std::clamp(ctx_.profile->idAvataSelected, 0, count - 1);
    if (ctx_.art) avata_->SetSprite(ctx_.art(ctx_.avatars->item[static_cast<size_t>(index)].icon));
  }
  // Without a sprite the face is hidden and only the plate remains.
  avata_->GetNode().SetActive(!avata_->GetSprite().Empty());
  if (ctx_.profile && ctx_.titles) {
    // Until the player picks a title, the highest one reached is shown.
    ctx_.profile->GetAuToChangeTitleName();
    txtTitle_->SetText(TitleText(*ctx_.titles, ctx_.profile->idTitleSelected));
  }
  UpdateNoti();
}

void LevelSliderView::UpdateNoti() {
  const bool show = ctx_.profile && ctx_.profile->isNewNotiTitle;
  if (!show) {
    badgeScale_.Kill();
    badge_->SetActive(false);
    return;
  }
  // A badge already showing is left alone, so repeated refreshes don't replay its pop.
  if (badge_->ActiveSelf()) return;
  badge_->SetActive(true);
  badge_->SetScale(0.0f);
  badgeScale_ = app_.Tweens().ScaleTo(*badge_, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
}

}  // namespace spider::presentation
