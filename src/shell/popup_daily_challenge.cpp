/*
 * Shows two months of daily deals on a pager, with the state of the chosen day, a play button and
 * a count of trophies. Refresh ties it together: InitData reads today and the months,
 * CheckDateSelect settles the page and the day, then the title, arrows and trophies follow. A
 * choice of day ends in OnSelectDate, which sets _dateTimeSelected, the date that Play and the
 * arrow keys start from. A change of shape or language replaces all the nodes through Rebuild, so
 * pointers to them last only until the next Build.
 */
#include "shell/popup_daily_challenge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "core/game_controller.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/device.h"
#include "engine/image.h"
#include "engine/mask.h"
#include "engine/node.h"
#include "engine/snap_pager.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "profile/daily_challenge_controller.h"
#include "profile/profile_model.h"
#include "shell/icon_button.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kCrownUnsolved = Color::White().WithAlpha(0.3f);
constexpr Color kLeaderboard = Color::Hex(0x1565C0);

// Where everything goes, from the panel's centre, for each shape of the canvas.
struct CalendarLayout {
  Vec2 panel;
  float titleY;
  Vec2 month;       // the month title; the arrows either side
  float arrowGap;
  Vec2 pager, pagerAt;
  float weekdayBand, dayFont;
  Vec2 crownAt;
  float crown;
  Vec2 dateAt, statusAt;
  float textWidth;
  engine::Alignment textAlign;
  Vec2 playAt, playSize;
  Vec2 trophiesAt, trophiesAlone;  // with the leaderboard button beside, and without
  Vec2 leaderAt, leaderSize;
};

// Portrait puts the calendar above the day's details; landscape puts it on the left at x = -250
// with the details on the right at x = 360. The values go by position in the order of the fields
// above, so a new field needs its value at the same place in both lists.
CalendarLayout LayoutFor(bool portrait) {
  if (portrait)
    return {{960, 1580}, 710,   {0, 600},   380, {880, 770}, {0, 155},    64,  44,  {-290, -330}, 150,
            {-190, -295},       {-190, -362}, 560, engine::Alignment::MiddleLeft, {0, -505}, {620, 120},
            {-215, -660},       {0, -660},  {250, -660}, {340, 100}};
  return {{1240, 820}, 340,  {-250, 245}, 290, {700, 540}, {-250, -75},  52,  36,  {360, 190}, 140,
          {360, 75},   {360, 15},  440, engine::Alignment::MiddleCenter, {360, -110}, {440, 110},
          {360, -235}, {360, -280}, {360, -330}, {360, 90}};
}

LocalDateTime LastDayOf(const LocalDateTime& month) {
  return LocalDateTime{month.year, month.month, DaysInMonth(month.year, month.month)};
}

}  // namespace

// The climbing count writes to this popup's text, so it is stopped before the members go.
PopupDailyChallenge::~PopupDailyChallenge() { count_.Kill(); }

DailyChallengeController* PopupDailyChallenge::Daily() const { return services_.daily ? services_.daily() : nullptr; }

DailyCalendar* PopupDailyChallenge::Calendar() const {
  ProfileModel* profile = services_.player.Profile();
  return profile ? profile->Calendar() : nullptr;
}

void PopupDailyChallenge::OnCustomAwake() {
  kit::AddDim(Root());
  Build();
  // Connected once and kept over rebuilds: the handler reads scrollSnap when the event arrives and
  // so finds the pager of the latest Build.
  wheel_ = App().onEvent.Connect([this](const SDL_Event& e) {
    if (e.type != SDL_MOUSEWHEEL || !OnTop() || !scrollSnap) return;
    // Down or right is the later month; a flipped wheel says so.
    const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    const float y = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
    const float x = e.wheel.preciseX != 0.0f ? e.wheel.preciseX : static_cast<float>(e.wheel.x);
    // The stronger axis wins. SDL counts a turn towards the user as negative y, so y = -1 with x =
    // 0 becomes +1, the later month.
    scrollSnap->Wheel(sign * (std::abs(x) > std::abs(y) ? x : -y));
  });
}

// Makes all the nodes, pickers and connections under a new panel. The texts that depend on the
// chosen day stay empty until Refresh or Rebuild fills them.
void PopupDailyChallenge::Build() {
  const CalendarLayout l = LayoutFor(portrait_);
  auto art = [this](const std::string& name) { return services_.art ? services_.art(name) : engine::Sprite{}; };
  engine::Node& panel = Root().AddChild("Panel");
  panel_ = &panel;
  panel.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, l.panel);
  auto& plate = panel.AddComponent<engine::Image>();
  plate.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(l.panel.x), static_cast<int>(l.panel.y), 40));
  plate.color = kit::kPanel;

  title_ = kit::Tr("Daily_title");
  kit::AddText(panel, "Title", title_, kit::kTitleSize, kit::kInk, {l.panel.x - 240, 96}, {0, l.titleY}).wrap = false;
  btnBack = &kit::AddCloseButton(App().Textures(), panel);
  btnBack->onClick.Connect(CloseThen(nullptr));

  txtMonth = &kit::AddText(panel, "Month", "", kit::kBodySize + 8, kit::kInk, {2 * l.arrowGap - 120, 96}, l.month);
  txtMonth->wrap = false;
  imgBtnLeft = &kit::AddButton(App().Textures(), panel, "PreviousMonth", "\u2039", {96, 96},
                               l.month - Vec2{l.arrowGap, 0}, kit::kAccent, 64);
  imgBtnRight = &kit::AddButton(App().Textures(), panel, "NextMonth", "\u203A", {96, 96},
                                l.month + Vec2{l.arrowGap, 0}, kit::kAccent, 64);
  imgBtnLeft->onClick.Connect([this] { TurnPage(-1); });
  imgBtnRight->onClick.Connect([this] { TurnPage(1); });

  engine::Node& view = panel.AddChild("Pager");
  view.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, l.pager, l.pagerAt);
  view.AddComponent<engine::Image>().color = Color::Clear();  // the drag starts anywhere on it
  view.AddComponent<engine::Mask>();
  scrollSnap = &view.AddComponent<engine::SnapPager>(App().Tweens());
  DatePicker::Look look{l.pager, l.weekdayBand, l.dayFont, art("icons/icon_check")};
  for (size_t i = 0; i < ArrDatePicker.size(); ++i) {
    ArrDatePicker[i] = std::make_unique<DatePicker>(App(), scrollSnap->AddPage(), look);
    // During a drag the press belongs to the page turn and must not choose the day under it.
    ArrDatePicker[i]->isTapBlocked = [this] { return scrollSnap->IsDragging(); };
    select_[i] = ArrDatePicker[i]->OnSelectDate.Connect([this](LocalDateTime date) { OnSelectDate(date); });
  }
  // The start page is set before the handler is connected, so Build does not run OnPageChange on
  // calendars that hold no month yet.
  scrollSnap->GoToPage(1, false);
  page_ = scrollSnap->onPageChange.Connect([this](int) { OnPageChange(); });

  imgCrow = kit::AddPicture(panel, "Crown", art("ui/trophy"), {l.crown, l.crown}, l.crownAt).GetComponent<engine::Image>();
  shortMonthText = &kit::AddText(panel, "Date", "", kit::kBodySize + 12, kit::kInk, {l.textWidth, 70}, l.dateAt);
  statusText = &kit::AddText(panel, "Status", "", kit::kBodySize, kit::kMutedInk, {l.textWidth, 56}, l.statusAt);
  for (engine::Text* t : {shortMonthText, statusText}) {
    t->wrap = false;
    t->alignment = l.textAlign;
    // For left-aligned text the layout gives the left edge, while the node is placed by its
    // centre: x = -190 with a width of 560 becomes -190 + 280 = 90.
    if (l.textAlign == engine::Alignment::MiddleLeft)
      t->GetNode().SetAnchoredPosition(t->GetNode().AnchoredPosition() + Vec2{l.textWidth / 2, 0});
  }

  btnPlay = &kit::AddIconButton(App().Textures(), panel, "Play", "", art("icons/icon_play"), l.playSize, l.playAt,
                                kit::kAccent);
  btnPlay->onClick.Connect([this] { Play(); });
  btnleaderboard = &kit::AddIconButton(App().Textures(), panel, "Leaderboard", kit::Tr("Btn_leaderboard"),
                                       art("icons/icon_leaderboard"), l.leaderSize, l.leaderAt, kLeaderboard);
  btnleaderboard->onClick.Connect([this] { ShowLeaderboard(); });
  // Without the service the button is hidden and the trophies below take the place meant for them
  // alone.
  btnleaderboard->GetNode().SetActive(static_cast<bool>(services_.showLeaderboard));

  engine::Node& trophies = panel.AddChild("Trophies");
  trophies.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {l.panel.x / 2, 80},
                   services_.showLeaderboard ? l.trophiesAt : l.trophiesAlone);
  trophy_ = &kit::AddPicture(trophies, "Trophy", art("ui/trophy"), {72, 72}, {0, 0});
  txtAllTimeSolved = &kit::AddText(trophies, "Count", "", kit::kBodySize, kit::kInk, {l.panel.x / 2 - 90, 70}, {0, 0});
  txtAllTimeSolved->wrap = false;
  txtAllTimeSolved->alignment = engine::Alignment::MiddleLeft;
}

bool PopupDailyChallenge::OnTop() const {
  // Most input handlers ask this first, so a calendar that is fading out or lies under another
  // popup does not act on them.
  return Shown() && Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this);
}

void PopupDailyChallenge::OnCustomShow(const PopupArgs& data) {
  // Cleared first, so an onPlay from an earlier opening cannot run for this one.
  args_ = {};
  if (const auto* a = std::any_cast<DailyChallengeArgs>(&data)) args_ = *a;
  if (kit::Tr("Daily_title") != title_) Rebuild();
  // Dropped even when there is no controller now, so no connection from an earlier show remains.
  unlock_ = {};
  if (GameController* c = Controller())
    unlock_ = c->OnUnlockDailyChallenge.Connect([this](LocalDateTime date) { OnUnlockDailyChallenge(date); });
  // The date is brought up to now before Refresh reads today from the calendar.
  if (DailyChallengeController* daily = Daily()) daily->RequestFollowLocalDate();
  // Stop 0 is the grid of days. The base gets no buttons to focus, and the mark on the chosen day
  // stays off until a key asks for it.
  stop_ = 0;
  SetFocusOrder({});
  for (auto& picker : ArrDatePicker) picker->ShowSelection(false);
  FadeIn(0.2f);
  Refresh(false);
}

void PopupDailyChallenge::OnCustomHide() {
  // Nothing goes on out of sight: unlock reports are no longer heard, and the count and the page
  // snap go straight to their ends.
  unlock_ = {};
  count_.Complete();
  scrollSnap->CompleteSnap();
}

void PopupDailyChallenge::OnCustomUpdate(double) {
  // A day that turns while the calendar is open: "today" moves on (at least one frame a
  // second runs while a popup is up).
  DailyChallengeController* daily = Daily();
  if (daily && daily->RequestFollowLocalDate()) {
    Log("daily: the local date moved on");
    Refresh(true);
  }
}

void PopupDailyChallenge::OnCustomLayout(bool portrait) {
  // Without a panel only the shape is kept, for Build to read. With one, only a real change of
  // shape is worth a rebuild.
  if (portrait == portrait_ && panel_) return;
  portrait_ = portrait;
  if (panel_) Rebuild();
}

// Made again at the new shape or in the new language; the page and the chosen day stay.
void PopupDailyChallenge::Rebuild() {
  // Read now, because Build replaces the pager and starts the new one on page 1.
  const int page = scrollSnap ? scrollSnap->CurrentPage() : 1;
  // The count writes to nodes that are about to go, so it is finished while they still exist. The
  // page and day connections are let go before the pager and pickers they listen to.
  count_.Complete();
  page_ = {};
  for (auto& s : select_) s = {};
  App().Tweens().KillTarget(*panel_);
  panel_->SetParent(nullptr);
  panel_ = nullptr;
  Build();
  // A calendar that was never filled has no page or day to restore; the Refresh of its first show
  // does the filling.
  if (!_isInited) return;
  _isInited = false;  // the new calendars are laid out afresh
  // With _isInited false, InitData sets the chosen day to today, so the choice is put aside here.
  const LocalDateTime selected = _dateTimeSelected;
  InitData();
  scrollSnap->GoToPage(page, false);
  // Going to page 0 above raises OnPageChange, which chooses a day of its own. This comes after it
  // to put the player's choice back.
  ArrDatePicker[static_cast<size_t>(CurrentPage())]->ChangeToggle(selected);
  SetMonthTitle(CurrentPage());
  UpdateArrows();
  ShowTrophies(false);
  stop_ = 0;
  SetFocusOrder({});
}

LocalDateTime PopupDailyChallenge::MonthOfPage(int page) const {
  // Page 1 is the month of today and page 0 the one before: with today in January, page 0 is
  // December of the previous year.
  return AddMonths(_dateTimeCurrent, page - 1);
}

void PopupDailyChallenge::InitData() {
  DailyCalendar* calendar = Calendar();
  DailyChallengeController* daily = Daily();
  listDataChallenge = daily ? daily->ListDataChallengeMonth() : std::vector<DataChallengeMonth*>{};
  LocalDateTime today;
  if (calendar) {
    today = calendar->Today();
  } else {
    // No calendar (a game without a profile): the machine's date, with no day to play.
    const engine::LocalDateTime now = engine::Device::Now();
    today = LocalDateTime{now.year, now.month, now.day};
  }
  // The months on the pages follow today: a new month (the date moved on) lays them out again.
  const bool monthMoved = _isInited && (today.year != _dateTimeCurrent.year || today.month != _dateTimeCurrent.month);
  // The first run and a new month lay out each page again; on other calls the pickers only reload
  // their days against today.
  if (!_isInited || monthMoved) {
    _isInited = true;
    _dateTimeCurrent = today;
    // Only the first layout starts at today. After a change of month the earlier choice is kept,
    // and CheckDateSelect decides whether it still stands.
    if (!monthMoved) _dateTimeSelected = today;
    for (size_t i = 0; i < ArrDatePicker.size(); ++i) {
      // The list is matched to the pages by index; a page beyond its end gets no data.
      const DataChallengeMonth* month = i < listDataChallenge.size() ? listDataChallenge[i] : nullptr;
      const int page = static_cast<int>(i);
      ArrDatePicker[i]->InitCalender(MonthOfPage(page), month, today, [this, page] {
        if (page > 0) SetMonthTitle(page);
      });
      ArrDatePicker[i]->m_SelectedDate = _dateTimeSelected;
    }
  } else {
    _dateTimeCurrent = today;
    for (auto& picker : ArrDatePicker) picker->ReloadData(today, true);
  }
}

LocalDateTime PopupDailyChallenge::NewestOpen(int page) const {
  if (page < 0 || static_cast<size_t>(page) >= listDataChallenge.size()) return LocalDateTime{};
  // Stays empty when there is no controller or no day is found. The callback writes to this local
  // by reference, so it has to run before the request returns.
  LocalDateTime found;
  if (DailyChallengeController* daily = Daily())
    daily->RequestGetNewestDayNotUnlocked(listDataChallenge[static_cast<size_t>(page)]->IndexMonth,
                                          [&found](LocalDateTime date) { found = date; });
  return found;
}

void PopupDailyChallenge::CheckDateSelect(bool animate) {
  // The current month is preferred. The month before is opened only when the current one has no
  // unsolved day left and the earlier one still has.
  int page = 1;
  if (IsEmptyDate(NewestOpen(1)) && !IsEmptyDate(NewestOpen(0))) {
    page = 0;
    Log("Go to screen 0:");
  }
  if (scrollSnap->CurrentPage() != page) {
    scrollSnap->GoToPage(page, animate);  // raises OnPageChange
    return;
  }
  // The same page: the chosen day stays while it can still be played and is not yet solved.
  const LocalDateTime month = MonthOfPage(page);
  const DayState state = StateOf(_dateTimeSelected);
  // A day just solved fails this test, so OnPageChange moves the choice to the newest day still
  // open, or to today when the current month has none.
  const bool keeps = _dateTimeSelected.year == month.year && _dateTimeSelected.month == month.month &&
                     state == DayState::Open;
  if (keeps)
    ArrDatePicker[static_cast<size_t>(page)]->ChangeToggle(_dateTimeSelected);
  else
    OnPageChange();
}

void PopupDailyChallenge::Refresh(bool animate) {
  // First, because the steps after it read the months and the date of today that it sets.
  InitData();
  CheckDateSelect(animate);
  SetMonthTitle(CurrentPage());
  UpdateArrows();
  ShowTrophies(true);
}

void PopupDailyChallenge::ShowTrophies(bool animate) {
  ProfileModel* profile = services_.player.Profile();
  const int32_t total = profile ? profile->TotalTrophy() : 0;
  auto write = [this](float value) {
    shownCount_ = value;
    // The count passes through fractions while it climbs and is shown rounded: 4.6 reads as 5.
    txtAllTimeSolved->SetText(kit::Tr("Daily_total_solved") + ": " + std::to_string(static_cast<int32_t>(std::lround(value))));
    // The trophy sits just before the text, the two centred on their line.
    const float width = txtAllTimeSolved->PreferredSize(App().Fonts()).x;
    const float side = 72, gap = 14;
    // For a text 200 wide, left is -(72 + 14 + 200) / 2 = -143, so the trophy's centre is at -107
    // and the text starts at -57.
    const float left = -(side + gap + width) / 2;
    trophy_->SetAnchoredPosition({left + side / 2, 0});
    txtAllTimeSolved->GetNode().SetRect({0.5f, 0.5f}, {0.0f, 0.5f}, {width + 40, 70}, {left + side + gap, 0});
  };
  // A climb still running is finished first, or its later steps would write over the number set
  // below.
  count_.Complete();
  if (animate && shownTrophies_ >= 0 && total > shownTrophies_) {
    // Days solved since the last look: the count climbs to the new total and the trophy
    // answers each step with a bounce.
    const float from = static_cast<float>(shownTrophies_);
    write(from);
    // Three new trophies take 0.35 + 0.45 = 0.8 seconds; from six on the limit of 1.2 applies.
    const float seconds = std::min(0.35f + 0.15f * static_cast<float>(total - shownTrophies_), 1.2f);
    count_ = App().Tweens().Sequence();
    count_.AppendInterval(0.4f);
    count_.Append(App().Tweens().Number(from, static_cast<float>(total), seconds, write, Root().weak_from_this()));
    trophy_->SetScale(1.0f);
    count_.Join(App().Tweens().PunchScale(*trophy_, {0.35f, 0.35f}, seconds + 0.2f, 6, 0.6f));
    // Writes the exact total at the end, whatever value the last step left.
    count_.OnComplete([write, total] { write(static_cast<float>(total)); });
  } else {
    trophy_->SetScale(1.0f);
    write(static_cast<float>(total));
  }
  // Kept after a plain write too, so the next climb starts from the number on screen.
  shownTrophies_ = total;
}

int PopupDailyChallenge::CurrentPage() const { return scrollSnap ? scrollSnap->CurrentPage() : 1; }

void PopupDailyChallenge::OnPageChange() {
  const int p = CurrentPage();
  LocalDateTime date = NewestOpen(p);
  // A day reached by the keys goes before the newest open day, and the flag is cleared so that it
  // counts for this one page change.
  if (keyTarget_) {
    date = keyDate_;  // the keys walked over the month's edge
    keyTarget_ = false;
  } else if (IsEmptyDate(date)) {
    // With no day left open, the earlier month falls back to its last day and the current month to
    // today.
    date = p == 0 ? LastDayOf(MonthOfPage(0)) : _dateTimeCurrent;
  }
  // When the picker answers false, the choice is made directly, so the texts and the play button
  // still follow the page.
  if (!ArrDatePicker[static_cast<size_t>(p)]->ChangeToggle(date)) OnSelectDate(date);
  SetMonthTitle(p);
  UpdateArrows();
}

void PopupDailyChallenge::SetMonthTitle(int page) {
  const LocalDateTime month = MonthOfPage(page);
  char text[32];
  std::snprintf(text, sizeof text, "%d - %02d", month.year, month.month);
  txtMonth->SetText(text);
}

void PopupDailyChallenge::UpdateArrows() {
  const int p = CurrentPage();
  // The arrow that leads nowhere is dimmed and takes no press.
  imgBtnLeft->SetInteractable(p > 0);
  imgBtnRight->SetInteractable(p < scrollSnap->PageCount() - 1);
}

bool PopupDailyChallenge::IsSolved(const LocalDateTime& date) const {
  // Days are stored in order, so day 1 is at index 0. IndexMonth holds no year; SameDay rejects
  // the same day of another year. IsUnlocked is what counts as solved, and a date outside the
  // listed months is not solved.
  for (const DataChallengeMonth* month : listDataChallenge) {
    if (month->IndexMonth != date.month || date.day < 1 ||
        date.day > static_cast<int32_t>(month->ListDayChallengeData.size()))
      continue;
    const DataChallenge& day = month->ListDayChallengeData[static_cast<size_t>(date.day - 1)];
    if (SameDay(day.CurrentDateTime, date)) return day.IsUnlocked;
  }
  return false;
}

DayState PopupDailyChallenge::StateOf(const LocalDateTime& date) const {
  // A date that has no cell in either picker comes out as Hidden, so callers can ask about dates
  // beyond the calendar.
  for (const auto& picker : ArrDatePicker)
    if (const DailyStatus* cell = picker->CellOf(date)) return cell->state;
  return DayState::Hidden;
}

void PopupDailyChallenge::OnSelectDate(const LocalDateTime& date) {
  _dateTimeSelected = DateOnly(date);
  shortMonthText->SetText(kit::Tr("Daily_month_short_" + std::to_string(date.month)) + " " + std::to_string(date.day));
  const bool solved = IsSolved(_dateTimeSelected);
  // Solved days stay playable, as a redeal. For any other state the status says not yet and the
  // button is off.
  const bool playable = StateOf(_dateTimeSelected) == DayState::Open || StateOf(_dateTimeSelected) == DayState::Done;
  statusText->SetText(kit::Tr(!playable ? "Daily_not_yet" : solved ? "Daily_Solved" : "Daily_Unsolved"));
  if (engine::Node* label = btnPlay->GetNode().FindChild("Label"))
    label->GetComponent<engine::Text>()->SetText(kit::Tr(solved ? "Daily_Redeal" : "Daily_Play"));
  btnPlay->SetInteractable(playable);
  imgCrow->color = solved ? Color::White() : kCrownUnsolved;
  // The crown stands out only for a solved day.
  imgCrow->GetNode().SetScale(solved ? 1.0f : 0.86f);
}

// Heard only between OnCustomShow, which connects it, and OnCustomHide. The refresh is animated,
// so a new trophy makes the count climb.
void PopupDailyChallenge::OnUnlockDailyChallenge(const LocalDateTime&) { Refresh(true); }

void PopupDailyChallenge::Play() {
  if (!OnTop()) return;
  DailyChallengeController* daily = Daily();
  const DayState state = StateOf(_dateTimeSelected);
  // The button may be off, but Enter on the grid comes here as well, so the state of the day is
  // tested again.
  if (!daily || (state != DayState::Open && state != DayState::Done)) return;
  const bool solved = IsSolved(_dateTimeSelected);
  if (GameController* c = Controller()) c->RequestTrackingLoseGame();
  if (services_.events) services_.events->LogEvent("ui_action_daily", {{"action_daily", solved ? "redeal" : "play"}});
  // The action and the date are copied out before the load, because the load closes this calendar
  // and they must not depend on its members after that.
  const auto onPlay = args_.onPlay;
  const LocalDateTime date = _dateTimeSelected;
  // It closes the top popup, this calendar, with its sound.
  daily->RequestLoadGamePlayDailyChallenge(date, solved);
  // A calendar that is already fading out counts as closed here, since OnTop also tests IsHiding.
  if (OnTop()) {
    // Still here: the day's deal could not be read, and the game in play goes on.
    statusText->SetText(kit::Tr("Daily_no_deal"));
    return;
  }
  // The menu it was opened over goes too, quietly.
  if (PopupBase* under = Manager().GetPopupOnTopStack(); under && under->popupType == PopupType::Popup_Menu)
    Manager().HidePopup(false);
  // Runs last, once the calendar and a menu under it have been told to close.
  if (onPlay) onPlay();
}

void PopupDailyChallenge::ShowLeaderboard() {
  if (!OnTop() || !services_.showLeaderboard) return;
  if (services_.events) services_.events->LogEvent("ui_action_option", {{"action_option", "leaderboard"}});
  services_.player.PlaySound(TypeSound::tap);
  services_.showLeaderboard();
}

void PopupDailyChallenge::TurnPage(int step) {
  // A turn asked for in the middle of a drag is dropped, so the two do not pull the pager at once.
  if (!OnTop() || scrollSnap->IsDragging()) return;
  services_.player.PlaySound(TypeSound::tap);
  scrollSnap->GoToPage(scrollSnap->CurrentPage() + step, true);
}

void PopupDailyChallenge::MoveSelection(int days) {
  const LocalDateTime target = AddDays(_dateTimeSelected, days);
  const DayState state = StateOf(target);
  // Hidden (beyond the two months) and later days are no stops.
  if (state != DayState::Open && state != DayState::Done) return;
  const LocalDateTime page0 = MonthOfPage(0);
  // The state test above has ruled out dates beyond the calendar, so a day outside the month of
  // page 0 belongs to page 1.
  const int page = target.year == page0.year && target.month == page0.month ? 0 : 1;
  if (page != CurrentPage()) {
    // Set before the page turns, because the turn raises OnPageChange, which would otherwise
    // choose the newest open day. Left from the 1st of this month thus reaches the last day of the
    // month before.
    keyTarget_ = true;
    keyDate_ = target;
    scrollSnap->GoToPage(page, true);
    return;
  }
  ArrDatePicker[static_cast<size_t>(page)]->ChangeToggle(target);
}

std::vector<engine::Button*> PopupDailyChallenge::Buttons() const {
  std::vector<engine::Button*> buttons;
  // This is the Tab order after the grid; a hidden leaderboard button takes no stop.
  for (engine::Button* b : {btnPlay, btnleaderboard, btnBack})
    if (b->GetNode().ActiveSelf()) buttons.push_back(b);
  return buttons;
}

void PopupDailyChallenge::SetStop(int stop, bool shift) {
  const auto buttons = Buttons();
  // The grid is one stop and each button another. With three buttons there are 4 stops, and
  // Shift+Tab from the grid gives (-1 % 4 + 4) % 4 = 3, the close button.
  const int stops = static_cast<int>(buttons.size()) + 1;
  stop_ = (stop % stops + stops) % stops;
  for (auto& picker : ArrDatePicker) picker->ShowSelection(stop_ == 0);
  if (stop_ == 0) {
    SetFocusOrder({});
    return;
  }
  // The base counts its buttons from 0, one less than the stop. This call also hides the ring, so
  // the key sent below shows it without moving the focus.
  SetFocusOrder(buttons, stop_ - 1);
  // The first Tab of the base shows the ring where it is.
  SDL_Event show{};
  show.type = SDL_KEYDOWN;
  show.key.keysym.sym = SDLK_TAB;
  show.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
  // Called on the base by name: this class's own OnKey would take the Tab as another step and come
  // back here.
  PopupBase::OnKey(show);
}

void PopupDailyChallenge::OnKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat || !OnTop()) return;
  const SDL_Keycode key = e.key.keysym.sym;
  const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
  if (key == SDLK_TAB) {
    SetStop(stop_ + (shift ? -1 : 1), shift);
    return;
  }
  if (key == SDLK_PAGEUP || key == SDLK_PAGEDOWN) {
    TurnPage(key == SDLK_PAGEUP ? -1 : 1);
    return;
  }
  const bool arrow = key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN;
  if (stop_ != 0) {
    if (!arrow) {
      PopupBase::OnKey(e);  // Enter presses the focused button
      return;
    }
    // The same key press then goes on to the switch, so an arrow pressed on a button returns to
    // the grid and moves the day at once.
    SetStop(0, false);  // the arrows are the grid's
  }
  switch (key) {
    case SDLK_LEFT: MoveSelection(-1); break;
    case SDLK_RIGHT: MoveSelection(1); break;
    // One row up or down is a full row of columns in days, so the weekday stays the same.
    case SDLK_UP: MoveSelection(-kCalendarColumns); break;
    case SDLK_DOWN: MoveSelection(kCalendarColumns); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    // On the grid Enter and Space play the chosen day, since the base has no focused button then.
    case SDLK_SPACE: Play(); break;
    default: break;
  }
  // The mark is turned on in each picker because the move may have turned the page, and it appears
  // even when the move was refused.
  if (arrow)
    for (auto& picker : ArrDatePicker) picker->ShowSelection(true);
}

// ---- for tests ----

std::string PopupDailyChallenge::MonthTitle() const { return txtMonth->GetText(); }
std::string PopupDailyChallenge::StatusText() const { return statusText->GetText(); }
std::string PopupDailyChallenge::SelectedDateText() const { return shortMonthText->GetText(); }
std::string PopupDailyChallenge::TrophyText() const { return txtAllTimeSolved->GetText(); }
// Also false while the popup itself is hidden, because the nodes above the button count too.
bool PopupDailyChallenge::LeaderboardShown() const { return btnleaderboard->GetNode().ActiveInHierarchy(); }
bool PopupDailyChallenge::IsPagerMoving() const { return scrollSnap->IsMoving(); }

std::string PopupDailyChallenge::PlayText() const {
  const engine::Node* label = btnPlay->GetNode().FindChild("Label");
  return label ? label->GetComponent<engine::Text>()->GetText() : std::string{};
}

bool PopupDailyChallenge::DayPoint(const LocalDateTime& date, engine::Vec2& world) const {
  // Only the picker on the current page is asked.
  return ArrDatePicker[static_cast<size_t>(CurrentPage())]->DayPoint(date, world);
}

engine::Vec2 PopupDailyChallenge::PagerPoint() const { return scrollSnap->GetNode().WorldRect().Center(); }

}  // namespace spider::shell
