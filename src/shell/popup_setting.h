#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/signal.h"
#include "content/localization_manager.h"
#include "core/ports.h"
#include "engine/color.h"
#include "engine/geometry.h"
#include "shell/popup_base.h"

namespace spider {
class GameController;
class GameModel;
}  // namespace spider

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// What the settings act on. The options and the suit count go through the rules; the
// orientation and the language belong to the window and the translations.
struct SettingServices {
  std::function<GameController*()> controller;  // the rules come after the popups' registration
  const GameModel* model = nullptr;
  IEventSink* events = nullptr;
  ISoundPlayer* sound = nullptr;
  std::function<int32_t()> orientation;  // 0 portrait, 1 landscape, 2 follows the window
  std::function<void(int32_t)> onOrientation;
  std::function<content::Language()> language;
  std::function<void(content::Language)> onLanguage;
  std::function<void()> onLeaderboard;  // none: the leaderboard entry is hidden
  // Switches of the services (analytics, interstitial ads) under the game's six.
  struct ServiceSwitch {
    std::string name, label, text;  // control name, localization keys
    std::function<bool()> get;
    std::function<void(bool)> set;
  };
  std::vector<ServiceSwitch> serviceSwitches;
};

// The settings: the suit count of new deals, six switches, the screen's orientation, the
// language, and the ways to the guide, the profile and the leaderboard (each shown only
// when the game has it). Every opening draws the choices from the model and the
// preferences; a change is stored the moment it is made.
class PopupSetting : public PopupBase {
 public:
  explicit PopupSetting(SettingServices services);
  ~PopupSetting() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomLayout(bool portrait) override;
  void OnLanguageChange() override;
  std::string Title() const override;

  // Opened from the board (not from the home screen).
  bool IsGameplay() const { return isGameplay_; }
  // For tests: the world centre of a control by name ("btnSound", "btnCardTypeFour",
  // "btnOrientationLandscape", "btnLanguageVietnamese", "btnGuide", "Close" ...), and
  // whether a switch is on or a choice is the marked one.
  bool ControlPoint(const std::string& name, engine::Vec2& world) const;
  bool ControlRect(const std::string& name, engine::Rect& world) const;
  bool IsMarked(const std::string& name) const;
  bool IsControlShown(const std::string& name) const;
  // The text shown by a label (the section names, the option names) or a button.
  std::string TextOf(const std::string& name) const;

 private:
  struct Choice {
    engine::Button* button = nullptr;
    engine::Image* plate = nullptr;
    engine::Text* label = nullptr;
    bool marked = false;
  };
  struct Switch {
    engine::Button* button = nullptr;
    engine::Image* track = nullptr;
    engine::Node* knob = nullptr;
    engine::Text* label = nullptr;
    engine::Text* text = nullptr;
    engine::Node* divider = nullptr;
    bool on = false;
  };
  struct Entry {
    engine::Button* button = nullptr;
    PopupType popup = PopupType::Popup_HowToPlay;  // what it opens (the leaderboard: a service)
    bool leaderboard = false;
  };

  engine::Text& Label(engine::Node& parent, const std::string& name, const std::string& key, float size,
                      engine::Color color);
  engine::Button& MakeButton(engine::Node& parent, const std::string& name, engine::Vec2 size);
  Choice MakeChoice(engine::Node& parent, const std::string& name, const std::string& key);
  void Place();
  void PlaceSection(engine::Text& title, Choice* choices, int count, float x, float width, float& y);
  void PlaceSwitches(float x, float width, float rowHeight, float& y);
  void PlaceEntries(float x, float width, float& y);
  void FitSheet();
  void FitText(engine::Text& text, float size, float width);
  void Redraw();
  void Mark(Choice& choice, bool marked);
  void DrawSwitch(Switch& s, bool on, bool animate);
  void OnSwitch(int index);
  void OnSuit(int index);
  void OnOrientation(int id);
  void OnLanguage(int index);
  void OnEntry(const Entry& entry);
  GameController* Rules() const;
  void Tap() const;
  void Send(const std::string& event, const std::string& name, const std::string& value) const;
  bool HasEntry(const Entry& entry) const;
  bool AnyEntryShown() const;
  void UpdateFocusOrder(bool reset);
  engine::Node* FindControl(const std::string& name) const;

  SettingServices services_;
  bool isGameplay_ = true;
  bool portrait_ = true;
  engine::Node* sheet_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Button* close_ = nullptr;
  engine::Text* suitsTitle_ = nullptr;
  engine::Text* orientationTitle_ = nullptr;
  engine::Text* languageTitle_ = nullptr;
  std::array<Choice, 3> suits_{};
  std::array<Choice, 3> orientations_{};
  std::array<Choice, 2> languages_{};
  std::vector<Switch> switches_;  // the game's six, then the services' own
  std::vector<Entry> entries_;
  engine::Vec2 sheetSize_{0, 0};
  std::vector<engine::Button*> focusOrder_;
  // Every text with its key, read again when the language changes.
  std::vector<std::pair<engine::Text*, std::string>> keyed_;
  ScopedConnection resized_;
};

}  // namespace spider::shell
