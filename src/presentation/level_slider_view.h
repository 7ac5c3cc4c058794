#pragma once

#include <functional>
#include <string>

#include "base/signal.h"
#include "core/ports.h"
#include "engine/geometry.h"
#include "engine/tween.h"
#include "presentation/game_play_ui.h"
#include "profile/level_config.h"

namespace spider {
class ProfileModel;
}
namespace spider::engine {
class App;
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::presentation {

// What the level bar reads. Everything is borrowed; any of it may be missing (no profile:
// no avatar, title or badge; no art: a plain disc for the avatar).
struct LevelSliderContext {
  ProfileModel* profile = nullptr;
  const LevelUserConfigManager* levels = nullptr;
  const TitlesData* titles = nullptr;
  const AvataData* avatars = nullptr;
  ArtReader art;
  ISoundPlayer* sound = nullptr;
};

// The title the player sees for entry `index`: its translation when there is one, else the
// table's own text.
std::string TitleText(const TitlesData& titles, int index);

// The player's level, experience bar, title and avatar (the result, settings and profile
// popups). Levels come as triples (level, experience in it, experience it needs). After a won
// deal the bar fills over 2.75 s, through a level-up when one was reached.
class LevelSliderView {
 public:
  static constexpr float kFillSeconds = 2.75f;

  LevelSliderView(engine::App& app, engine::Node& parent, LevelSliderContext context);
  ~LevelSliderView();
  LevelSliderView(const LevelSliderView&) = delete;
  LevelSliderView& operator=(const LevelSliderView&) = delete;

  void SetSlider(Vector3Int level);
  void TweenSlider(Vector3Int last, Vector3Int current, int exp);
  // Ends the running fill at once, in its end state (a click on the result).
  void CompleteTween();
  bool IsAnimating() const;

  // The avatar, the title and the new-title badge from the profile.
  void UpdateSliderView();
  void UpdateNoti();
  void Refresh() { UpdateSliderView(); }
  void ChangeLvText();

  // Width and height of the whole bar (avatar to the left), at a position in its parent.
  void Place(engine::Vec2 size, engine::Vec2 position);
  engine::Node& GetNode() const { return *node_; }
  // The avatar is a button: the result popup opens the profile with it.
  engine::Button& AvatarButton() const { return *avatarButton_; }

  int CurrentLevel() const { return currentlv_; }
  float Fill() const;
  std::string LevelText() const;
  std::string ExpText() const;
  bool BadgeShown() const;

 private:
  void SetFill(float fill);
  void WriteExp(int exp, int max);
  void WriteMax();
  engine::Tween AnimText(int from, int to, int max, float time, std::function<void()> onComplete);
  void changeLvTextAnim(int level);
  int MaxLevel() const;

  engine::App& app_;
  LevelSliderContext ctx_;
  engine::Node* node_ = nullptr;
  engine::Node* avatarNode_ = nullptr;
  engine::Image* avata_ = nullptr;
  engine::Button* avatarButton_ = nullptr;
  engine::Node* badge_ = nullptr;
  engine::Text* lvText_ = nullptr;
  engine::Text* expText_ = nullptr;
  engine::Text* txtTitle_ = nullptr;
  engine::Node* track_ = nullptr;
  engine::Image* fillImage_ = nullptr;
  engine::Tween tween_, levelUpScale_, badgeScale_;
  engine::Vec2 size_{760, 150};
  int currentlv_ = 1;
  ScopedConnection languageChanged_;
};

}  // namespace spider::presentation
