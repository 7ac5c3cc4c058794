/*
 * Builds the settings sheet, shows the current settings on it and passes the player's changes on
 * to the rules, the services and the popup manager. The controls are made at awake without their
 * final places; each showing first redraws them from the services and then lays them out, because
 * the layout and the keyboard order depend on which nodes the redraw left active. Suit count and
 * game switches change on screen when the rules answer, while orientation and language are marked
 * at once. The layout works in sheet units from the top down, each helper moving a shared y past
 * what it placed, and the finished sheet is then scaled to the canvas.
 */
#include "shell/popup_setting.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/canvas_scaler.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kChoiceOff = Color::Hex(0xE4E9EC);
constexpr Color kTrackOff = Color::Hex(0xB0BEC5);
constexpr Color kDivider = Color::Hex(0xE3E7EA);
// The landscape layout adds these heights up to find its gaps before PlaceSection and PlaceEntries
// use them, so spacing changed in those helpers must be changed in Place too.
constexpr float kSectionLabel = 44.0f;
constexpr float kChoiceHeight = 84.0f;
constexpr float kEntryHeight = 88.0f;
constexpr Vec2 kTrack{120.0f, 66.0f};
constexpr float kKnob = 54.0f;
// How far the knob's centre moves from the track's centre: (120 - 54) / 2 - 6 = 27, which leaves 6
// units between the knob and the track's end on either side.
constexpr float kKnobTravel = (kTrack.x - kKnob) / 2 - 6.0f;

// The six switches of the game in the order they are shown.
constexpr int kGameSwitches = 6;
// One game switch: its node name, its two text keys, the value it is reported under, the model
// field that holds its state, and the controller method that asks for a change and hands the
// resulting state to a callback.
struct OptionInfo {
  const char* name;
  const char* label;
  const char* text;
  const char* event;
  bool GameModel::*flag;
  void (GameController::*request)(const std::function<void(bool)>&);
};
// The position in this table is also the index in switches_, and the service switches follow from
// kGameSwitches on, so the number of rows must equal kGameSwitches.
constexpr OptionInfo kOptions[] = {
    {"btnSound", "Popup_Setting_sound", "Popup_Setting_sound_text", "action_sound", &GameModel::isSoundOn,
     &GameController::RequestChangeSoundOption},
    {"btnLeftHanded", "Popup_Setting_left_handed", "Popup_Setting_left_handed_text", "action_left",
     &GameModel::isLeftHandedOn, &GameController::RequestChangeLeftHand},
    {"btnUnrestrictedDeal", "Popup_Setting_unrestricted_deal", "Popup_Setting_unrestricted_deal_text",
     "action_restrict", &GameModel::isUnrestrictedDeal, &GameController::RequestChangeUnrestrictedDeal},
    {"btnAutoHints", "Popup_Setting_auto_hints", "Popup_Setting_auto_hints_text", "action_autohints",
     &GameModel::isAutoHints, &GameController::RequestChangeAutoHints},
    {"btnAutoComplete", "Popup_Setting_auto_complete", "Popup_Setting_auto_complete_text", "action_autocomplete",
     &GameModel::isAutoComplete, &GameController::RequestChangeAutoComplete},
    {"btnUnrestrictedundo", "Popup_Setting_unrestricted_undo", "Popup_Setting_unrestricted_undo_text",
     "action_restrict_undo", &GameModel::isUnrestrictedUndo, &GameController::RequestChangeUnrestrictedUndo},
};

// Runs parallel to kSuitNames. The count, not the index, is compared with the model's typeMap and
// ends the text key, as in "Popup_Setting_suit_4" for index 2.
constexpr int32_t kSuitCounts[] = {1, 2, 4};
constexpr const char* kSuitNames[] = {"btnCardTypeOne", "btnCardTypeTwo", "btnCardTypeFour"};
// The four orientation tables share one index, which is also the id given to onOrientation and
// expected back from orientation(): 0 portrait, 1 landscape, 2 auto.
constexpr const char* kOrientationNames[] = {"btnOrientationPortrait", "btnOrientationLandscape", "btnOrientationAuto"};
constexpr const char* kOrientationKeys[] = {"Popup_Setting_portrait", "Popup_Setting_landscape", "Popup_Setting_auto"};
constexpr const char* kOrientationOption[] = {"portrait", "landscape", "Auto"};
constexpr const char* kOrientationPortrait[] = {"on", "off", "auto"};
// The three language tables run in the same order; OnLanguage also relies on index 0 being English
// for the value it reports.
constexpr const char* kLanguageNames[] = {"btnLanguageEnglish", "btnLanguageVietnamese"};
constexpr const char* kLanguageKeys[] = {"Popup_Setting_language_en", "Popup_Setting_language_vn"};
constexpr content::Language kLanguages[] = {content::Language::English, content::Language::Vietnamese};

// A node placed by its centre, measured from the top-left corner of its parent.
void PlaceAt(engine::Node& node, float centreX, float centreFromTop, Vec2 size) {
  // The anchor is the parent's top-left corner and y points up, so the distance from the top is
  // negated. Callers can then let y grow downwards.
  node.SetRect({0, 1}, {0.5f, 0.5f}, size, {centreX, -centreFromTop});
}

}  // namespace

PopupSetting::PopupSetting(SettingServices services) : services_(std::move(services)) {}

// Ends any slide still running on a knob, so that no tween is left with a target that is going
// away. Without a sheet the controls were never built and there is nothing to end.
PopupSetting::~PopupSetting() {
  if (!sheet_) return;
  for (Switch& s : switches_)
    if (s.knob) App().Tweens().KillTarget(*s.knob);
}

// Makes a translated text and remembers it with its key, so that OnLanguageChange can translate it
// again. The size given here is provisional, as the layout sets the real one. Wrapping is off
// because FitText shrinks a text by its width on one line.
engine::Text& PopupSetting::Label(engine::Node& parent, const std::string& name, const std::string& key, float size,
                                  Color color) {
  engine::Text& text = kit::AddText(parent, name, kit::Tr(key), size, color, {100, 50}, {0, 0});
  text.wrap = false;
  keyed_.emplace_back(&text, key);
  return text;
}

// A plate that darkens under the pointer through a shade of its own, so that its colour can
// change with its state.
engine::Button& PopupSetting::MakeButton(engine::Node& parent, const std::string& name, Vec2 size) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  // The plate starts clear. Mark colours it for choices, OnCustomAwake for entries, and switch
  // rows leave it clear.
  node.AddComponent<engine::Image>().color = Color::White().WithAlpha(0.0f);
  engine::Node& shade = node.AddChild("Shade");
  shade.Stretch();
  auto& shadeImage = shade.AddComponent<engine::Image>();
  shadeImage.color = Color::Black().WithAlpha(0.16f);
  // The shade covers the whole plate, so it must let the pointer through to the button's node
  // below it.
  shadeImage.raycastTarget = false;
  auto& button = node.AddComponent<engine::Button>();
  // The button's state colours act on the shade instead of the plate: clear at rest and when
  // disabled, white when pressed. The plate's colour is thus left to Mark, and a press does not
  // overwrite it.
  button.SetTargetGraphic(&shadeImage);
  button.normalColor = Color::White().WithAlpha(0.0f);
  button.pressedColor = Color::White();
  button.disabledColor = Color::White().WithAlpha(0.0f);
  return button;
}

PopupSetting::Choice PopupSetting::MakeChoice(engine::Node& parent, const std::string& name, const std::string& key) {
  Choice c;
  c.button = &MakeButton(parent, name, {200, kChoiceHeight});
  // This is the plate's own image; the shade's image sits on a child node.
  c.plate = c.button->GetNode().GetComponent<engine::Image>();
  c.label = &Label(c.button->GetNode(), "Label", key, kit::kSmallSize + 6, kit::kInk);
  return c;
}

// Builds the controls and connects their clicks. Positions, sizes that depend on the layout, and
// states are left to Place and Redraw, so a control added here needs a place in both, and in
// UpdateFocusOrder if the keyboard should reach it.
void PopupSetting::OnCustomAwake() {
  kit::AddDim(Root());
  // "Panel" grows in with the fade; the sheet inside it is scaled to fit the canvas.
  engine::Node& panel = Root().AddChild("Panel");
  panel.Stretch();
  sheet_ = &panel.AddChild("Sheet");
  sheet_->AddComponent<engine::Image>().color = kit::kPanel;

  title_ = &Label(*sheet_, "Title", "Popup_Setting_title", kit::kTitleSize, kit::kInk);
  close_ = &kit::AddCloseButton(App().Textures(), *sheet_);
  close_->onClick.Connect([this] { Close(); });

  suitsTitle_ = &Label(*sheet_, "SuitsTitle", "Popup_Setting_suits", kit::kSmallSize, kit::kMutedInk);
  for (int i = 0; i < 3; ++i) {
    suits_[i] = MakeChoice(*sheet_, kSuitNames[i], "Popup_Setting_suit_" + std::to_string(kSuitCounts[i]));
    suits_[i].button->onClick.Connect([this, i] { OnSuit(i); });
  }
  // Sized once before the loop, so the references taken into it below stay valid. Redraw pairs the
  // entries after the first six with serviceSwitches by position.
  switches_.resize(kGameSwitches + services_.serviceSwitches.size());
  for (int i = 0; i < static_cast<int>(switches_.size()); ++i) {
    Switch& s = switches_[i];
    const bool game = i < kGameSwitches;
    // Set for service switches alone; the conditions on `game` below keep kOptions from being read
    // past its end.
    const auto* extra = game ? nullptr : &services_.serviceSwitches[static_cast<size_t>(i - kGameSwitches)];
    s.button = &MakeButton(*sheet_, game ? kOptions[i].name : extra->name, {400, 100});
    engine::Node& row = s.button->GetNode();
    s.label = &Label(row, "Label", game ? kOptions[i].label : extra->label, kit::kBodySize, kit::kInk);
    s.label->alignment = engine::Alignment::MiddleLeft;
    s.text = &Label(row, "Text", game ? kOptions[i].text : extra->text, kit::kSmallSize - 2, kit::kMutedInk);
    s.text->alignment = engine::Alignment::MiddleLeft;
    engine::Node& track = row.AddChild("Track");
    s.track = &track.AddComponent<engine::Image>();
    s.track->raycastTarget = false;
    // A corner radius of half the height turns the track into a pill, and the same rule makes the
    // square knob a circle.
    s.track->SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(kTrack.x), static_cast<int>(kTrack.y),
                                         static_cast<int>(kTrack.y / 2)));
    s.knob = &track.AddChild("Knob");
    s.knob->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {kKnob, kKnob});
    auto& knob = s.knob->AddComponent<engine::Image>();
    knob.raycastTarget = false;
    knob.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(kKnob), static_cast<int>(kKnob),
                                     static_cast<int>(kKnob / 2)));
    s.divider = &row.AddChild("Divider");
    auto& line = s.divider->AddComponent<engine::Image>();
    line.color = kDivider;
    line.raycastTarget = false;
    s.button->onClick.Connect([this, i] { OnSwitch(i); });
  }
  orientationTitle_ = &Label(*sheet_, "OrientationTitle", "Popup_Setting_orientation", kit::kSmallSize, kit::kMutedInk);
  for (int i = 0; i < 3; ++i) {
    orientations_[i] = MakeChoice(*sheet_, kOrientationNames[i], kOrientationKeys[i]);
    orientations_[i].button->onClick.Connect([this, i] { OnOrientation(i); });
  }
  languageTitle_ = &Label(*sheet_, "LanguageTitle", "Popup_Setting_language", kit::kSmallSize, kit::kMutedInk);
  for (int i = 0; i < 2; ++i) {
    languages_[i] = MakeChoice(*sheet_, kLanguageNames[i], kLanguageKeys[i]);
    languages_[i].button->onClick.Connect([this, i] { OnLanguage(i); });
  }
  struct EntryInfo {
    const char* name;
    const char* key;
    PopupType popup;
    bool leaderboard;
  };
  for (const EntryInfo& e : {EntryInfo{"btnGuide", "Btn_guide", PopupType::Popup_HowToPlay, false},
                             EntryInfo{"btnAvatar", "Btn_profile", PopupType::Popup_Profile, false},
                             EntryInfo{"btnLeaderboard", "Btn_leaderboard", PopupType::Popup_Leaderboard, true}}) {
    Entry entry;
    entry.button = &MakeButton(*sheet_, e.name, {300, kEntryHeight});
    entry.button->GetNode().GetComponent<engine::Image>()->color = kit::kSecondary;
    Label(entry.button->GetNode(), "Label", e.key, kit::kSmallSize + 4, Color::White());
    entry.popup = e.popup;
    entry.leaderboard = e.leaderboard;
    // Captures a copy, because `entry` ends with this loop pass and entries_ may move its elements
    // as it grows.
    entry.button->onClick.Connect([this, entry] { OnEntry(entry); });
    entries_.push_back(entry);
  }
  // A resize within the same layout needs no new placing, just a new scale.
  resized_ = Manager().OnResolutionChange.Connect([this] { FitSheet(); });
}

// The order matters: Redraw decides which nodes are active, Place gives room to those, and the
// focus order is then reset so that every opening starts at the first control.
void PopupSetting::OnCustomShow(const PopupArgs& data) {
  // With data of another type the cast gives null and the earlier value stays.
  if (const auto* args = std::any_cast<SettingArgs>(&data)) isGameplay_ = args->isGameplay;
  Redraw();
  Place();
  UpdateFocusOrder(true);
  FadeIn(0.2f);
}

void PopupSetting::OnCustomLayout(bool portrait) {
  portrait_ = portrait;
  Place();
}

// Place follows because the new texts have other widths and their font sizes must be fitted again.
void PopupSetting::OnLanguageChange() {
  for (auto& [text, key] : keyed_) text->SetText(kit::Tr(key));
  Place();
}

std::string PopupSetting::Title() const { return title_ ? title_->GetText() : std::string(); }

// ---- drawing the choices ----

void PopupSetting::Redraw() {
  // Without a model no suit count is marked and the six game switches are drawn off.
  const GameModel* model = services_.model;
  for (int i = 0; i < 3; ++i) Mark(suits_[i], model && model->typeMap == kSuitCounts[i]);
  for (int i = 0; i < kGameSwitches; ++i) DrawSwitch(switches_[i], model && model->*kOptions[i].flag, false);
  for (size_t i = 0; i < services_.serviceSwitches.size(); ++i) {
    const auto& extra = services_.serviceSwitches[i];
    // Knobs are set without a slide here, since this draws the state at opening and not a change
    // made by the player.
    DrawSwitch(switches_[kGameSwitches + i], extra.get && extra.get(), false);
  }
  // Without a getter the first choice, portrait, counts as current; for the language below it is
  // English.
  const int32_t orientation = services_.orientation ? services_.orientation() : 0;
  for (int i = 0; i < 3; ++i) {
    // A group without a callback to act on it is hidden, its title included, and Place then leaves
    // out its space by the same test.
    orientations_[i].button->GetNode().SetActive(services_.onOrientation != nullptr);
    Mark(orientations_[i], orientation == i);
  }
  const content::Language language = services_.language ? services_.language() : content::Language::English;
  for (int i = 0; i < 2; ++i) {
    languages_[i].button->GetNode().SetActive(services_.onLanguage != nullptr);
    Mark(languages_[i], language == kLanguages[i]);
  }
  orientationTitle_->GetNode().SetActive(services_.onOrientation != nullptr);
  languageTitle_->GetNode().SetActive(services_.onLanguage != nullptr);
  // Asked again at each showing, so an entry follows what is registered by then.
  for (const Entry& e : entries_) e.button->GetNode().SetActive(HasEntry(e));
}

// Keeps the flag beside the colours, so that IsMarked need not read the state back from a colour.
void PopupSetting::Mark(Choice& choice, bool marked) {
  choice.marked = marked;
  choice.plate->color = marked ? kit::kAccent : kChoiceOff;
  choice.label->color = marked ? Color::White() : kit::kInk;
}

void PopupSetting::DrawSwitch(Switch& s, bool on, bool animate) {
  s.on = on;
  s.track->color = on ? kit::kAccent : kTrackOff;
  // Ends an earlier slide first; after quick clicks it would otherwise go on pulling the knob
  // towards the old side.
  App().Tweens().KillTarget(*s.knob);
  const float x = on ? kKnobTravel : -kKnobTravel;
  if (animate)
    App().Tweens().AnchorPosX(*s.knob, x, 0.12f).SetEase(engine::Ease::OutCubic);
  else
    s.knob->SetAnchoredPosition({x, 0});
}

// Looks at each button's own active flag, so the answer does not depend on whether the popup
// around it is active.
bool PopupSetting::AnyEntryShown() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.button->GetNode().ActiveSelf(); });
}

// The leaderboard is opened by a callback, so that callback decides; the other entries need their
// popup type registered.
bool PopupSetting::HasEntry(const Entry& entry) const {
  if (entry.leaderboard) return services_.onLeaderboard != nullptr;
  return Manager().IsRegistered(entry.popup);
}

// ---- the player's choices ----

void PopupSetting::Tap() const {
  if (services_.sound) services_.sound->PlaySoundFx(TypeSound::tap);
}

void PopupSetting::Send(const std::string& event, const std::string& name, const std::string& value) const {
  if (services_.events) services_.events->LogEvent(event, {{name, value}});
}

// Asked for at each use instead of being kept, and null when there is no getter or it has no
// controller yet; callers check for that.
GameController* PopupSetting::Rules() const { return services_.controller ? services_.controller() : nullptr; }

// A service switch is set directly, while a game switch is a request to the rules, which report
// the state that came of it.
void PopupSetting::OnSwitch(int index) {
  if (index >= kGameSwitches) {
    const auto& extra = services_.serviceSwitches[static_cast<size_t>(index - kGameSwitches)];
    // The wanted state is the opposite of the one last drawn.
    const bool on = !switches_[static_cast<size_t>(index)].on;
    if (extra.set) extra.set(on);
    // Read back after setting, so that a change the service did not take shows the real state.
    // Without a getter the wanted state is drawn.
    DrawSwitch(switches_[static_cast<size_t>(index)], extra.get ? extra.get() : on, true);
    Tap();
    return;
  }
  // Without the rules a game switch does nothing, not even the tap sound.
  GameController* rules = Rules();
  if (!rules) return;
  const OptionInfo& option = kOptions[index];
  (rules->*option.request)([this, index](bool on) {
    // Knob, sound and event wait for the answer and use the state it carries, so a request that is
    // never answered leaves the switch as it was. The popup must still exist when the answer
    // comes.
    DrawSwitch(switches_[index], on, true);
    Tap();
    Send("ui_action_option", kOptions[index].event, on ? "on" : "off");
  });
}

void PopupSetting::OnSuit(int index) {
  const int32_t suits = kSuitCounts[index];
  // Sent before the check below, so choosing the current count again is reported too.
  Send("ui_action_option", "action_suit", std::to_string(suits));
  // The count already chosen: nothing to tell the player.
  GameController* rules = Rules();
  if (!rules || (services_.model && services_.model->typeMap == suits)) {
    Tap();
    return;
  }
  // The marks move in the callback, so the old count stays marked until the rules have accepted
  // the new one.
  rules->RequestChangeTypeCard(suits, [this, suits] {
    for (int i = 0; i < 3; ++i) Mark(suits_[i], kSuitCounts[i] == suits);
  });
}

// The mark moves at once, without waiting for an answer. One choice sends two events, the second
// saying whether portrait is on: for landscape they carry "landscape" and "off".
void PopupSetting::OnOrientation(int id) {
  Send("ui_action_option", "action_option", kOrientationOption[id]);
  Tap();
  for (int i = 0; i < 3; ++i) Mark(orientations_[i], i == id);
  if (services_.onOrientation) services_.onOrientation(id);
  Send("ui_action_Orientation", "action_portrait", kOrientationPortrait[id]);
}

void PopupSetting::OnLanguage(int index) {
  Tap();
  for (int i = 0; i < 2; ++i) Mark(languages_[i], i == index);
  Send("ui_action_option", "action_language", index == 0 ? "en" : "vn");
  // The callback comes last, after the mark and the event, so whatever it sets off finds the
  // choice already marked.
  if (services_.onLanguage) services_.onLanguage(kLanguages[index]);
}

void PopupSetting::OnEntry(const Entry& entry) {
  Tap();
  if (entry.leaderboard) {
    Send("ui_action_option", "action_option", "leaderboard");
    // The leaderboard goes through its callback and not through the manager, although the entry
    // carries a popup type.
    if (services_.onLeaderboard) services_.onLeaderboard();
    return;
  }
  // Besides the leaderboard there are two entries, so anything but the guide is the profile, which
  // is reported as "title".
  Send("ui_action_option", "action_option", entry.popup == PopupType::Popup_HowToPlay ? "guide" : "title");
  // Over the settings: closing it comes back here.
  if (entry.popup == PopupType::Popup_Profile)
    Manager().ShowPopup(entry.popup, PopupArgs(true));
  else
    Manager().ShowPopup(entry.popup, PopupArgs{});
}

// ---- layout ----

// Portrait: one column. Landscape: the switches on the left, the choices and the ways on
// the right, so that the sheet fits the low canvas.
void PopupSetting::Place() {
  // A layout call may come before the controls exist.
  if (!sheet_) return;
  const float width = portrait_ ? 940.0f : 1400.0f;
  const float pad = portrait_ ? 48.0f : 56.0f;
  PlaceAt(title_->GetNode(), width / 2, 72, {width - 300, 96});
  // The title is centred and leaves 150 units free on each side; the close button reaches 104
  // units in from the right edge, so the two cannot meet.
  FitText(*title_, kit::kTitleSize, width - 300);
  close_->GetNode().SetRect({1, 1}, {0.5f, 0.5f}, {80, 80}, {-64, -72});
  const bool orientation = services_.onOrientation != nullptr;
  const bool language = services_.onLanguage != nullptr;
  float height = 0;
  // With six switches, both optional groups and the entries, y runs 128, 262 after the suits, 286,
  // 910 after the switches, 934, 1088 after the orientation, 1242 after the language and 1342
  // after the entries, which gives a height of 1386.
  if (portrait_) {
    const float w = width - 2 * pad;
    float y = 128;
    PlaceSection(*suitsTitle_, suits_.data(), 3, pad, w, y);
    y += 24;
    PlaceSwitches(pad, w, 104, y);
    y += 24;
    if (orientation) {
      PlaceSection(*orientationTitle_, orientations_.data(), 3, pad, w, y);
      y += 20;
    }
    if (language) {
      PlaceSection(*languageTitle_, languages_.data(), 2, pad, w, y);
      y += 20;
    }
    PlaceEntries(pad, w, y);
    height = y + 44;
  } else {
    const float gutter = 64;
    // Two equal columns: (1400 - 112 - 64) / 2 = 612 wide, the right one starting at 56 + 612 + 64
    // = 732.
    const float w = (width - 2 * pad - gutter) / 2;
    const float right = pad + w + gutter;
    const float top = 116;
    // Not an x position but the y reached in the left column; six rows take it from 116 to 704.
    float left = top;
    PlaceSwitches(pad, w, 98, left);
    // The right column shares the left one's height: its sections spread over it, centred.
    const int sections = 1 + (orientation ? 1 : 0) + (language ? 1 : 0);
    const bool entries = AnyEntryShown();
    // The right column's height without gaps. With three sections and entries it is 3 * 134 + 100
    // = 502.
    const float natural = static_cast<float>(sections) * (kSectionLabel + 6 + kChoiceHeight) + (entries ? 12 + kEntryHeight : 0);
    const int gaps = sections - 1 + (entries ? 1 : 0);
    // The spare height is shared between the gaps: (588 - 502) / 3 is about 28.7. The upper limit
    // keeps a short column together, and the check on `gaps` avoids a division by zero when the
    // suits stand alone.
    const float gap = gaps > 0 ? std::clamp((left - top - natural) / static_cast<float>(gaps), 22.0f, 64.0f) : 0.0f;
    // Whatever the capped gaps leave over is split above and below. With the suits alone, y starts
    // at 116 + (588 - 134) / 2 = 343.
    float y = top + std::max(0.0f, (left - top - natural - gap * static_cast<float>(gaps)) / 2);
    PlaceSection(*suitsTitle_, suits_.data(), 3, right, w, y);
    if (orientation) {
      y += gap;
      PlaceSection(*orientationTitle_, orientations_.data(), 3, right, w, y);
    }
    if (language) {
      y += gap;
      PlaceSection(*languageTitle_, languages_.data(), 2, right, w, y);
    }
    if (entries) y += gap;
    PlaceEntries(right, w, y);
    // The lower limit on the gap can make the right column the longer one, so the deeper of the
    // two sets the height.
    height = std::max(left, y) + 40;
  }
  // Must be set before FitSheet, which divides by it.
  sheetSize_ = {width, height};
  sheet_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, sheetSize_);
  sheet_->GetComponent<engine::Image>()->SetTexture(
      kit::RoundedRect(App().Textures(), static_cast<int>(width), static_cast<int>(height), 40));
  FitSheet();
  // The order differs between portrait and landscape; without a reset the focused control keeps
  // its focus.
  UpdateFocusOrder(false);
}

// Places a title and a row of equal choices under it, and moves y to the row's lower edge. Spacing
// after the section is the caller's.
void PopupSetting::PlaceSection(engine::Text& title, Choice* choices, int count, float x, float width, float& y) {
  PlaceAt(title.GetNode(), x + width / 2, y + kSectionLabel / 2, {width, kSectionLabel});
  title.alignment = engine::Alignment::MiddleLeft;
  FitText(title, kit::kSmallSize, width);
  y += kSectionLabel + 6;
  const float gap = 16;
  // Three choices in 844 units get (844 - 32) / 3, about 270.7 each, with 16 between them.
  const float w = (width - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    engine::Node& node = choices[i].button->GetNode();
    PlaceAt(node, x + w / 2 + static_cast<float>(i) * (w + gap), y + kChoiceHeight / 2, {w, kChoiceHeight});
    auto pill = kit::RoundedRect(App().Textures(), static_cast<int>(w), static_cast<int>(kChoiceHeight),
                                 static_cast<int>(kChoiceHeight / 2));
    choices[i].plate->SetTexture(pill);
    // The shade takes the plate's shape, or a press would darken the corners outside the pill. It
    // is found by the name MakeButton gave it.
    node.FindChild("Shade")->GetComponent<engine::Image>()->SetTexture(pill);
    choices[i].label->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {w - 24, kChoiceHeight});
    FitText(*choices[i].label, kit::kSmallSize + 6, w - 28);
  }
  y += kChoiceHeight;
}

void PopupSetting::PlaceSwitches(float x, float width, float rowHeight, float& y) {
  // In a column of 844 the texts get 844 - 120 - 36 = 688, which keeps 36 units clear before the
  // track.
  const float textWidth = width - kTrack.x - 36;
  for (size_t i = 0; i < switches_.size(); ++i) {
    Switch& s = switches_[i];
    engine::Node& row = s.button->GetNode();
    // The row is 12 units wider than the column on each side, so the pressed shade reaches past
    // its contents. The insets of 12 below bring texts and track back to the column's edges.
    PlaceAt(row, x + width / 2, y + rowHeight / 2, {width + 24, rowHeight});
    auto plate = kit::RoundedRect(App().Textures(), static_cast<int>(width + 24), static_cast<int>(rowHeight), 24);
    row.GetComponent<engine::Image>()->SetTexture(plate);
    row.FindChild("Shade")->GetComponent<engine::Image>()->SetTexture(plate);
    s.label->GetNode().SetRect({0, 0.5f}, {0, 0.5f}, {textWidth, 50}, {12, 19});
    FitText(*s.label, kit::kBodySize, textWidth);
    s.text->GetNode().SetRect({0, 0.5f}, {0, 0.5f}, {textWidth, 36}, {12, -24});
    FitText(*s.text, kit::kSmallSize - 2, textWidth);
    s.track->GetNode().SetRect({1, 0.5f}, {1, 0.5f}, kTrack, {-12, 0});
    s.divider->SetRect({0.5f, 0}, {0.5f, 0.5f}, {width, 2}, {0, 0});
    // The last row has no divider, as no row follows it.
    s.divider->SetActive(i + 1 < switches_.size());
    y += rowHeight;
  }
}

void PopupSetting::PlaceEntries(float x, float width, float& y) {
  std::vector<engine::Button*> shown;
  for (const Entry& e : entries_)
    if (e.button->GetNode().ActiveSelf()) shown.push_back(e.button);
  // With nothing shown y stays as it is, which matches the landscape sum in Place, where the 12
  // and the entry height are left out too.
  if (shown.empty()) return;
  y += 12;
  const float gap = 20;
  const float n = static_cast<float>(shown.size());
  // Entries share the width up to 320 each and are centred as a group: three in 844 units get 268
  // each, while a single one stays at 320 in the middle.
  const float w = std::min(320.0f, (width - gap * (n - 1)) / n);
  float cx = x + (width - (w * n + gap * (n - 1))) / 2 + w / 2;
  for (engine::Button* b : shown) {
    engine::Node& node = b->GetNode();
    PlaceAt(node, cx, y + kEntryHeight / 2, {w, kEntryHeight});
    auto pill = kit::RoundedRect(App().Textures(), static_cast<int>(w), static_cast<int>(kEntryHeight),
                                 static_cast<int>(kEntryHeight / 2));
    node.GetComponent<engine::Image>()->SetTexture(pill);
    node.FindChild("Shade")->GetComponent<engine::Image>()->SetTexture(pill);
    auto* label = node.FindChild("Label")->GetComponent<engine::Text>();
    label->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {w - 24, kEntryHeight});
    FitText(*label, kit::kSmallSize + 4, w - 32);
    cx += w + gap;
  }
  y += kEntryHeight;
}

// The sheet keeps its size in canvas units, and shrinks on a canvas too narrow or too low
// for it (a tall phone-like window, a nearly square one).
void PopupSetting::FitSheet() {
  // The size is zero until the first Place, which calls this again once it is known.
  if (!sheet_ || sheetSize_.x <= 0) return;
  const engine::Node* canvas = Root().Parent();
  const auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
  const Vec2 screen = App().ScreenSize();
  if (!scaler || screen.x <= 0 || screen.y <= 0) return;
  // Worked out from the current screen size instead of read from the canvas, so the result does
  // not depend on the canvas having been scaled already.
  const float factor = engine::CanvasScaler::ScaleFactorFor(screen, scaler->ReferenceResolution(), scaler->Match());
  const Vec2 units = screen / factor;
  const float margin = 32;
  // The scale never exceeds 1. The margin is the total for both sides: a sheet 940 wide on a
  // canvas of 900 units gets at most (900 - 32) / 940, about 0.92.
  sheet_->SetScale(std::min({1.0f, (units.x - margin) / sheetSize_.x, (units.y - margin) / sheetSize_.y}));
}

// Longer translations shrink to their room rather than run over the next control.
void PopupSetting::FitText(engine::Text& text, float size, float width) {
  // Starts from the full size each time, so a text shrunk earlier grows back when a shorter one
  // takes its place.
  text.SetFontSize(size);
  const float preferred = text.PreferredSize(App().Fonts()).x;
  if (preferred <= width || preferred <= 0) return;
  // Glyph widths round per size: step down from the proportional guess until it fits.
  const float smallest = std::floor(size * 0.7f);
  // For size 40, a natural width of 500 and room for 400, the guess is 32 and the sizes 32 down to
  // 28 are tried.
  for (float s = std::floor(size * width / preferred); s >= smallest; --s) {
    text.SetFontSize(s);
    if (text.PreferredSize(App().Fonts()).x <= width) return;
  }
  // The floor of 70 percent keeps the text readable, even if it then still runs past its room.
  text.SetFontSize(smallest);
}

// The keyboard goes in reading order: in landscape the left column first.
void PopupSetting::UpdateFocusOrder(bool reset) {
  std::vector<engine::Button*> order;
  auto addSwitches = [&] {
    for (Switch& s : switches_) order.push_back(s.button);
  };
  if (!portrait_) addSwitches();
  for (Choice& c : suits_) order.push_back(c.button);
  if (portrait_) addSwitches();
  for (Choice& c : orientations_)
    if (c.button->GetNode().ActiveSelf()) order.push_back(c.button);
  for (Choice& c : languages_)
    if (c.button->GetNode().ActiveSelf()) order.push_back(c.button);
  for (Entry& e : entries_)
    if (e.button->GetNode().ActiveSelf()) order.push_back(e.button);
  order.push_back(close_);
  // An unchanged order is left alone, so a mere new layout does not disturb the focus.
  if (!reset && order == focusOrder_) return;
  // A new order keeps the control that had the focus.
  const engine::Button* focused = reset ? nullptr : Focused();
  // On a reset the pointer is null and matches no button, so the focus goes to the first control,
  // as it does when the focused control is no longer in the order.
  const auto at = std::find(order.begin(), order.end(), focused);
  const int initial = at == order.end() ? 0 : static_cast<int>(at - order.begin());
  // Copied before the move below, for the comparison at the next call.
  focusOrder_ = order;
  SetFocusOrder(std::move(order), initial);
}

// ---- for tests ----

engine::Node* PopupSetting::FindControl(const std::string& name) const {
  // Searches the sheet's tree depth first and returns the first match, so it suits names that
  // occur once; "Label" and "Shade" occur in many controls.
  if (!sheet_) return nullptr;
  std::vector<engine::Node*> stack{sheet_};
  while (!stack.empty()) {
    engine::Node* n = stack.back();
    stack.pop_back();
    if (n->Name() == name) return n;
    for (const auto& child : n->Children()) stack.push_back(child.get());
  }
  return nullptr;
}

// A hidden or unknown control gives false and leaves `world` untouched.
bool PopupSetting::ControlRect(const std::string& name, engine::Rect& world) const {
  const engine::Node* node = FindControl(name);
  if (!node || !node->ActiveInHierarchy()) return false;
  world = node->WorldRect();
  return true;
}

bool PopupSetting::ControlPoint(const std::string& name, Vec2& world) const {
  engine::Rect r;
  if (!ControlRect(name, r)) return false;
  world = r.Center();
  return true;
}

bool PopupSetting::IsControlShown(const std::string& name) const {
  const engine::Node* node = FindControl(name);
  return node && node->ActiveInHierarchy();
}

// Reads the state last drawn by Mark or DrawSwitch, not the model, so it tells what the player
// sees. An unknown name gives false.
bool PopupSetting::IsMarked(const std::string& name) const {
  for (const auto* group : {suits_.data(), orientations_.data()})
    for (int i = 0; i < 3; ++i)
      if (group[i].button->GetNode().Name() == name) return group[i].marked;
  for (const Choice& c : languages_)
    if (c.button->GetNode().Name() == name) return c.marked;
  for (const Switch& s : switches_)
    if (s.button->GetNode().Name() == name) return s.on;
  return false;
}

// Takes the node's own text, or else that of its "Label" child, so a switch gives its label and
// not the explanation under it.
std::string PopupSetting::TextOf(const std::string& name) const {
  const engine::Node* node = FindControl(name);
  if (!node) return {};
  if (const auto* text = node->GetComponent<engine::Text>()) return text->GetText();
  const engine::Node* label = node->FindChild("Label");
  const auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

}  // namespace spider::shell
