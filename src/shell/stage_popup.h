#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "engine/tween.h"
#include "shell/item_view.h"
#include "shell/popup_args.h"
#include "shell/popup_base.h"
#include "shell/popup_registry.h"
#include "shell/stage_list.h"

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// The stage list (Popup_Stage, StageArgs or no data): the stages as a zig-zag path with
// their stars, the star balance, and a tap or Enter on an open stage deals it. Only the rows
// in view exist; they are reused as the list scrolls (wheel, drag, keys). The arrows move a
// selection over the stages, Tab goes to the close button and back.
class StagePopup : public PopupBase {
 public:
  explicit StagePopup(PopupServices services) : services_(std::move(services)) {}
  ~StagePopup() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomHide() override;
  void OnCustomLayout(bool portrait) override;
  void OnKey(const SDL_Event& e) override;
  std::string Title() const override { return title_; }

  // For tests: the stage the keys would deal, the first row in view, and where a stage's
  // tile is on screen (false when it is not in view).
  int32_t Selected() const { return selected_; }
  int32_t FirstRowInView() const;
  bool StagePoint(int32_t stage, engine::Vec2& world) const;

 private:
  struct Tile {
    engine::Node* node = nullptr;
    engine::Image* plate = nullptr;
    engine::Text* number = nullptr;
    engine::Node* lock = nullptr;
    engine::Node* starGroup = nullptr;
    std::vector<engine::Image*> stars;
    int32_t stage = -1;  // -1 when it shows none
  };
  struct Row {
    engine::Node* node = nullptr;
    Tile tiles[kStagesPerRow];
    engine::Image* links[kStagesPerRow - 1] = {};
    engine::Image* up = nullptr;  // the connector to the row above
    int32_t row = -1;
  };

  void Build();
  void Rebuild();
  void BindStars();
  void BuildRows();
  void Refill();
  void SetTile(Tile& tile, int32_t stage);
  void ScrollTo(float offset);
  void ScrollToRow(int32_t row);
  void KeepInView(int32_t stage);
  void MoveSelection(int dColumn, int dRow);
  void Choose(int32_t stage);
  void RefuseLocked(int32_t stage);
  void PlaceSelection();
  void OnWheel(const SDL_Event& e);
  float ViewHeight() const;
  float CellSize() const { return portrait_ ? 230.0f : 200.0f; }
  bool OnTop() const;

  PopupServices services_;
  StageArgs args_;
  std::vector<Stage> records_;
  std::string title_;
  engine::Node* panel_ = nullptr;
  engine::Node* view_ = nullptr;     // the clipped list
  engine::Node* content_ = nullptr;  // the rows, moved by the scroll
  engine::Node* ring_ = nullptr;     // the keyboard's selection
  engine::Node* hint_ = nullptr;     // why a locked stage stays shut
  engine::Text* progress_ = nullptr;
  engine::Button* close_ = nullptr;
  std::unique_ptr<ItemView> stars_;
  std::vector<Row> rows_;
  float scroll_ = 0;  // units scrolled down from row 0's top
  int32_t selected_ = 0;
  bool listFocus_ = true;
  bool ringShown_ = false;
  bool dragged_ = false;  // the press became a scroll: its release deals nothing
  bool portrait_ = true;
  engine::Tween hintFade_;
  ScopedConnection wheel_;
};

}  // namespace spider::shell
