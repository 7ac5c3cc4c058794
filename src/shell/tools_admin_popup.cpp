/*
 * Collects typed values and hands them to the service callbacks that set up a board, load a map or
 * play a celebration. Build makes the whole panel and runs again after a change of orientation or
 * language; the typed values live in fields_, outside the nodes, and so outlast it. Keys go to the
 * focused field first and to PopupBase after that. Each action checks OnTop, refuses bad input
 * with a shake, and otherwise closes the popup through CloseThen with copies of what the callback
 * needs.
 */
#include "shell/tools_admin_popup.h"

#include <charconv>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kAdminFieldFrame = Color::Hex(0xB0BEC5);
constexpr Color kAdminFieldFocus = Color::Hex(0xFFB300);
constexpr float kAdminRow = 120.0f;

// Landscape canvases are short: the rows close up there.
float AdminStep(bool portrait) { return portrait ? 1.0f : 0.8f; }
// The terms in the brackets are the downward steps Build takes from row to row, so the two must
// change together; the last 110 is the room below the final row's centre. Portrait without
// celebration gives 760 + 110 = 870, landscape with it 900 * 0.8 + 110 = 830.
Vec2 AdminPanelSize(bool portrait, bool celebration) {
  return {portrait ? 880.0f : 1000.0f, (90 + 150 + 130 + 2 * kAdminRow + 150 + (celebration ? 140 : 0)) * AdminStep(portrait) + 110};
}

bool IsMapNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

// The starting values are set here and not in Build, so that a rebuild keeps what was typed.
void ToolsAdminPopup::OnCustomAwake() {
  kit::AddDim(Root());
  fields_[0].value = "1";
  fields_[0].maxLength = 1;
  fields_[0].digitsOnly = true;
  fields_[1].value = "Map_1_0";
  fields_[1].maxLength = 40;
  fields_[2].value = "0";
  fields_[2].maxLength = 1;
  fields_[2].digitsOnly = true;
  Build();
}

// Replaces every widget pointer, so a caller that already has a panel must detach it first. The
// focus order is set again at the end because the old one refers to the old buttons.
void ToolsAdminPopup::Build() {
  const bool celebration = static_cast<bool>(services_.onPlayCelebration);
  const Vec2 size = AdminPanelSize(portrait_, celebration);
  engine::Node& panel = Root().AddChild("Panel");
  panel_ = &panel;
  panel.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  auto& plate = panel.AddComponent<engine::Image>();
  plate.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(size.x), static_cast<int>(size.y), 40));
  plate.color = kit::kPanel;
  const float step = AdminStep(portrait_);
  float y = size.y / 2 - 90 * step;
  // Kept so that OnCustomShow can tell whether the labels are still in the current language.
  builtIn_ = kit::Tr("Popup_ToolsAdmin_title");
  kit::AddText(panel, "Title", builtIn_, kit::kTitleSize, kit::kInk, {size.x - 240, 96}, {0, y})
      .wrap = false;

  y -= 150 * step;
  const float wide = size.x - 160;
  nearFinal_ = &kit::AddButton(App().Textures(), panel, "NearFinal", kit::Tr("Popup_ToolsAdmin_near_final"), {wide, 104},
                               {0, y}, kit::kAccent);
  nearFinal_->onClick.Connect([this] { NearFinalBoard(); });

  y -= 130 * step;
  kit::AddText(panel, "MapHeading", kit::Tr("Popup_ToolsAdmin_map_heading"), kit::kBodySize, kit::kMutedInk, {wide, 60},
               {0, y})
      .wrap = false;
  const char* labels[] = {"Popup_ToolsAdmin_suits", "Popup_ToolsAdmin_map", "Popup_ToolsAdmin_celebration"};
  const float playWide = 300;
  for (int i = 0; i < (celebration ? 3 : 2); ++i) {
    // The celebration's row sits under the load button: its index, then its play button.
    y -= i == 2 ? 140 * step : kAdminRow * step;
    Field& field = fields_[i];
    auto& label = kit::AddText(panel, "FieldLabel", kit::Tr(labels[i]), kit::kBodySize, kit::kInk, {260, 80},
                               {-wide / 2 + 130, y});
    label.alignment = engine::Alignment::MiddleLeft;
    label.wrap = false;
    // The celebration's field gives up room for the play button on its row. In portrait the row is
    // 720 wide, so the first two boxes get 430 and this one 110.
    const Vec2 box{i == 2 ? wide - 290 - playWide - 20 : wide - 290, 92 * step};
    engine::Node& node = panel.AddChild("Field");
    node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, box, {-wide / 2 + 290 + box.x / 2, y});
    auto& back = node.AddComponent<engine::Image>();
    back.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(box.x), static_cast<int>(box.y), 20));
    back.color = Color::White();
    field.button = &node.AddComponent<engine::Button>();
    field.button->normalColor = Color::White();
    field.button->pressedColor = Color::Hex(0xF1F3F4);
    engine::Node& frame = node.AddChild("Frame");
    frame.Stretch();
    field.frame = &frame.AddComponent<engine::Image>();
    field.frame->raycastTarget = false;
    field.frame->SetTexture(
        kit::RoundedOutline(App().Textures(), static_cast<int>(box.x), static_cast<int>(box.y), 20, 3));
    field.text = &kit::AddText(node, "Value", "", kit::kBodySize, kit::kInk, {box.x - 40, box.y}, {});
    field.text->alignment = engine::Alignment::MiddleLeft;
    field.text->wrap = false;
    // Rows 0 and 1 are stops 1 and 2 of the focus order; the load button is stop 3, which puts the
    // celebration's field at 4.
    field.button->onClick.Connect([this, i] {
      // A click puts the typing there.
      FocusFrom(i < 2 ? 1 + i : 4);
      Refresh();
    });
    if (i == 1) {
      y -= 150 * step;
      load_ = &kit::AddButton(App().Textures(), panel, "Load", kit::Tr("Popup_ToolsAdmin_load"), {wide, 104}, {0, y},
                              kit::kSecondary);
      load_->onClick.Connect([this] { LoadMap(); });
    }
  }
  // Cleared before the choice below, since FocusFrom picks its list by this pointer and must not
  // see a button of an earlier panel.
  play_ = nullptr;
  if (celebration) {
    play_ = &kit::AddButton(App().Textures(), panel, "PlayCelebration", kit::Tr("Popup_ToolsAdmin_play"), {playWide, 92 * step},
                            {wide / 2 - playWide / 2, y}, kit::kAccent);
    play_->onClick.Connect([this] { PlayCelebration(); });
  }
  close_ = &kit::AddCloseButton(App().Textures(), panel);
  close_->onClick.Connect(CloseThen(nullptr));
  FocusFrom(0);
  Refresh();
}

// Stops run from top to bottom. Both lists agree on 0 to 3; stop 4 is the celebration's field or,
// without it, the close button.
void ToolsAdminPopup::FocusFrom(int index) {
  if (play_)
    SetFocusOrder({nearFinal_, fields_[0].button, fields_[1].button, load_, fields_[2].button, play_, close_}, index);
  else
    SetFocusOrder({nearFinal_, fields_[0].button, fields_[1].button, load_, close_}, index);
}

void ToolsAdminPopup::PlayCelebration() {
  if (!OnTop()) return;
  const std::string& text = fields_[2].value;
  // Exactly one digit is accepted, so an emptied field is refused; "7" becomes index 7.
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') {
    Refuse(fields_[2]);
    return;
  }
  // The callback is copied so that the closure does not depend on this popup once it closes.
  auto action = services_.onPlayCelebration;
  const int32_t index = text[0] - '0';
  CloseThen([action, index] {
    if (action) action(index);
  })();
}

// A language change shows up as a title that differs from the one built in, and the panel is then
// made anew. Tweens on the old panel are stopped before it is detached.
void ToolsAdminPopup::OnCustomShow(const PopupArgs&) {
  if (kit::Tr("Popup_ToolsAdmin_title") != builtIn_) {
    App().Tweens().KillTarget(*panel_);
    panel_->SetParent(nullptr);
    Build();
  }
  FocusFrom(0);
  Refresh();
  FadeIn(0.2f);
}

// When no panel exists yet, only the orientation is stored, and the first Build picks it up.
void ToolsAdminPopup::OnCustomLayout(bool portrait) {
  if (portrait == portrait_ && panel_) return;
  portrait_ = portrait;
  if (!panel_) return;
  App().Tweens().KillTarget(*panel_);
  panel_->SetParent(nullptr);
  Build();
}

// Guards typing and all the actions, so a second press while the popup is already hiding starts
// nothing.
bool ToolsAdminPopup::OnTop() const {
  return Shown() && Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this);
}

ToolsAdminPopup::Field* ToolsAdminPopup::ActiveField() {
  for (Field& f : fields_)
    if (Focused() == f.button) return &f;
  return nullptr;
}

// The caret is part of the shown text only; the value never contains it. Needed after each change
// of value or focus.
void ToolsAdminPopup::Refresh() {
  const Field* active = ActiveField();
  for (Field& f : fields_) {
    // The caret shows where typing goes.
    f.text->SetText(&f == active ? f.value + "|" : f.value);
    f.frame->color = &f == active ? kAdminFieldFocus : kAdminFieldFrame;
  }
}

// Characters that do not fit the field are dropped one by one and the rest kept: "a b" typed in
// the map name adds "ab". A full field ignores input, so a one-digit field has to be emptied with
// Backspace before it takes another digit. Only ASCII gets in, which lets Backspace remove a
// single byte.
void ToolsAdminPopup::Type(Field& field, const char* text) {
  for (const char* c = text; *c; ++c) {
    if (field.value.size() >= field.maxLength) break;
    if (field.digitsOnly ? (*c >= '0' && *c <= '9') : IsMapNameChar(*c)) field.value.push_back(*c);
  }
  Refresh();
}

void ToolsAdminPopup::OnKey(const SDL_Event& e) {
  if (!OnTop()) return;
  if (Field* field = ActiveField()) {
    if (e.type == SDL_TEXTINPUT) {
      Type(*field, e.text.text);
      return;
    }
    if (e.type == SDL_KEYDOWN) {
      const SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_BACKSPACE) {
        if (!field->value.empty()) field->value.pop_back();
        Refresh();
        return;
      }
      // Space is typed text here, not a press; Enter loads what the fields say.
      if (key == SDLK_SPACE) return;
      // Key repeats are left out so that a held Enter acts once. In the celebration's field it
      // plays, in the other two it loads.
      if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !e.key.repeat) {
        if (field == &fields_[2])
          PlayCelebration();
        else
          LoadMap();
        return;
      }
    }
  }
  // Keys the field did not take go to the base class; the focus may move there, so the caret and
  // frames are drawn again.
  PopupBase::OnKey(e);
  Refresh();
}

void ToolsAdminPopup::NearFinalBoard() {
  if (!OnTop()) return;
  auto action = services_.onNearFinalBoard;
  // The notice is shown from the closing callback, so the manager is captured directly and not
  // reached through the popup. A missing service and one that returns false both lead to the
  // notice.
  PopupManager* manager = &Manager();
  CloseThen([action, manager] {
    if (!action || !action()) manager->ShowNotice("Popup_ToolsAdmin_title", "Popup_ToolsAdmin_no_board");
  })();
}

void ToolsAdminPopup::LoadMap() {
  if (!OnTop()) return;
  int32_t suits = 0;
  const std::string& text = fields_[0].value;
  // The whole text has to be a number: an empty field, an overflow or leftover characters are
  // refused.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), suits);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
    Refuse(fields_[0]);
    return;
  }
  if (fields_[1].value.empty()) {
    Refuse(fields_[1]);
    return;
  }
  auto action = services_.onLoadMap;
  const std::string name = fields_[1].value;
  CloseThen([action, suits, name] {
    if (action) action(suits, name);
  })();
}

// Shakes the field sideways and leaves its value and the popup as they are. The end callback puts
// the node back in its place and holds it weakly, because a rebuild may remove the field during
// the shake.
void ToolsAdminPopup::Refuse(Field& field) {
  engine::Node& node = field.button->GetNode();
  App().Tweens().KillTarget(node);
  const Vec2 at = node.AnchoredPosition();
  App().Tweens().PunchAnchorPos(node, {12, 0}, 0.3f, 8).OnComplete([weak = node.weak_from_this(), at] {
    if (auto n = weak.lock()) n->SetAnchoredPosition(at);
  });
}

std::string ToolsAdminPopup::Title() const { return kit::Tr("Popup_ToolsAdmin_title"); }

}  // namespace spider::shell
