/*
 * Shows the help pages as a popup and opens them by itself for a new player. The page list is read
 * once at awake and is never left empty, which the page index, the dots and the clamping all rely
 * on. Build lays out a panel with blank content, and Apply fills it for the current page, so each
 * Build must be followed by Apply before the panel is seen. Buttons, swipes and arrow keys all go
 * through ShowPage. A new orientation or language replaces the whole panel but keeps the pages.
 */
#include "shell/how_to_play_popup.h"

#include <algorithm>
#include <cmath>

#include "base/json_input.h"
#include "base/log.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/pointer_handler.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr const char* kGuidePagesPath = "HowToPlay/HowToPlay";
constexpr const char* kGuideWatchedTutorial = "is_watched_tutorial";
constexpr Color kGuideDotOff = Color::Hex(0xCFD8DC);
constexpr float kGuideSlide = 90.0f;
constexpr float kGuideTurnSeconds = 0.2f;

Vec2 GuidePanelSize(bool portrait) { return portrait ? Vec2{920, 1260} : Vec2{1300, 800}; }

}  // namespace

// All or nothing: one bad page discards the whole list. {"pages": [{"text": "A"}, {"text": ""}]}
// gives an empty result with the reason "a page without its text". A missing picture, or one that
// is not a string, is accepted and left empty. The reason is written only on failure.
std::vector<HowToPlayPage> ParseHowToPlayPages(const std::string& json, std::string* why) {
  std::string error;
  const auto parsed = ParseJsonInput(json, &error);
  std::vector<HowToPlayPage> pages;
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return std::vector<HowToPlayPage>{};
  };
  if (!parsed) return fail(error);
  if (!parsed->is_object() || !parsed->contains("pages") || !(*parsed)["pages"].is_array())
    return fail("no \"pages\" list");
  for (const auto& page : (*parsed)["pages"]) {
    if (!page.is_object() || !page.contains("text") || !page["text"].is_string() || page["text"].get<std::string>().empty())
      return fail("a page without its text");
    HowToPlayPage p;
    p.text = page["text"].get<std::string>();
    if (page.contains("picture") && page["picture"].is_string()) p.picture = page["picture"].get<std::string>();
    pages.push_back(std::move(p));
  }
  if (pages.empty()) return fail("no pages");
  return pages;
}

HowToPlayPopup::~HowToPlayPopup() {
  slide_.Kill();
  fade_.Kill();
}

void HowToPlayPopup::OnCustomAwake() {
  kit::AddDim(Root());
  // Comes before Build, which makes one dot for each loaded page.
  LoadPages();
  Build();
}

void HowToPlayPopup::LoadPages() {
  // Stands when there is no reader or the resource is absent; a failed parse overwrites it with
  // its own reason.
  std::string why = "the game's data has no how-to-play pages";
  if (services_.readResource)
    if (auto text = services_.readResource(kGuidePagesPath)) pages_ = ParseHowToPlayPages(*text, &why);
  if (pages_.empty()) {
    LogError("how to play: {}; showing the goal only", why);
    // Keeps at least one page: ShowPage clamps to PageCount() - 1 and Apply indexes pages_
    // directly, and neither would hold for an empty list.
    pages_ = {{"Guide_Tuto0", ""}};
  }
}

void HowToPlayPopup::Build() {
  const Vec2 size = GuidePanelSize(portrait_);
  engine::Node& panel = Root().AddChild("Panel");
  panel_ = &panel;
  // Remembered so that OnCustomShow can tell a language change by comparing titles.
  builtIn_ = kit::Tr("How_to_play");
  panel.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  auto& plate = panel.AddComponent<engine::Image>();
  plate.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(size.x), static_cast<int>(size.y), 40));
  plate.color = kit::kPanel;
  kit::AddText(panel, "Title", builtIn_, kit::kTitleSize, kit::kInk, {size.x - 240, 96},
               {0, size.y / 2 - 80})
      .wrap = false;

  // The page: a picture and its line; a drag across it turns the page.
  const float pageTop = size.y / 2 - 150;
  // Leaves room under the page for the dots and buttons. In portrait the page runs from 480 down
  // to -400, the dots sit at -440 and the button centres at -538.
  const float pageBottom = -size.y / 2 + 230;
  engine::Node& page = panel.AddChild("Page");
  page_ = &page;
  page.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x - 80, pageTop - pageBottom}, {0, (pageTop + pageBottom) / 2});
  page.AddComponent<engine::Group>();
  page.AddComponent<engine::Image>().color = Color::Clear();  // takes the swipe
  auto& swipe = page.AddComponent<engine::PointerListener>();
  swipe.onEndDrag = [this](const engine::PointerEvent& e) {
    // Pointer positions are divided by the page's scale to give canvas units, so the 80-unit
    // threshold feels alike on any screen; the floor avoids dividing by zero. At scale 0.5 a drag
    // of 50 to the left is -100 units and turns to the next page.
    const float scale = std::max(page_->WorldScale().x, 1e-3f);
    const float dx = (e.position.x - e.pressPosition.x) / scale;
    if (std::abs(dx) < 80.0f) return;
    ShowPage(indexScreen_ + (dx < 0 ? 1 : -1));
  };
  const Vec2 pageSize = page.SizeDelta();
  engine::Node& picture = page.AddChild("Picture");
  picture_ = &picture.AddComponent<engine::Image>();
  picture_->raycastTarget = false;
  if (portrait_) {
    picture.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {420, 420}, {0, pageSize.y / 2 - 250});
    txtGuide_ = &kit::AddText(page, "Guide", "", kit::kBodySize + 4, kit::kInk, {pageSize.x - 80, 300},
                              {0, -pageSize.y / 2 + 170});
  } else {
    // Side by side: the picture left, the line right.
    picture.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {380, 380}, {-pageSize.x / 4 + 20, 0});
    txtGuide_ = &kit::AddText(page, "Guide", "", kit::kBodySize + 4, kit::kInk, {pageSize.x / 2 - 60, pageSize.y - 40},
                              {pageSize.x / 4 - 10, 0});
  }

  // One dot a page.
  arrImgSelected_.clear();
  const float dotGap = 36.0f;
  const float dotsY = -size.y / 2 + 190;
  for (int i = 0; i < PageCount(); ++i) {
    engine::Node& dot = panel.AddChild("Dot");
    // Centres the row for any count: three pages give -36, 0 and 36, a single page 0.
    const float x = (static_cast<float>(i) - static_cast<float>(PageCount() - 1) / 2) * dotGap;
    dot.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {18, 18}, {x, dotsY});
    auto& image = dot.AddComponent<engine::Image>();
    image.SetTexture(kit::RoundedRect(App().Textures(), 18, 18, 9));
    image.raycastTarget = false;
    arrImgSelected_.push_back(&image);
  }

  const Vec2 button{300, 104};
  const float buttonsY = -size.y / 2 + 40 + button.y / 2;
  btnBack_ = &kit::AddButton(App().Textures(), panel, "Back", kit::Tr("Btn_back"), button, {-button.x / 2 - 20, buttonsY},
                             kit::kSecondary);
  btnNext_ = &kit::AddButton(App().Textures(), panel, "Next", kit::Tr("Btn_next"), button, {button.x / 2 + 20, buttonsY},
                             kit::kAccent);
  btnBack_->onClick.Connect([this] {
    // Ignores clicks while another popup is on top or this one is already closing.
    if (Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
    Manager().PlayButtonSound();
    ShowPage(indexScreen_ - 1);
  });
  // The big close: on the last page Next reads Close.
  auto closeOnLast = CloseThen(nullptr);
  btnNext_->onClick.Connect([this, closeOnLast] {
    if (Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
    if (indexScreen_ + 1 >= PageCount()) {
      closeOnLast();
      return;
    }
    Manager().PlayButtonSound();
    ShowPage(indexScreen_ + 1);
  });
  btnClose_ = &kit::AddCloseButton(App().Textures(), panel);
  btnClose_->onClick.Connect(CloseThen(nullptr));
  SetFocusOrder({btnBack_, btnNext_, btnClose_}, 1);
}

// Each opening starts afresh at the first page. A rebuild has to come first, because the focus
// order and Apply use the button and image pointers it replaces. Apply also puts back the picture
// that OnCustomHide removed.
void HowToPlayPopup::OnCustomShow(const PopupArgs&) {
  if (kit::Tr("How_to_play") != builtIn_) Rebuild();
  listStep_.clear();
  indexScreen_ = 0;
  SetFocusOrder({btnBack_, btnNext_, btnClose_}, 1);
  Apply(0);
  FadeIn(0.2f);
}

// Before the panel exists this only records the orientation for Build to use. Later a real change
// rebuilds the panel and redraws the same page without a slide, so turning the device does not
// lose the reader's place.
void HowToPlayPopup::OnCustomLayout(bool portrait) {
  if (portrait == portrait_ && panel_) return;
  portrait_ = portrait;
  if (!panel_) return;
  Rebuild();
  Apply(0);
}

// Made again at the new size or in the new language.
void HowToPlayPopup::Rebuild() {
  // The tweens act on nodes of the old panel, so they stop before it is detached. The dim is a
  // child of the root, not of the panel, and stays.
  slide_.Kill();
  fade_.Kill();
  App().Tweens().KillTarget(*panel_);
  panel_->SetParent(nullptr);
  Build();
}

// Past either end the index is clamped and then equals the current one, so nothing moves: with
// five pages, asking for 5 from page 4 does nothing.
void HowToPlayPopup::ShowPage(int index) {
  index = std::clamp(index, 0, PageCount() - 1);
  if (index == indexScreen_) return;
  const int direction = index > indexScreen_ ? 1 : -1;
  indexScreen_ = index;
  Apply(direction);
}

void HowToPlayPopup::OnCustomHide() {
  if (picture_) picture_->SetSprite({});
}

// The page change: seen once, its dot lit, its picture and line, Back and Next as they apply.
void HowToPlayPopup::Apply(int direction) {
  // direction is 1 for forward, -1 for back and 0 to redraw in place without a slide. A page
  // returned to is not recorded twice.
  if (std::find(listStep_.begin(), listStep_.end(), indexScreen_) == listStep_.end()) listStep_.push_back(indexScreen_);
  for (int i = 0; i < PageCount(); ++i) arrImgSelected_[static_cast<size_t>(i)]->color = i == indexScreen_ ? kit::kAccent : kGuideDotOff;
  const HowToPlayPage& page = pages_[static_cast<size_t>(indexScreen_)];
  txtGuide_->SetText(kit::Tr(page.text));
  const engine::Sprite sprite = services_.art && !page.picture.empty() ? services_.art(page.picture) : engine::Sprite{};
  picture_->SetSprite(sprite);
  // An image without a sprite would draw as a plain coloured box, so it is made clear instead.
  picture_->color = sprite.Empty() ? Color::Clear() : Color::White();
  if (!sprite.Empty()) {
    // Kept in shape inside its box.
    const float box = portrait_ ? 420.0f : 380.0f;
    const float w = static_cast<float>(sprite.rect.w), h = static_cast<float>(sprite.rect.h);
    // Scales by the longer side, up or down: a 512 x 256 picture in the 420 box becomes 420 x 210.
    const float fit = box / std::max(w, h);
    picture_->GetNode().SetSizeDelta({w * fit, h * fit});
  }
  const bool last = indexScreen_ + 1 >= PageCount();
  btnBack_->GetNode().SetActive(indexScreen_ > 0);
  if (auto* label = btnNext_->GetNode().FindChild("Label")->GetComponent<engine::Text>())
    label->SetText(kit::Tr(last ? "Btn_close" : "Btn_next"));
  // The focus leaves a Back that went away.
  if (Focused() == btnBack_ && indexScreen_ == 0) SetFocusOrder({btnBack_, btnNext_, btnClose_}, 1);
  if (direction == 0) return;
  // A quick second turn would otherwise leave two tweens driving the same position and alpha.
  slide_.Kill();
  fade_.Kill();
  // Forward starts 90 units to the right and backward 90 to the left, both sliding to 0; the
  // height stays as Build set it.
  page_->SetAnchoredPosition({static_cast<float>(direction) * kGuideSlide, page_->AnchoredPosition().y});
  page_->GetComponent<engine::Group>()->alpha = 0;
  slide_ = App().Tweens().AnchorPosX(*page_, 0.0f, kGuideTurnSeconds).SetEase(engine::Ease::OutCubic);
  fade_ = App().Tweens().Fade(*page_->GetComponent<engine::Group>(), 1.0f, kGuideTurnSeconds);
}

void HowToPlayPopup::OnKey(const SDL_Event& e) {
  // Repeats are left out, so a held arrow turns one page only; they go on to the base class like
  // other keys.
  if (e.type == SDL_KEYDOWN && !e.key.repeat && Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this)) {
    if (e.key.keysym.sym == SDLK_RIGHT) {
      ShowPage(indexScreen_ + 1);
      return;
    }
    if (e.key.keysym.sym == SDLK_LEFT) {
      ShowPage(indexScreen_ - 1);
      return;
    }
  }
  PopupBase::OnKey(e);
}

std::string HowToPlayPopup::Title() const { return kit::Tr("How_to_play"); }

// Only the key's presence counts, not its value. It is set before the popup opens, so the guide
// does not come up by itself again even if closed on its first page. The event sink may be null.
void HowToPlayTutorial::CheckShowTutorialPopup() {
  if (preferences_.HasKey(kGuideWatchedTutorial)) return;
  preferences_.SetInt(kGuideWatchedTutorial, 1);
  if (events_) events_->LogEvent("ui_action_option", {{"action_option", "guide"}});
  popups_.ShowPopup(PopupType::Popup_HowToPlay, PopupArgs{});
}

}  // namespace spider::shell
