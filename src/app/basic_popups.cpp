/*
 * Draws modal popups over the game in a scene of their own. The request methods turn their data
 * into a translated title, a text and a button list, and Show builds the node tree from these,
 * adds an entry to open_ and pushes a Screen when a screen stack is set. The order of open_ is the
 * order of stacking, so HidePopup, TopTitle and FindButton work on its last entry. Clicks and keys
 * run the same handlers, which identify their popup by node address and call Close before the
 * caller's action.
 */
#include "app/basic_popups.h"

#include <algorithm>

#include "app/panel_art.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/canvas_scaler.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/number_format.h"
#include "engine/text.h"
#include "shell/screen_stack.h"

namespace spider::app {

namespace {

using engine::Color;
using engine::Vec2;
namespace art = PanelArt;

// Sizes are in canvas units, whose reference width is 1080 in portrait and 1920 in landscape.
constexpr float kPanelWidth = 760.0f;
constexpr float kButtonWidth = 300.0f;
constexpr float kButtonHeight = 104.0f;
constexpr float kFadeSeconds = 0.18f;

// The template wording of a popup type whose data leaves the title or text empty.
const char* TypeKey(PopupType type) {
  // The result is a prefix: ShowPopup adds "_title" or "_text", so Popup_AskAds looks up
  // "Popup_AskAds_title". Types not listed share the wording of Popup_Noti.
  switch (type) {
    case PopupType::Popup_StuckWithMagicStick: return "Popup_StuckWithMagicStick";
    case PopupType::Popup_StuckWithAds: return "Popup_StuckWithAds";
    case PopupType::Popup_WaitAds: return "Popup_WaitAds";
    case PopupType::Popup_AskAds: return "Popup_AskAds";
    default: return "Popup_Noti";
  }
}

std::string Duration(int32_t seconds) {
  return engine::FormatMinutesSeconds(seconds);
}

}  // namespace

// A popup on the screen stack: the back key does what its close button does (nothing, for a
// popup without one), Enter or Space takes its primary button.
class BasicPopups::Screen : public shell::IScreen {
 public:
  // The node pointer serves only as an identity for IsOpen and is not dereferenced here, so it may
  // outlast the node.
  Screen(BasicPopups& popups, engine::Node* node) : popups_(popups), node_(node) {}
  // Show fills these with copies of the button handlers; an empty one means that the popup has no
  // such button and the key does nothing.
  std::function<void()> primary, close;

  bool OnBack() override {
    if (close && popups_.IsOpen(node_)) close();
    return true;
  }
  void OnKey(const SDL_Event& e) override {
    // Repeats are dropped so that an Enter key held down on one popup does not also answer the
    // next one it opens.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    const SDL_Keycode key = e.key.keysym.sym;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) && primary) primary();
  }

 private:
  BasicPopups& popups_;
  engine::Node* node_;
};

BasicPopups::BasicPopups(engine::App& app) : app_(app) {
  engine::Node& root = app_.CreateScene("Popups");
  canvas_ = &root.AddChild("PopupCanvas");
  canvas_->AddComponent<engine::CanvasScaler>(Vec2{1080, 1920}, 0.5f);
  // FitCanvas uses the scaler without a null check, so the component has to be added before this
  // call and before the resize hook.
  FitCanvas();
  resize_ = app_.onResize.Connect([this](Vec2) { FitCanvas(); });
}

// Each Screen holds a reference to this object, so those still open leave the stack first. A stack
// that was set must therefore still exist here.
BasicPopups::~BasicPopups() {
  if (stack_)
    for (const Open& o : open_) stack_->Pop(o.screen.get());
}

// The canvas keeps its units about the same size in either shape of the window.
void BasicPopups::FitCanvas() {
  auto* scaler = canvas_->GetComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution(app_.IsPortrait() ? Vec2{1080, 1920} : Vec2{1920, 1080});
}

void BasicPopups::RequestShowPopupNotificaiton(const NotificationPopupData& data) {
  std::vector<Button> buttons;
  if (data.isShowNoButton)
    buttons.push_back({art::Tr(data.noButton.empty() ? "Btn_no" : data.noButton), false, data.onNo});
  buttons.push_back({art::Tr(data.yesButton.empty() ? "Btn_ok" : data.yesButton), true, data.onYes});
  // onNo is also the close handler, so dismissing the panel with its close button or the back key
  // counts as a no, even when no such button is shown.
  Show(art::Tr(data.title), art::Tr(data.text), std::move(buttons), data.isClosable, data.onNo);
}

void BasicPopups::ShowPopup(PopupType type, const PopupData& data) {
  const std::string key = TypeKey(type);
  const std::string title = art::Tr(data.title.empty() ? key + "_title" : data.title);
  const std::string text = art::Tr(data.text.empty() ? key + "_text" : data.text);
  std::vector<Button> buttons;
  // Without buttons or a close handler its Screen has neither primary nor close set, so the keys
  // leave the cover open until HidePopup takes it down.
  if (type == PopupType::Popup_WaitAds) {
    // A cover while an advertisement loads: the ad's answer closes it.
    Show(title, text, {}, false, nullptr);
    return;
  }
  // A yes handler makes this a question. Without one it is a notice, and onNo runs whether the
  // player presses OK or closes it.
  if (data.onYes) {
    buttons.push_back({art::Tr("Btn_no"), false, data.onNo});
    buttons.push_back({art::Tr("Btn_yes"), true, data.onYes});
  } else {
    buttons.push_back({art::Tr("Btn_ok"), true, data.onNo});
  }
  Show(title, text, std::move(buttons), true, data.onNo);
}

void BasicPopups::ShowNotice(const std::string& title, const std::string& text) {
  Show(art::Tr(title), art::Tr(text), {{art::Tr("Btn_ok"), true, nullptr}}, true, nullptr);
}

// The primary flag goes to the last index: of three choices, i = 2 gives 3 == 3. Closing the panel
// with its close button runs none of the choices.
void BasicPopups::ShowChoice(const std::string& title, const std::string& text, std::vector<Choice> choices) {
  std::vector<Button> buttons;
  for (size_t i = 0; i < choices.size(); ++i)
    buttons.push_back({art::Tr(choices[i].label), i + 1 == choices.size(), std::move(choices[i].onClick)});
  Show(art::Tr(title), art::Tr(text), std::move(buttons), true, nullptr);
}

// The best row takes the larger of the two scores, so a new record shows even if best still holds
// the old one: 900 before and 1200 now shows 1200. The panel has no close button, which leaves the
// new deal as the player's way out.
void BasicPopups::ShowPopupResult(const ResultData& current, const ResultData& best, bool isDailyChallenge) {
  std::vector<std::pair<std::string, std::string>> rows = {
      {art::Tr("Gameplay_score"), engine::FormatGrouped(static_cast<int64_t>(current.PlayScore))},
      {art::Tr("Gameplay_move"), engine::FormatGrouped(static_cast<int64_t>(current.Moves))},
      {art::Tr("Gameplay_time"), Duration(static_cast<int32_t>(current.Time))},
      {art::Tr("Popup_Result_best"), engine::FormatGrouped(static_cast<int64_t>(std::max(best.PlayScore, current.PlayScore)))},
  };
  // onNewDeal is read when the button is pressed, so it may be assigned after the panel has
  // opened.
  auto newDeal = [this] {
    if (onNewDeal) onNewDeal();
  };
  Show(art::Tr(isDailyChallenge ? "Popup_Result_daily_title" : "Popup_Result_title"), "",
       {{art::Tr("Popup_Result_new_deal"), true, newDeal}}, false, nullptr, std::move(rows));
}

void BasicPopups::ShowPopupResultStage() {
  auto newDeal = [this] {
    if (onNewDeal) onNewDeal();
  };
  Show(art::Tr("Popup_Result_Stage_title"), "", {{art::Tr("Popup_Result_new_deal"), true, newDeal}}, false, nullptr);
}

// Closes the top popup without running its handlers: neither onNo nor a button action is called.
// With nothing open it does nothing.
void BasicPopups::HidePopup(bool) {
  if (!open_.empty()) Close(open_.back().node.get());
}

std::string BasicPopups::TopTitle() const { return open_.empty() ? std::string() : open_.back().title; }

// Walks the top popup's tree depth first and matches a button by the text of a direct child, so
// the label must be the translated one on screen. world is written only when a match is found.
bool BasicPopups::FindButton(const std::string& label, Vec2& world) const {
  if (open_.empty()) return false;
  std::vector<engine::Node*> stack{open_.back().node.get()};
  while (!stack.empty()) {
    engine::Node* n = stack.back();
    stack.pop_back();
    if (n->GetComponent<engine::Button>()) {
      for (const auto& child : n->Children())
        if (auto* text = child->GetComponent<engine::Text>(); text && text->GetText() == label) {
          world = n->WorldRect().Center();
          return true;
        }
    }
    for (const auto& child : n->Children()) stack.push_back(child.get());
  }
  return false;
}

// Compares addresses only, so a handler may ask about a popup that has already been closed.
bool BasicPopups::IsOpen(const engine::Node* which) const {
  return std::any_of(open_.begin(), open_.end(), [which](const Open& o) { return o.node.get() == which; });
}

void BasicPopups::Close(engine::Node* which) {
  auto it = std::find_if(open_.begin(), open_.end(), [which](const Open& o) { return o.node.get() == which; });
  if (it == open_.end()) return;
  // This reference keeps the node alive after its entry is erased, through the tween calls below
  // and until the posted removal has run.
  std::shared_ptr<engine::Node> node = it->node;
  // The screen has to be popped before the erase, which invalidates the iterator.
  if (stack_) stack_->Pop(it->screen.get());
  open_.erase(it);
  // A popup can be closed while its opening fade and scale are still running, so both are stopped
  // here.
  app_.Tweens().KillTarget(*node);
  if (engine::Node* panel = node->FindChild("Panel")) app_.Tweens().KillTarget(*panel);
  // Hidden now, taken out of the tree next frame: the close often comes from a button of the
  // popup itself, whose click is still being handled.
  node->SetActive(false);
  app_.Post([node] { node->SetParent(nullptr); });
}

void BasicPopups::Show(const std::string& title, const std::string& text, std::vector<Button> buttons, bool closable,
                       std::function<void()> onClose, std::vector<std::pair<std::string, std::string>> rows) {
  engine::Node& popup = canvas_->AddChild("Popup");
  popup.Stretch();
  auto& group = popup.AddComponent<engine::Group>();
  group.alpha = 0.0f;

  engine::Node& dim = popup.AddChild("Dim");
  dim.Stretch();
  dim.AddComponent<engine::Image>().color = Color::Black().WithAlpha(0.55f);  // takes the board's touches

  // Height from the content: title, body or rows, the button bar.
  const float bodyHeight = text.empty() ? 0.0f : 150.0f;
  const float rowsHeight = static_cast<float>(rows.size()) * 64.0f;
  const float buttonsHeight = buttons.empty() ? 0.0f : kButtonHeight + 48.0f;
  // A notice with a text and one button is 72 + 80 + 150 + 152 + 40 = 494 high; the result panel
  // with four rows is 72 + 80 + 256 + 152 + 40 = 600.
  const float height = 72.0f + 80.0f + bodyHeight + rowsHeight + buttonsHeight + 40.0f;

  engine::Node& panel = popup.AddChild("Panel");
  panel.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {kPanelWidth, height});
  auto& panelImage = panel.AddComponent<engine::Image>();
  panelImage.SetTexture(art::RoundedRect(app_.Textures(), static_cast<int>(kPanelWidth), static_cast<int>(height), 40));
  panelImage.color = art::kPanel;

  // y runs upwards from the panel's centre and moves down as parts are added. At a height of 494
  // the title sits at 247 - 112 = 135, the body's centre at 0 and the buttons at -155.
  float y = height / 2 - 72.0f - 40.0f;
  art::AddText(panel, "Title", title, art::kTitleSize, art::kInk, {kPanelWidth - 160, 96}, {0, y});
  y -= 80.0f;
  if (!text.empty()) {
    y -= bodyHeight / 2 - 20.0f;
    art::AddText(panel, "Text", text, art::kBodySize, art::kMutedInk, {kPanelWidth - 96, bodyHeight}, {0, y});
    y -= bodyHeight / 2;
  }
  // Each row moves y by 32 before and after its texts, which adds up to the 64 counted in
  // rowsHeight. Both columns are 300 wide and meet at the panel's centre.
  for (const auto& [label, value] : rows) {
    y -= 32.0f;
    auto& l = art::AddText(panel, "RowLabel", label, art::kBodySize, art::kMutedInk, {300, 60}, {-150, y});
    l.alignment = engine::Alignment::MiddleLeft;
    auto& v = art::AddText(panel, "RowValue", value, art::kBodySize, art::kInk, {300, 60}, {150, y});
    v.alignment = engine::Alignment::MiddleRight;
    y -= 32.0f;
  }

  // The handlers below can be called after this object has gone. alive_ expires with it, so they
  // test this pointer before they touch any member.
  std::weak_ptr<int> alive = alive_;
  engine::Node* popupNode = &popup;
  auto screen = std::make_shared<Screen>(*this, popupNode);
  const float gap = 32.0f;
  const float count = static_cast<float>(buttons.size());
  // One or two buttons keep the full 300; three share the 664 units inside the margins: (664 - 64)
  // / 3 = 200 each, with the first centred at -232. The test for an empty list avoids a division
  // by zero.
  const float buttonWidth = buttons.empty() ? kButtonWidth : std::min(kButtonWidth, (kPanelWidth - 96.0f - (count - 1) * gap) / count);
  const float total = count * buttonWidth + (buttons.empty() ? 0.0f : (count - 1) * gap);
  float x = -total / 2 + buttonWidth / 2;
  const float buttonY = -height / 2 + 40.0f + kButtonHeight / 2;
  for (auto& b : buttons) {
    engine::Node& node = panel.AddChild("Button");
    node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {buttonWidth, kButtonHeight}, {x, buttonY});
    auto& plate = node.AddComponent<engine::Image>();
    plate.SetTexture(art::RoundedRect(app_.Textures(), static_cast<int>(buttonWidth), static_cast<int>(kButtonHeight), 52));
    plate.color = b.primary ? art::kAccent : art::kSecondary;
    auto& button = node.AddComponent<engine::Button>();
    button.normalColor = plate.color;
    button.pressedColor = Lerp(plate.color, Color::Black(), 0.2f);
    auto& label = art::AddText(node, "Label", b.label, art::kButtonSize, Color::White(), {buttonWidth - 24, kButtonHeight}, {0, 0});
    label.wrap = false;
    auto press = [this, alive, popupNode, fn = b.onClick] {
      // Once only: a second press in the frame that closed it finds it gone.
      if (alive.expired() || !IsOpen(popupNode)) return;
      if (onButtonSound) onButtonSound();
      // Closed first: the action may open the next popup or start the next deal.
      Close(popupNode);
      if (fn) fn();
    };
    // Copied for the Enter and Space keys before the original is moved into the button. If several
    // buttons were primary, the last would get the keys.
    if (b.primary) screen->primary = press;
    button.onClick.Connect(std::move(press));
    x += buttonWidth + gap;
  }

  if (closable) {
    engine::Node& close = panel.AddChild("Close");
    // Anchored to the top right corner with its centre 56 in from both edges, which leaves a
    // margin of 16 around the disc of 80.
    close.SetRect({1, 1}, {0.5f, 0.5f}, {80, 80}, {-56, -56});
    auto& disc = close.AddComponent<engine::Image>();
    disc.SetTexture(art::RoundedRect(app_.Textures(), 80, 80, 40));
    disc.color = Color::Hex(0xECEFF1);
    auto& button = close.AddComponent<engine::Button>();
    button.normalColor = disc.color;
    art::AddText(close, "Label", "\u2715", art::kBodySize, art::kMutedInk, {80, 80}, {0, 0}).wrap = false;
    auto closeIt = [this, alive, popupNode, onClose] {
      if (alive.expired() || !IsOpen(popupNode)) return;
      if (onButtonSound) onButtonSound();
      Close(popupNode);
      if (onClose) onClose();
    };
    // The back key gets the same handler as the button, with its checks, sound and order of
    // closing.
    screen->close = closeIt;
    button.onClick.Connect(std::move(closeIt));
  }

  panel.SetScale(0.92f);
  app_.Tweens().Fade(group, 1.0f, kFadeSeconds).SetEase(engine::Ease::OutQuad);
  app_.Tweens().ScaleTo(panel, 1.0f, kFadeSeconds).SetEase(engine::Ease::OutBack);
  // The handlers do nothing for a node that is not in open_, so the entry is made before the
  // screen can receive a key. The popup answers input from here on, while it is still fading in.
  open_.push_back({popup.shared_from_this(), title, screen});
  if (stack_) stack_->Push(screen);
}

}  // namespace spider::app
