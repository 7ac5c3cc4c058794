#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween.h"
#include "profile/level_config.h"
#include "shell/player_services.h"
#include "shell/popup_args.h"
#include "shell/popup_base.h"

namespace spider::engine {
class Button;
class Group;
class Node;
class Text;
}  // namespace spider::engine
namespace spider::presentation {
class LevelSliderView;
}

namespace spider::shell {

// Whether this deal's result replaces the best one: a higher score, else fewer moves, else a
// shorter time.
bool BeatsBest(const ResultData& now, const ResultData& best);

// The result of a won classic or daily deal (ResultArgs): this game's score, time and moves
// count up beside the best ones (which count up to the new values when they were beaten),
// the win's coins are paid, the level bar fills with the deal's experience, and the
// continue button flies the coins to the purse and deals the next. A click or a key while
// anything counts ends the counting at once. It cannot be closed any other way.
class ResultPopup : public PopupBase {
 public:
  ResultPopup(PlayerServices services, std::function<void()> onNewDeal);
  ~ResultPopup() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomLayout(bool portrait) override;
  void OnCustomUpdate(double dt) override;
  void OnKey(const SDL_Event& e) override;
  bool OnBack() override;
  void OnUncovered() override;
  std::string Title() const override;

  // The continue button: the coins fly, then the next deal.
  void OnNewDealClick();
  // Counting, the level bar or the coins still moving.
  bool IsAnimating() const;
  // Ends every running count, the level bar and the coins' flight, in their end states.
  void SkipAnimations();

  bool BestBeaten() const { return bestBeaten_; }
  presentation::LevelSliderView& Slider() const { return *slider_; }
  // The text on show in a field: "score", "time", "moves", "bestScore", "bestTime",
  // "bestMoves", "reward", "purse".
  std::string FieldText(const std::string& field) const;
  bool NewBestShown() const;
  bool AdsButtonShown() const;

 private:
  struct Field {
    engine::Text* now = nullptr;
    engine::Text* best = nullptr;
    engine::Node* label = nullptr;
    engine::Node* row = nullptr;
  };
  void BuildTable(engine::Node& panel);
  void BuildCoins();
  void PlaceTable(float width);
  void StartCounting();
  void StartLevel();
  void ShowNewBest();
  void CoinAnimation(std::function<void()> onComplete, int32_t oldCoin, int32_t newCoin, engine::Node* start);
  void OnAdsClick();
  void OnPlusClick();
  void OnAvatarClick();
  void GoOn();
  void SetCatcher(bool on);
  int32_t Coins() const;
  void AddCoins(int32_t amount);

  PlayerServices services_;
  std::function<void()> onNewDeal_;
  ResultArgs args_;
  bool isDailyChallenge_ = false;
  bool dealNewGameClick_ = false;
  bool bestBeaten_ = false;
  Vector3Int levelBefore_, levelAfter_;

  engine::Node* panel_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Node* table_ = nullptr;
  engine::Node* header_ = nullptr;
  engine::Text* headerNow_ = nullptr;
  engine::Text* headerBest_ = nullptr;
  std::vector<Field> fields_;  // score, time, moves
  engine::Node* newBest_ = nullptr;
  engine::Node* reward_ = nullptr;
  engine::Text* coinText_ = nullptr;
  engine::Node* startTransform_ = nullptr;   // the reward's coin
  engine::Node* startTransform2_ = nullptr;  // the bonus button's coin
  engine::Node* buttons_ = nullptr;
  engine::Button* btnOke_ = nullptr;
  engine::Button* btnAds_ = nullptr;
  engine::Text* txtAds_ = nullptr;
  engine::Button* btnPlus_ = nullptr;
  engine::Node* counter_ = nullptr;  // the purse that the coins fly to
  engine::Group* targetCanvasGroup_ = nullptr;
  engine::Text* targetCoinText_ = nullptr;
  engine::Node* endTransform_ = nullptr;
  engine::Node* coinFake_ = nullptr;
  engine::Node* catcher_ = nullptr;
  std::unique_ptr<presentation::LevelSliderView> slider_;
  std::vector<engine::Tween> counts_;
  engine::Tween levelStart_, newBestPop_, coinSequence_;
  bool portrait_ = true;
};

}  // namespace spider::shell
