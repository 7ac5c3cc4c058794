#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "presentation/board_layout.h"
#include "engine/texture.h"

namespace spider {
class GameModel;
}
namespace spider::engine {
class Group;
class Image;
class Node;
class Text;
class TweenManager;
}  // namespace spider::engine

namespace spider::presentation {

class XButton;

// The line over the board (score, moves and time, or a stage's time bar with its two star
// marks) and the button bar under it. It reads the model and writes nothing back; the board
// screen binds the buttons to the player's actions.
class BoardHud {
 public:
  using Localize = std::function<std::string(const std::string& key)>;
  using ArtFn = std::function<engine::Sprite(const std::string& name)>;

  // The layout is the board screen's, read at each Place.
  BoardHud(engine::Node& root, engine::TweenManager& tweens, const GameModel& model, const BoardLayout& layout,
           ArtFn art, Localize localized);
  ~BoardHud();
  BoardHud(const BoardHud&) = delete;
  BoardHud& operator=(const BoardHud&) = delete;

  XButton* Button(const std::string& name) const;
  // Lays the texts and the visible buttons out for the current layout.
  void Place();
  // A new deal: zero score, moves and time; the auto-complete button hidden.
  void Reset();
  // Score, moves and time from the model.
  void Write();
  // Reads every text again from the translations (the language changed).
  void Relabel();
  // The time text, when its second has changed.
  void WriteTime();
  // Stage deals show the time bar in place of the time text.
  void ResetStageTime();
  void UpdateStageTime(double before, double after);
  // The bar follows the board's input lock; a won board keeps it live for the next deal.
  void SetBarInteractable(bool interactable);
  void FadeBarIn();
  // Something drawn changed since the last call.
  bool TakeChanged();

  std::string Text() const;
  float TimeSliderValue() const;
  float StarAlpha(int stars) const;

 private:
  void BuildButtons();
  void LabelButtons();
  void WriteStage();
  void PlaceStageBar();

  engine::TweenManager& tweens_;
  const GameModel& model_;
  const BoardLayout& layout_;
  ArtFn art_;
  Localize localized_;
  std::string timeLabel_;
  int shownSeconds_ = -1;
  bool changed_ = true;

  engine::Node* hudLayer_ = nullptr;
  engine::Node* barLayer_ = nullptr;
  engine::Group* bar_ = nullptr;
  engine::Text* txtScore_ = nullptr;
  engine::Text* txtMove_ = nullptr;
  engine::Text* txtTime_ = nullptr;
  engine::Node* rootTimeStage_ = nullptr;
  engine::Image* timeSlider_ = nullptr;
  engine::Image* threeStar_ = nullptr;
  engine::Image* twoStar_ = nullptr;
  engine::Text* txtStage_ = nullptr;
  std::vector<std::unique_ptr<XButton>> buttons_;
};

}  // namespace spider::presentation
