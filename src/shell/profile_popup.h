#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "shell/player_services.h"
#include "shell/popup_base.h"

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine
namespace spider::presentation {
class LevelSliderView;
}

namespace spider::shell {

// How many title rows the list shows: up to six past the highest title already passed.
int GetNumberItemCanSee(const TitlesData& titles, int level);
int GetCreateItemsNumber(const TitlesData& titles, int level);

// The player's profile (opened from the result and the settings): the level bar, and two
// pages, the titles (unlocked by level; the player picks the one shown) and the avatars
// (every one may be picked). The lists scroll with the wheel and follow the keyboard focus.
class ProfilePopup : public PopupBase {
 public:
  explicit ProfilePopup(PlayerServices services);
  ~ProfilePopup() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomHide() override;
  void OnCustomLayout(bool portrait) override;
  void OnKey(const SDL_Event& e) override;
  std::string Title() const override;

  void ShowTitleClick();
  void ShowAvata();
  bool TitlePageShown() const;
  void SelectTitle(int index);
  void SelectAvatar(int index);

  presentation::LevelSliderView& Slider() const { return *slider_; }
  int TitleRowsShown() const;
  bool TitleRowLocked(int index) const;
  std::string TitleRowText(int index) const;
  // The world centre of a title row or an avatar, for tests; false when it is not on show.
  bool TitleRowPoint(int index, engine::Vec2& world) const;
  bool AvatarPoint(int index, engine::Vec2& world) const;

 private:
  struct TitleRow {
    engine::Node* node = nullptr;
    engine::Button* button = nullptr;
    engine::Image* plate = nullptr;
    engine::Text* title = nullptr;
    engine::Text* level = nullptr;
    engine::Node* check = nullptr;
    engine::Node* lock = nullptr;
    bool locked = false;
  };
  struct AvatarItem {
    engine::Node* node = nullptr;
    engine::Button* button = nullptr;
    engine::Node* ring = nullptr;
  };
  void InitTitle();
  void InitAvata();
  void ReloadTitle();
  void ReloadAvata();
  void UpdateFocus();
  void PlacePages();
  void SetScroll(float offset);
  void ScrollToFocus();
  float ContentHeight() const;
  void StyleTab(engine::Button& tab, bool active);
  int Level() const;

  PlayerServices services_;
  engine::Node* panel_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Button* close_ = nullptr;
  engine::Button* btnTitle_ = nullptr;
  engine::Button* btnAvata_ = nullptr;
  engine::Node* viewport_ = nullptr;
  engine::Node* titleView_ = nullptr;
  engine::Node* avataView_ = nullptr;
  std::unique_ptr<presentation::LevelSliderView> slider_;
  std::vector<TitleRow> rows_;
  std::vector<AvatarItem> avatars_;
  bool titlePage_ = true;
  bool changed_ = false;
  float scroll_ = 0;
  engine::Vec2 viewSize_{800, 1000};
  ScopedConnection wheel_, languageChanged_;
};

}  // namespace spider::shell
