/*
 * Turns the data of several popup types into one Content and builds a panel from it. OnCustomShow
 * passes through FromArgs to ShowContent, where popups with their own content can enter directly.
 * Build keeps the present panel if its signature is unchanged and makes a new one otherwise; both
 * ways end in Bind, which connects the current actions, and in the focus order. Button clicks, the
 * back key and background taps read or carry actions from content_, so it must be set before Build
 * runs.
 */
#include "shell/dialog_popup.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/pointer_handler.h"
#include "engine/text.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPanelWidth = 760.0f;
constexpr float kButtonWidth = 300.0f;
constexpr float kButtonHeight = 104.0f;

}  // namespace

void DialogPopup::OnCustomAwake() {
  engine::Node& dim = kit::AddDim(Root());
  dim.AddComponent<engine::PointerListener>().onClick = [this](const engine::PointerEvent&) { OnBackgroundTap(); };
}

void DialogPopup::OnBackgroundTap() {
  // The dim covers the screen apart from the panel's state, so a tap counts only while this popup
  // is on top and not already on its way out.
  if (!content_.closesOnBackground || Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
  // CloseThen returns a callable, hence the second pair of parentheses. A popup that may not be
  // closed stays up, but its no-action still runs.
  if (isCanClose)
    CloseThen(content_.onClose)();
  else if (content_.onClose)
    content_.onClose();
}

namespace {
// The questions always ask; the notice only tells.
bool IsQuestion(PopupType type) {
  return type == PopupType::Popup_AskAds || type == PopupType::Popup_StuckWithAds ||
         type == PopupType::Popup_StuckWithMagicStick;
}
}  // namespace

// The pointer form of any_cast gives null for another type, so the kinds are tried in turn. Data
// of no known kind yields an empty Content: no title, text or buttons, just a close button.
DialogPopup::Content DialogPopup::FromArgs(const PopupArgs& data) const {
  Content c;
  if (const auto* n = std::any_cast<NotificationPopupData>(&data)) {
    c.title = kit::Tr(n->title);
    c.text = kit::Tr(n->text);
    if (n->isShowNoButton) c.buttons.push_back({kit::Tr(n->noButton.empty() ? "Btn_no" : n->noButton), false, n->onNo});
    c.buttons.push_back({kit::Tr(n->yesButton.empty() ? "Btn_ok" : n->yesButton), true, n->onYes});
    c.closable = n->isClosable;
    c.buttonsClose = n->isClosable;  // one that may not be closed stays up after its buttons
    c.closesOnBackground = true;
    c.onClose = n->onNo;
  } else if (const auto* p = std::any_cast<PopupData>(&data)) {
    // An empty title or text keeps the type's own wording.
    c.title = kit::Tr(p->title.empty() ? templateKey_ + "_title" : p->title);
    c.text = kit::Tr(p->text.empty() ? templateKey_ + "_text" : p->text);
    if (popupType == PopupType::Popup_WaitAds) {
      // With no buttons, no close button and no background tap, the player has no way to dismiss
      // this one.
      c.closable = false;  // a cover while an advertisement shows: its answer closes it
    } else if (p->onYes || IsQuestion(popupType)) {
      c.buttons.push_back({kit::Tr("Btn_no"), false, p->onNo});
      c.buttons.push_back({kit::Tr("Btn_yes"), true, p->onYes});
      c.onClose = p->onNo;
    } else {
      // With a single answer, OK runs the same action as the close button.
      c.buttons.push_back({kit::Tr("Btn_ok"), true, p->onNo});
      c.onClose = p->onNo;
    }
  } else if (const auto* m = std::any_cast<MessageBoxArgs>(&data)) {
    c.title = kit::Tr(m->title);
    c.text = kit::Tr(m->text);
    for (size_t i = 0; i < m->choices.size(); ++i) {
      const MessageBoxArgs::Choice& choice = m->choices[i];
      // Only the last choice is primary: of three, i = 2 gives 2 + 1 == 3.
      c.buttons.push_back(
          {kit::Tr(choice.label), i + 1 == m->choices.size(), choice.onClick, choice.nameColor, choice.backgroundColor});
    }
    if (c.buttons.empty()) c.buttons.push_back({kit::Tr("Btn_ok"), true, nullptr});
  }
  return c;
}

void DialogPopup::OnCustomShow(const PopupArgs& data) { ShowContent(FromArgs(data)); }

void DialogPopup::ShowContent(Content content) {
  content_ = std::move(content);
  // OnBack and OnBackgroundTap go by this flag, while Build goes by content_.closable to decide on
  // a close button.
  isCanClose = content_.closable;
  Build();
  FadeIn(0.2f);
}

// The panel is left in place, so that a later show with the same signature can use it again.
void DialogPopup::OnCustomHide() {}

bool DialogPopup::OnBack() {
  if (Manager().IsHiding(this) || Manager().GetPopupOnTopStack() != this) return PopupBase::OnBack();
  // The back key does what the close button does: the popup's no-action runs after it.
  if (!isCanClose) return true;
  CloseThen(content_.onClose)();
  return true;
}

// The control characters keep neighbouring fields apart: title "ab" with text "c" must not equal
// title "a" with text "bc". Actions are left out because Bind renews them on a kept panel.
std::string DialogPopup::Signature() const {
  const Content& c = content_;
  std::string s = c.title + '\x1f' + c.text + '\x1f' + (c.closable ? "c" : "-") + (c.buttonsClose ? "b" : "-");
  for (const auto& [label, value] : c.rows) s += '\x1e' + label + '\x1f' + value;
  for (const Button& b : c.buttons) s += '\x1d' + b.label + (b.primary ? "*" : "");
  return s;
}

void DialogPopup::Bind() {
  for (size_t i = 0; i < buttons_.size() && i < content_.buttons.size(); ++i) {
    // A kept panel still has the actions of its last showing; without this a click would run those
    // as well.
    buttons_[i]->onClick.DisconnectAll();
    std::function<void()> action = content_.buttons[i].onClick;
    if (content_.buttonsClose) {
      buttons_[i]->onClick.Connect(CloseThen(std::move(action)));
    } else {
      // A notice that may not be closed stays up after its buttons.
      buttons_[i]->onClick.Connect([this, action = std::move(action)] {
        if (Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
        Manager().PlayButtonSound();
        if (action) action();
      });
    }
  }
  if (close_) {
    close_->onClick.DisconnectAll();
    close_->onClick.Connect(CloseThen(content_.onClose));
  }
}

void DialogPopup::Build() {
  const std::string signature = Signature();
  if (panel_ && signature == built_) {
    Bind();
    SetFocusOrder(focus_, primary_);
    return;
  }
  built_ = signature;
  // These point into the old panel, so they are dropped before it goes.
  buttons_.clear();
  close_ = nullptr;
  if (panel_) {
    // The old panel goes next frame: this may run inside one of its buttons' clicks.
    App().Tweens().KillTarget(*panel_);
    panel_->SetActive(false);
    panel_->SetName("OldPanel");
    // The captured shared pointer keeps the old panel alive until the posted call detaches it.
    App().Post([old = panel_->shared_from_this()] { old->SetParent(nullptr); });
  }
  const Content& c = content_;
  // Height from the content: title, body or rows, the button bar.
  const float bodyHeight = c.text.empty() ? 0.0f : 150.0f;
  const float rowsHeight = static_cast<float>(c.rows.size()) * 64.0f;
  const float buttonsHeight = c.buttons.empty() ? 0.0f : kButtonHeight + 48.0f;
  const float titleHeight = c.title.empty() ? 0.0f : 80.0f;
  // Title, text and buttons without rows: 72 + 80 + 150 + 0 + 152 + 40 = 494.
  const float height = 72.0f + titleHeight + bodyHeight + rowsHeight + buttonsHeight + 40.0f;

  engine::Node& panel = Root().AddChild("Panel");
  panel_ = &panel;
  panel.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {kPanelWidth, height});
  auto& panelImage = panel.AddComponent<engine::Image>();
  panelImage.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(kPanelWidth), static_cast<int>(height), 40));
  panelImage.color = kit::kPanel;

  // y runs downwards from the top. At height 494 the title sits at 135, the text at 0, and the
  // buttons, placed from the bottom edge, at -155.
  float y = height / 2 - 72.0f - 40.0f;
  if (!c.title.empty()) {
    kit::AddText(panel, "Title", c.title, kit::kTitleSize, kit::kInk, {kPanelWidth - 160, 96}, {0, y});
    y -= 80.0f;
  }
  if (!c.text.empty()) {
    y -= bodyHeight / 2 - 20.0f;
    kit::AddText(panel, "Text", c.text, kit::kBodySize, kit::kMutedInk, {kPanelWidth - 96, bodyHeight}, {0, y});
    y -= bodyHeight / 2;
  }
  for (const auto& [label, value] : c.rows) {
    // Half a row before and half after, so that each pair is centred in its 64 units.
    y -= 32.0f;
    auto& l = kit::AddText(panel, "RowLabel", label, kit::kBodySize, kit::kMutedInk, {300, 60}, {-150, y});
    l.alignment = engine::Alignment::MiddleLeft;
    auto& v = kit::AddText(panel, "RowValue", value, kit::kBodySize, kit::kInk, {300, 60}, {150, y});
    v.alignment = engine::Alignment::MiddleRight;
    y -= 32.0f;
  }

  focus_.clear();
  primary_ = 0;
  const float gap = 32.0f;
  const float count = static_cast<float>(c.buttons.size());
  // Buttons shrink once they no longer fit: two would get 316 and are held to 300, three get (664
  // - 64) / 3 = 200. No buttons would mean dividing by zero, so that case is taken apart.
  const float buttonWidth =
      c.buttons.empty() ? kButtonWidth : std::min(kButtonWidth, (kPanelWidth - 96.0f - (count - 1) * gap) / count);
  const float total = count * buttonWidth + (c.buttons.empty() ? 0.0f : (count - 1) * gap);
  // The row is centred: three buttons of 200 make 664 in total and stand at -232, 0 and 232.
  float x = -total / 2 + buttonWidth / 2;
  const float buttonY = -height / 2 + 40.0f + kButtonHeight / 2;
  for (const Button& b : c.buttons) {
    auto& button = kit::AddButton(App().Textures(), panel, "Button", b.label, {buttonWidth, kButtonHeight}, {x, buttonY},
                                  b.color.value_or(b.primary ? kit::kAccent : kit::kSecondary));
    if (b.labelColor)
      if (auto* label = button.GetNode().FindChild("Label")->GetComponent<engine::Text>()) label->color = *b.labelColor;
    // Taken before the push, so the size is this button's own index. If several are marked
    // primary, the last one gets the focus.
    if (b.primary) primary_ = static_cast<int>(focus_.size());
    focus_.push_back(&button);
    buttons_.push_back(&button);
    x += buttonWidth + gap;
  }
  if (c.closable) {
    close_ = &kit::AddCloseButton(App().Textures(), panel);
    focus_.push_back(close_);
  }
  // Has to come after the buttons and close_ are made, since they have no actions until then.
  Bind();
  SetFocusOrder(focus_, primary_);
}

}  // namespace spider::shell
