#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "core/ports.h"
#include "deals/daily_challenge.h"
#include "engine/tween.h"
#include "shell/date_picker.h"
#include "shell/popup_args.h"
#include "shell/popup_base.h"
#include "shell/popup_registry.h"

namespace spider {
class DailyCalendar;
class DailyChallengeController;
}  // namespace spider
namespace spider::engine {
class Button;
class Image;
class Node;
class SnapPager;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// The daily challenge calendar (Popup_DailyChallenge, DailyChallengeArgs or no data): last
// month and this month on a snapping pager (drag, wheel, the arrows), each day open, solved
// or not yet playable; the chosen day's status and its Play (or Play Again) button; the
// trophies won so far, counted up when days were solved since the last look; the leaderboard
// when the game has one. It follows the local date: a day that turns while it is open moves
// "today" on. Keys: the arrows move the chosen day (across to the other month at its edges),
// Page Up and Down turn the page, Enter plays, Tab goes over the buttons, Escape closes.
class PopupDailyChallenge : public PopupBase {
 public:
  explicit PopupDailyChallenge(PopupServices services) : services_(std::move(services)) {}
  ~PopupDailyChallenge() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomHide() override;
  void OnCustomUpdate(double dt) override;
  void OnCustomLayout(bool portrait) override;
  void OnKey(const SDL_Event& e) override;
  std::string Title() const override { return title_; }

  // The pager turned to page p: its latest open day (else its last playable one) is chosen.
  void OnPageChange();
  void OnSelectDate(const LocalDateTime& date);
  void OnUnlockDailyChallenge(const LocalDateTime& date);

  // For tests: what the popup shows.
  int CurrentPage() const;
  const LocalDateTime& SelectedDate() const { return _dateTimeSelected; }
  const LocalDateTime& Today() const { return _dateTimeCurrent; }
  std::string MonthTitle() const;
  std::string StatusText() const;
  std::string SelectedDateText() const;
  std::string PlayText() const;
  std::string TrophyText() const;
  bool LeaderboardShown() const;
  bool IsPagerMoving() const;
  // Where a day's cell is on screen (false when the page in view does not show it), and the
  // middle of the pager.
  bool DayPoint(const LocalDateTime& date, engine::Vec2& world) const;
  engine::Vec2 PagerPoint() const;
  DayState StateOf(const LocalDateTime& date) const;

 private:
  void Build();
  void Rebuild();
  void InitData();
  void CheckDateSelect(bool animate);
  void Refresh(bool animate);
  void ShowTrophies(bool animate);
  void SetMonthTitle(int page);
  void UpdateArrows();
  void Play();
  void ShowLeaderboard();
  void MoveSelection(int days);
  void TurnPage(int step);
  void SetStop(int stop, bool shift);
  std::vector<engine::Button*> Buttons() const;
  bool OnTop() const;
  LocalDateTime NewestOpen(int page) const;
  LocalDateTime MonthOfPage(int page) const;
  bool IsSolved(const LocalDateTime& date) const;
  DailyChallengeController* Daily() const;
  DailyCalendar* Calendar() const;
  GameController* Controller() const { return services_.controller ? services_.controller() : nullptr; }

  PopupServices services_;
  DailyChallengeArgs args_;
  std::string title_;

  engine::Node* panel_ = nullptr;
  engine::Text* txtMonth = nullptr;
  engine::SnapPager* scrollSnap = nullptr;
  std::array<std::unique_ptr<DatePicker>, 2> ArrDatePicker;
  engine::Text* txtAllTimeSolved = nullptr;
  engine::Node* trophy_ = nullptr;
  engine::Text* shortMonthText = nullptr;
  engine::Text* statusText = nullptr;
  engine::Image* imgCrow = nullptr;
  engine::Button* btnPlay = nullptr;
  engine::Button* btnleaderboard = nullptr;
  engine::Button* btnBack = nullptr;
  engine::Button* imgBtnLeft = nullptr;
  engine::Button* imgBtnRight = nullptr;

  LocalDateTime _dateTimeSelected;
  LocalDateTime _dateTimeCurrent;
  std::vector<DataChallengeMonth*> listDataChallenge;
  bool _isInited = false;
  bool portrait_ = true;
  // The trophies the popup showed last (-1: never shown), counted up from there.
  int32_t shownTrophies_ = -1;
  float shownCount_ = 0;
  engine::Tween count_;
  // The date the keys are paging to, chosen instead of the page's own choice.
  bool keyTarget_ = false;
  LocalDateTime keyDate_;
  // 0: the grid has the keys; 1 and on: the buttons, in Buttons() order.
  int stop_ = 0;
  ScopedConnection wheel_, unlock_, page_, select_[2];
};

}  // namespace spider::shell
