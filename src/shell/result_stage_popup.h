#pragma once

#include <array>
#include <string>

#include "engine/tween.h"
#include "shell/player_services.h"
#include "shell/popup_base.h"

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// The number of stars a stage earns: one, and one more for each star time the time left
// reaches.
int32_t StageStars(double totalTime, double twoStarTime, double threeStarTime, double time);

// The result of a won stage (no data: it reads the stage from the model): the stage, this
// time and the best one, one to three stars that spin in one after another, and retry or
// the next stage. A click or a key while the stars come ends their flight at once.
class ResultStagePopup : public PopupBase {
 public:
  explicit ResultStagePopup(PlayerServices services);
  ~ResultStagePopup() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomLayout(bool portrait) override;
  void OnCustomUpdate(double dt) override;
  void OnKey(const SDL_Event& e) override;
  bool OnBack() override;
  std::string Title() const override;

  bool IsAnimating() const;
  void SkipAnimations();
  int StarsShown() const { return stars_; }
  std::string TimeText() const;
  std::string BestText() const;
  std::string StageText() const;

 private:
  void Deal(int32_t stage);

  PlayerServices services_;
  int32_t stage_ = 0;
  int stars_ = 0;
  engine::Node* panel_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* stageText_ = nullptr;
  engine::Text* timeText_ = nullptr;
  engine::Text* bestText_ = nullptr;
  std::array<engine::Node*, 3> starPivots_{};
  std::array<engine::Node*, 3> starImages_{};
  std::array<engine::Tween, 3> starTweens_{};
  engine::Node* catcher_ = nullptr;
};

}  // namespace spider::shell
