#pragma once

#include <string>
#include <vector>

#include "shell/popup_base.h"
#include "shell/popup_registry.h"

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// The admin panel of the people who prepare deals (ToolsAdmin, no data): the near-final board
// (one move from a win), and any map by suit setting and name. Its two fields take typed
// text while they have the focus (a click or Tab); Enter in a field loads the map.
class ToolsAdminPopup : public PopupBase {
 public:
  explicit ToolsAdminPopup(PopupServices services) : services_(std::move(services)) {}

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomLayout(bool portrait) override;
  void OnKey(const SDL_Event& e) override;
  std::string Title() const override;

  // What the fields hold (for tests).
  const std::string& Suits() const { return fields_[0].value; }
  const std::string& MapName() const { return fields_[1].value; }
  const std::string& CelebrationIndex() const { return fields_[2].value; }

 private:
  struct Field {
    std::string value;
    size_t maxLength = 0;
    bool digitsOnly = false;
    engine::Button* button = nullptr;
    engine::Text* text = nullptr;
    engine::Image* frame = nullptr;
  };
  void Build();
  void Refresh();
  Field* ActiveField();
  void Type(Field& field, const char* text);
  void NearFinalBoard();
  void LoadMap();
  void PlayCelebration();
  void FocusFrom(int index);
  void Refuse(Field& field);
  bool OnTop() const;

  PopupServices services_;
  Field fields_[3];
  engine::Button* nearFinal_ = nullptr;
  engine::Button* load_ = nullptr;
  engine::Button* play_ = nullptr;  // the celebration test; none without the service
  engine::Button* close_ = nullptr;
  engine::Node* panel_ = nullptr;
  bool portrait_ = true;
  std::string builtIn_;  // the title as made: another one tells of a new language
};

}  // namespace spider::shell
