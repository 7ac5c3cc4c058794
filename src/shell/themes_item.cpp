/*
 * Builds one plate of the themes grid and keeps the strip under its picture in step with the
 * item's state. The constructor makes the nodes once; Place sizes them and can be called again for
 * a new layout. Init, SetFetch and SetAffordable store what they are given and go through Refresh,
 * which shows one of price, fetch state, in use or owned. A press is only passed on through
 * OnClick, so buying and choosing are left to whoever set it.
 */
#include "shell/themes_item.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/number_format.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {
using engine::Color;
using engine::Vec2;

constexpr float kStrip = 64;  // the line under the preview
constexpr Color kPlate = Color::Hex(0xF1F4F6);
constexpr Color kChosenPlate = Color::Hex(0xDCEFDD);
constexpr Color kShort = Color::Hex(0xC62828);
constexpr Color kRetry = Color::Hex(0xE65100);

// Without an art reader the image simply stays without a sprite. Raycasts are off so that a press
// on the icon reaches the plate's button.
engine::Image& AddPicture(engine::Node& parent, const char* name, const presentation::ArtReader& art, const std::string& picture) {
  engine::Node& node = parent.AddChild(name);
  auto& image = node.AddComponent<engine::Image>();
  image.raycastTarget = false;
  if (art) image.SetSprite(art(picture));
  return image;
}
}  // namespace

// The click handler reads OnClick and data at the moment of the press, so both may be set or
// changed after construction. It holds this, so the item must stay at its address while the button
// lives.
ThemesItem::ThemesItem(engine::App& app, engine::Node& parent, const presentation::ArtReader& art) : app_(app) {
  node_ = &parent.AddChild("ThemesItem");
  plate_ = &node_->AddComponent<engine::Image>();
  plate_->color = kPlate;
  button = &node_->AddComponent<engine::Button>();
  button->normalColor = Color::White();
  button->pressedColor = Color::Hex(0xD5DBDF);
  button->onClick.Connect([this] {
    if (OnClick) OnClick(data.type, data.id);
  });
  ring_ = &node_->AddChild("Selected");
  auto& ring = ring_->AddComponent<engine::Image>();
  ring.color = kit::kAccent;
  ring.raycastTarget = false;

  image = &node_->AddChild("Preview").AddComponent<engine::Image>();
  image->raycastTarget = false;

  costPanel = &node_->AddChild("CostPanel");
  coinImage = &AddPicture(*costPanel, "Coin", art, "ui/coin_small");
  starImage = &AddPicture(*costPanel, "Star", art, "ui/star_small");
  costText = &kit::AddText(*costPanel, "Cost", "", kit::kBodySize, kit::kInk, {130, kStrip}, {});
  costText->alignment = engine::Alignment::MiddleLeft;
  costText->wrap = false;

  equipPanel = &node_->AddChild("EquipPanel");
  AddPicture(*equipPanel, "Check", art, "icons/icon_check").color = kit::kAccent;
  equipText_ = &kit::AddText(*equipPanel, "InUse", "", kit::kSmallSize, kit::kAccent, {150, kStrip}, {});
  equipText_->alignment = engine::Alignment::MiddleLeft;
  equipText_->wrap = false;

  stateText_ = &kit::AddText(*node_, "State", "", kit::kSmallSize, kit::kMutedInk, {190, kStrip}, {});
  stateText_->wrap = false;

  // Made last among the children, so that it lies over the picture and the strip, and kept
  // inactive until UnlockEffect.
  effectCanvas = &node_->AddChild("Flash");
  auto& flash = effectCanvas->AddComponent<engine::Image>();
  flash.raycastTarget = false;
  flash.color = Color::White().WithAlpha(0.9f);
  effectCanvas->SetActive(false);
}

// The textures are made for the exact size, so a new size needs new ones. For 200 x 300 the
// strip's centre is -150 + 32 + 4 = -114, which leaves 4 units free below it.
void ThemesItem::Place(Vec2 size, Vec2 position) {
  size_ = size;
  auto& textures = app_.Textures();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  node_->SetRect({0.5f, 1}, {0.5f, 0.5f}, size, position);
  plate_->SetTexture(kit::RoundedRect(textures, w, h, 22));
  ring_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x + 16, size.y + 16});
  ring_->GetComponent<engine::Image>()->SetTexture(kit::RoundedOutline(textures, w + 16, h + 16, 28, 6));
  effectCanvas->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  effectCanvas->GetComponent<engine::Image>()->SetTexture(kit::RoundedRect(textures, w, h, 22));
  const float stripY = -size.y / 2 + kStrip / 2 + 4;
  costPanel->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x, kStrip}, {0, stripY});
  equipPanel->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x, kStrip}, {0, stripY});
  stateText_->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x - 12, kStrip}, {0, stripY});
  // Same picture again, but its rect and its placeholder depend on the size just stored.
  SetPreview(image->GetSprite(), aspect_);
  Refresh();
}

// The largest rect of the picture's aspect (height over width, never zero) that fits above the
// strip. At 200 x 300 and 1.4 the box is 172 x 214; full width would need a height of 240.8, so
// the height is held to 214 and the width becomes 153.
Vec2 ThemesItem::PreviewSize() const {
  const Vec2 box{size_.x - 28, size_.y - kStrip - 22};
  float h = std::min(box.y, box.x * aspect_);
  return {std::round(h / aspect_), std::round(h)};
}

// The aspect is kept even for an empty sprite, since it also shapes the placeholder and Place uses
// it again.
void ThemesItem::SetPreview(const engine::Sprite& sprite, float aspect) {
  aspect_ = aspect;
  image->SetSprite(sprite);
  const Vec2 preview = PreviewSize();
  image->GetNode().SetRect({0.5f, 1}, {0.5f, 1}, preview, {0, -12});
  // A plate without its picture still reads as a card.
  image->color = sprite.Empty() ? Color::Hex(0xCFD8DC) : Color::White();
  if (sprite.Empty())
    image->SetTexture(kit::RoundedRect(app_.Textures(), static_cast<int>(preview.x), static_cast<int>(preview.y), 10));
}

// Drops any fetch state, so SetFetch has to come after Init, not before it.
void ThemesItem::Init(ItemData itemData) {
  data = itemData;
  fetch_ = Fetch::None;
  Refresh();
}

void ThemesItem::SetFetch(Fetch fetch, float progress) {
  // Skips the relayout for steps under half a percent. The stored progress stays put on a skipped
  // call, so small steps add up: after 0.500, 0.503 is skipped and 0.506 is drawn.
  if (fetch_ == fetch && std::abs(progress_ - progress) < 0.005f) return;
  fetch_ = fetch;
  progress_ = progress;
  Refresh();
}

void ThemesItem::SetAffordable(bool affordable) {
  if (affordable_ == affordable) return;
  affordable_ = affordable;
  Refresh();
}

// Follows the same precedence as Refresh; a change to one needs the same change in the other.
std::string ThemesItem::StatusText() const {
  if (data.status == ItemStatus::InStore) return costText->GetText();
  if (data.status == ItemStatus::InBody && fetch_ == Fetch::None) return equipText_->GetText();
  return stateText_->GetText();
}

// Everything in the strip is hidden first, then the first matching case wins: price, fetch state,
// in use, owned. The ring and the plate colour follow the status alone, so an item in use keeps
// them during a fetch.
void ThemesItem::Refresh() {
  costPanel->SetActive(false);
  equipPanel->SetActive(false);
  stateText_->GetNode().SetActive(false);
  ring_->SetActive(data.status == ItemStatus::InBody);
  plate_->color = data.status == ItemStatus::InBody ? kChosenPlate : kPlate;
  if (data.status == ItemStatus::InStore) {
    costPanel->SetActive(true);
    // One number carries both currency and price: a cost of 1000050 is 50 stars, a cost of 50 is
    // 50 coins.
    const bool star = IsStar();
    coinImage->GetNode().SetActive(!star);
    starImage->GetNode().SetActive(star);
    costText->SetText(engine::FormatGrouped(static_cast<int64_t>(Price())));
    costText->color = affordable_ ? kit::kInk : kShort;
    // Icon and number centred together.
    const float icon = 44, gap = 8;
    // Capped at the width of the text's box. A number 60 wide makes a row of 44 + 8 + 60 = 112, so
    // the icon starts at -56 and the number at -4.
    const float textW = std::min(130.0f, costText->PreferredSize(app_.Fonts()).x);
    const float left = -(icon + gap + textW) / 2;
    for (engine::Image* i : {coinImage, starImage}) i->GetNode().SetRect({0.5f, 0.5f}, {0, 0.5f}, {icon, icon}, {left, 0});
    costText->GetNode().SetRect({0.5f, 0.5f}, {0, 0.5f}, {130, kStrip}, {left + icon + gap, 0});
    return;
  }
  if (fetch_ != Fetch::None) {
    stateText_->GetNode().SetActive(true);
    if (fetch_ == Fetch::Downloading) {
      // Rounded down, so 0.999 still reads 99%.
      stateText_->SetText(std::to_string(static_cast<int>(std::floor(progress_ * 100))) + "%");
      stateText_->color = kit::kMutedInk;
    } else {
      stateText_->SetText(kit::Tr("Popup_Theme_get_again"));
      stateText_->color = kRetry;
    }
    return;
  }
  if (data.status == ItemStatus::InBody) {
    equipPanel->SetActive(true);
    equipText_->SetText(kit::Tr("Popup_Theme_in_use"));
    const float icon = 40, gap = 6;
    // A long translation gets a smaller size rather than running off the plate.
    const float room = size_.x - icon - gap - 20;
    // Back to the full size before measuring, or a size reduced by an earlier pass would be
    // measured and never grow again. On a plate 200 wide the room is 134, so a text 160 wide is
    // scaled by 134 / 160.
    equipText_->SetFontSize(kit::kSmallSize);
    const float wide = equipText_->PreferredSize(app_.Fonts()).x;
    if (wide > room) equipText_->SetFontSize(std::floor(kit::kSmallSize * room / wide));
    const float textW = std::min(room, equipText_->PreferredSize(app_.Fonts()).x);
    const float left = -(icon + gap + textW) / 2;
    equipPanel->FindChild("Check")->SetRect({0.5f, 0.5f}, {0, 0.5f}, {icon, icon}, {left, 0});
    equipText_->GetNode().SetRect({0.5f, 0.5f}, {0, 0.5f}, {textW + 4, kStrip}, {left + icon + gap, 0});
    return;
  }
  stateText_->GetNode().SetActive(true);
  stateText_->SetText(kit::Tr("Popup_Theme_owned"));
  stateText_->color = kit::kMutedInk;
}

// Grows and fades a white copy of the plate over 0.3 s, then hides it. A flash still running is
// killed first, and scale and alpha are set afresh because it may have stopped halfway.
void ThemesItem::UnlockEffect() {
  flash_.Kill();
  auto& tweens = app_.Tweens();
  effectCanvas->SetActive(true);
  effectCanvas->SetScale(1.0f);
  auto* flash = effectCanvas->GetComponent<engine::Image>();
  flash->color = Color::White().WithAlpha(0.9f);
  engine::Tween seq = tweens.Sequence();
  seq.Append(tweens.ScaleTo(*effectCanvas, 1.25f, 0.3f).SetEase(engine::Ease::InQuint));
  seq.Join(tweens.Fade(*flash, 0.0f, 0.3f).SetEase(engine::Ease::InQuint));
  seq.AppendCallback([this] {
    effectCanvas->SetScale(1.0f);
    effectCanvas->SetActive(false);
  });
  flash_ = seq;
}

}  // namespace spider::shell
