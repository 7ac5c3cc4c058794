#pragma once

#include <string>
#include <vector>

#include "core/ports.h"
#include "engine/tween.h"
#include "shell/popup_base.h"
#include "shell/popup_registry.h"

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

class PopupManager;

struct HowToPlayPage {
  std::string text;     // localization key
  std::string picture;  // a drawn picture ("figures/circle_cards"); empty: none
};

// The pages of "HowToPlay/HowToPlay" ({"pages": [{"text", "picture"}, ...]}); empty, with the
// reason, when the text is no such list.
std::vector<HowToPlayPage> ParseHowToPlayPages(const std::string& json, std::string* why = nullptr);

// The how-to-play pages (Popup_HowToPlay, no data): a picture and a line of help a page, one
// dot a page, Back and Next (Close on the last page). The arrows and a swipe turn the pages;
// Tab moves over the buttons, Enter presses one, Escape closes.
class HowToPlayPopup : public PopupBase {
 public:
  explicit HowToPlayPopup(PopupServices services) : services_(std::move(services)) {}
  ~HowToPlayPopup() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  // The page's picture goes with the popup: a closed guide keeps no large texture.
  void OnCustomHide() override;
  void OnCustomLayout(bool portrait) override;
  void OnKey(const SDL_Event& e) override;
  std::string Title() const override;

  int Page() const { return indexScreen_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The pages seen since it opened, each once, in the order seen.
  const std::vector<int>& PagesSeen() const { return listStep_; }
  // Turns to a page (kept within the pages); the slide comes from the side it lies on.
  void ShowPage(int index);

 private:
  void Build();
  void Rebuild();
  void LoadPages();
  void Apply(int direction);

  PopupServices services_;
  std::vector<HowToPlayPage> pages_;
  std::vector<int> listStep_;
  int indexScreen_ = 0;
  bool portrait_ = true;
  engine::Node* panel_ = nullptr;
  engine::Node* page_ = nullptr;  // picture and text, slid on a turn
  engine::Image* picture_ = nullptr;
  engine::Text* txtGuide_ = nullptr;
  std::vector<engine::Image*> arrImgSelected_;
  engine::Button* btnBack_ = nullptr;
  engine::Button* btnNext_ = nullptr;
  engine::Button* btnClose_ = nullptr;
  engine::Tween slide_, fade_;
  std::string builtIn_;  // the title as made: another one tells of a new language
};

// The first-play help: the first new deal a player ever gets opens the how-to-play pages,
// once (the preference "is_watched_tutorial" remembers it).
class HowToPlayTutorial : public ITutorial {
 public:
  HowToPlayTutorial(IPreferences& preferences, PopupManager& popups, IEventSink* events)
      : preferences_(preferences), popups_(popups), events_(events) {}
  void CheckShowTutorialPopup() override;

 private:
  IPreferences& preferences_;
  PopupManager& popups_;
  IEventSink* events_;
};

}  // namespace spider::shell
