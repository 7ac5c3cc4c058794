/*
 * Shows a full-canvas offer with a countdown and reports how it ended. OnCustomShow takes the
 * arguments, resets the countdown and builds the panel; OnCustomUpdate then runs the time down.
 * The offer button, the close button and the back key meet in Finish, which closes the popup once
 * and hands the caller two answers: whether the countdown had run out, and whether the offer was
 * chosen.
 */
#include "shell/ad_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {
using engine::Vec2;
constexpr engine::Color kAdBackground = engine::Color::Hex(0x1B3A2F);
constexpr engine::Color kAdCard = engine::Color::Hex(0x2E7D32);
constexpr engine::Color kAdLight = engine::Color::Hex(0xF1F8E9);
}  // namespace

void AdPopup::OnCustomAwake() { kit::AddDim(Root()); }

std::string AdPopup::Title() const { return kit::Tr(args_.title); }

void AdPopup::OnCustomShow(const PopupArgs& data) {
  // The pointer form of any_cast gives null for another type instead of throwing; args_ then keeps
  // its earlier values.
  if (const auto* a = std::any_cast<AdArgs>(&data)) args_ = *a;
  remaining_ = std::max(1, args_.seconds);
  // Matches no real second, so the first countdown line after a show is always written.
  shownSecond_ = -1;
  finished_ = false;
  isCanClose = true;
  Build();
  FadeIn(0.2f);
  if (args_.onShown) args_.onShown();
}

void AdPopup::OnCustomLayout(bool portrait) {
  if (portrait == portrait_ && panel_) return;
  portrait_ = portrait;
  // While hidden only portrait_ is updated; the next show builds with it.
  if (panel_ && Shown()) Build();
}

void AdPopup::Build() {
  if (panel_) {
    App().Tweens().KillTarget(*panel_);
    panel_->SetActive(false);
    // The captured shared pointer keeps the old panel alive until the posted call detaches it;
    // until then it is merely inactive.
    App().Post([old = panel_->shared_from_this()] { old->SetParent(nullptr); });
  }
  // The whole canvas, whatever its shape; the offer in a column of the middle.
  const engine::Vec2 canvas = Root().Size();
  const float width = std::max(canvas.x, 600.0f);
  const float height = std::max(canvas.y, 700.0f);
  const float column = std::min(width - 80.0f, 1000.0f);
  engine::Node& panel = Root().AddChild("AdPanel");
  panel_ = &panel;
  panel.Stretch();
  panel.AddComponent<engine::Image>().color = kAdBackground;

  auto& badge = kit::AddText(panel, "Badge", kit::Tr("Popup_HouseAd_badge"), kit::kSmallSize, kAdLight, {300, 48},
                             {-width / 2 + 190, height / 2 - 64});
  badge.alignment = engine::Alignment::MiddleLeft;

  // The offer's card: the title large on the table's green.
  const float cardHeight = portrait_ ? 1100.0f : std::max(300.0f, height - 560.0f);
  // Puts the card's top edge 130 below the canvas top: at height 1920 in portrait, 960 - 130 - 550
  // gives a centre of 280.
  const float cardY = height / 2 - 130 - cardHeight / 2;
  engine::Node& card = panel.AddChild("AdCard");
  card.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {column, cardHeight}, {0, cardY});
  auto& cardImage = card.AddComponent<engine::Image>();
  cardImage.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(column), static_cast<int>(cardHeight), 32));
  cardImage.color = kAdCard;
  kit::AddText(card, "Mark", "\u2660", std::min(300.0f, cardHeight * 0.45f), kAdLight, {600, cardHeight * 0.6f},
               {0, cardHeight * 0.12f});
  title_ = &kit::AddText(card, "Title", kit::Tr(args_.title), kit::kTitleSize, kAdLight, {column - 80, 100},
                         {0, -cardHeight / 2 + 80});

  const float textY = cardY - cardHeight / 2 - 100;
  kit::AddText(panel, "Text", kit::Tr(args_.text), kit::kBodySize, kAdLight, {column, 130}, {0, textY});

  countdown_ = &kit::AddText(panel, "Countdown", "", kit::kSmallSize + 4, kAdLight, {column, 60}, {0, textY - 110});
  WriteCountdown();

  // The lower bound keeps the button on a short canvas. At height 1080 in landscape textY is -210,
  // so -470 would be too low and -430 is used.
  auto& offer = kit::AddButton(App().Textures(), panel, "Offer", kit::Tr(args_.actionLabel), {520, 112},
                               {0, std::max(textY - 260, -height / 2 + 110)}, kit::kAccent);
  offer.onClick.Connect([this] { Finish(true); });
  auto& close = kit::AddCloseButton(App().Textures(), panel);
  close.onClick.Connect([this] { Finish(false); });
  SetFocusOrder({&offer, &close}, 0);
}

void AdPopup::WriteCountdown() {
  if (!countdown_) return;
  if (remaining_ <= 0) {
    countdown_->SetText(kit::Tr(args_.rewarded ? "Popup_HouseAd_reward_done" : "Popup_HouseAd_done"));
    return;
  }
  // Rounded up, so 4.2 s left reads as 5 and a running countdown does not show 0.
  const int seconds = static_cast<int>(std::ceil(remaining_));
  if (seconds == shownSecond_) return;
  shownSecond_ = seconds;
  std::string line = kit::Tr(args_.rewarded ? "Popup_HouseAd_reward_in" : "Popup_HouseAd_ends_in");
  const auto at = line.find("{0}");
  if (at != std::string::npos) line.replace(at, 3, std::to_string(seconds));
  countdown_->SetText(line);
}

void AdPopup::OnCustomUpdate(double dt) {
  if (finished_ || remaining_ <= 0) return;
  remaining_ -= dt;
  WriteCountdown();
}

void AdPopup::Finish(bool action) {
  // A second press, or one that comes while the popup is hiding or under another, must not report
  // a result again.
  if (finished_ || Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
  finished_ = true;
  const bool watched = Watched();
  // Copied, like watched, so that the closing callback needs nothing from this popup.
  auto onClosed = args_.onClosed;
  CloseThen([onClosed, watched, action] {
    if (onClosed) onClosed(watched, action);
  })();
}

bool AdPopup::OnBack() {
  if (Manager().IsHiding(this) || Manager().GetPopupOnTopStack() != this) return PopupBase::OnBack();
  Finish(false);
  return true;
}

}  // namespace spider::shell
