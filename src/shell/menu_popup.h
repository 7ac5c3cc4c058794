#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/popup_base.h"
#include "shell/popup_registry.h"

namespace spider::engine {
class Button;
class Node;
}  // namespace spider::engine

namespace spider::shell {

// The pause menu of the board (Popup_Menu, no data): back to the game, a new deal, the stage
// list, the daily calendar, the how-to-play pages, the home screen and, for the people who
// prepare deals, the admin panel. An entry whose service the game lacks is not shown.
class MenuPopup : public PopupBase {
 public:
  explicit MenuPopup(PopupServices services) : services_(std::move(services)) {}

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomLayout(bool portrait) override;
  std::string Title() const override;

 private:
  struct Entry {
    std::string label, icon;
    bool primary = false;
    std::function<bool()> available;  // unset: always
    std::function<void()> onClick;
    engine::Button* button = nullptr;
  };
  void Build();
  void Place();
  // The running deal is left: reported, and counted as lost unless it was won or is a
  // daily challenge.
  void GiveUp(const char* mode);
  void Log(const char* mode);
  GameController* Controller() const { return services_.controller ? services_.controller() : nullptr; }

  PopupServices services_;
  std::vector<Entry> entries_;
  engine::Node* panel_ = nullptr;
  engine::Node* title_ = nullptr;
  engine::Node* close_ = nullptr;
  bool portrait_ = true;
  std::string builtIn_;  // the title as made: another one tells of a new language
};

}  // namespace spider::shell
