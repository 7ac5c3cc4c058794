/*
 * Shows one month as a fixed grid of day cells, with a ring around the selected date. The
 * constructor makes the cells once; InitCalender binds each to a date and a day record, and
 * ReloadData works out the states again from those bindings. Taps and ChangeToggle meet in Select,
 * which stores the date, moves the ring and raises the signal. The ring finds its cell by date, so
 * the selection survives a rebinding. Cells keep plain pointers into the month's record, which
 * must stay valid until the next InitCalender.
 */
#include "shell/date_picker.h"

#include <algorithm>
#include <string>

#include "engine/app.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/pointer_handler.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/icon_button.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kDayOpen = kit::kAccent;
constexpr Color kDayDone = Color::Hex(0xC8E6C9);
constexpr Color kDayCheck = Color::Hex(0x2E7D32);
constexpr Color kDayLater = Color::Hex(0xECEFF1);
constexpr Color kDayLaterInk = Color::Hex(0x90A4AE);
constexpr Color kRingKeys = Color::Hex(0xFFB300);
// 24 * 60 * 60 seconds of 10,000,000 ticks each.
constexpr int64_t kTicksPerDay = int64_t{864000000000};

}  // namespace

// The year is compared along with the month, so the same month of another year is hidden too. A
// solved day that lies after today still comes out Disabled, because the date is tested first.
DayState DayStateOf(const LocalDateTime& day, const LocalDateTime& shownMonth, const LocalDateTime& today, bool solved) {
  if (day.year != shownMonth.year || day.month != shownMonth.month) return DayState::Hidden;
  if (TicksFromDateTime(DateOnly(day)) > TicksFromDateTime(DateOnly(today))) return DayState::Disabled;
  if (solved) return DayState::Done;
  return DayState::Open;
}

// Whole days since that first Monday, modulo 7: 0001-01-08 is 7 days on and lands in column 0
// again.
int WeekdayColumn(const LocalDateTime& date) {
  // 0001-01-01 was a Monday.
  return static_cast<int>(TicksFromDateTime(DateOnly(date)) / kTicksPerDay % 7);
}

// Counting in months lets the division carry the year: January 2024 with -1 is 24288 - 1 = 24287,
// which is year 2023 with remainder 11, so December. The day is dropped, so a 31st cannot overflow
// a shorter month.
LocalDateTime AddMonths(const LocalDateTime& date, int months) {
  const int index = date.year * 12 + (date.month - 1) + months;
  return LocalDateTime{index / 12, index % 12 + 1, 1};
}

void DailyStatus::InitData(const DataChallenge* day, const LocalDateTime& date, const LocalDateTime& reference,
                           const LocalDateTime& today) {
  data = day;
  dateTime = date;
  referenceDateTime = reference;
  // A newly bound cell starts from Hidden, so ReloadData does not compare the new day with the
  // state of the old one.
  state = DayState::Hidden;
  Label->SetText(std::to_string(date.day));
  ReloadData(today);
}

void DailyStatus::ReloadData(const LocalDateTime& today, engine::App* animate) {
  // Kept before it is overwritten: only the step from Open to Done stamps the mark, so a day
  // already done stays still on later reloads.
  const DayState before = state;
  state = DayStateOf(dateTime, referenceDateTime, today, data && data->IsUnlocked);
  node->SetActive(state != DayState::Hidden);
  // A solved day keeps the open day's tile in another colour, and its number gives way to the
  // check mark.
  Enable->GetNode().SetActive(state == DayState::Open || state == DayState::Done);
  Enable->color = state == DayState::Done ? kDayDone : kDayOpen;
  Disable->GetNode().SetActive(state == DayState::Disabled);
  Done->SetActive(state == DayState::Done);
  Label->GetNode().SetActive(state == DayState::Open || state == DayState::Disabled);
  Label->color = state == DayState::Disabled ? kDayLaterInk : Color::White();
  const bool isToday = state != DayState::Hidden && SameDay(dateTime, today);
  Today->GetNode().SetActive(isToday);
  Today->color = state == DayState::Done ? kDayCheck : Color::White();
  // Today's number makes room for its dot.
  Label->GetNode().SetAnchoredPosition({0, isToday ? Today->GetNode().SizeDelta().y * 0.7f : 0.0f});
  if (animate && before == DayState::Open && state == DayState::Done) {
    // Solved since the last look: the mark is stamped on once the popup is in.
    animate->Tweens().KillTarget(*Done);
    // Set at once, so the mark waits out the delay at 1.9 times its size before it shrinks into
    // place.
    Done->SetScale(1.9f);
    animate->Tweens().ScaleTo(*Done, 1.0f, 0.45f).SetDelay(0.25f).SetEase(engine::Ease::OutBack);
  }
}

DatePicker::DatePicker(engine::App& app, engine::Node& page, Look look) : app_(app), root_(page.AddChild("Month")), look_(look) {
  root_.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, look_.size);
  // Positions count from the grid's centre. A 700 by 660 grid with a band of 60 has cells of 100
  // by 100: column 0 is centred at x = -300, column 3 at 0, and row 0 at y = 330 - 60 - 50 = 220.
  const float cellW = look_.size.x / kCalendarColumns;
  const float cellH = (look_.size.y - look_.weekdayBand) / kCalendarRows;
  const float top = look_.size.y / 2;
  for (int c = 0; c < kCalendarColumns; ++c) {
    const float x = (static_cast<float>(c) - 3.0f) * cellW;
    weekdays_[static_cast<size_t>(c)] = &kit::AddText(root_, "Weekday", "", kit::kSmallSize, kit::kMutedInk,
                                                      {cellW, look_.weekdayBand}, {x, top - look_.weekdayBand / 2});
    weekdays_[static_cast<size_t>(c)]->wrap = false;
  }
  RefreshTexts();
  const Vec2 tile{cellW - 14, cellH - 12};
  // One texture serves every tile, since they share a size and take their colour from the image.
  const auto plate = kit::RoundedRect(app_.Textures(), static_cast<int>(tile.x), static_cast<int>(tile.y),
                                      static_cast<int>(std::min(tile.x, tile.y) * 0.24f));
  for (size_t i = 0; i < cells_.size(); ++i) {
    const int c = static_cast<int>(i) % kCalendarColumns;
    const int r = static_cast<int>(i) / kCalendarColumns;
    DailyStatus& cell = cells_[i];
    cell.node = &root_.AddChild("Day");
    cell.node->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {cellW, cellH},
                       {(static_cast<float>(c) - 3.0f) * cellW,
                        top - look_.weekdayBand - (static_cast<float>(r) + 0.5f) * cellH});
    // The whole cell takes the tap, its gaps included.
    cell.node->AddComponent<engine::Image>().color = Color::Clear();
    auto make = [&](const char* name, Color color) {
      engine::Node& n = cell.node->AddChild(name);
      n.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, tile);
      auto& image = n.AddComponent<engine::Image>();
      image.SetTexture(plate);
      image.color = color;
      // Lets a tap through to the cell, whose listener handles it.
      image.raycastTarget = false;
      return &image;
    };
    cell.Enable = make("Enable", kDayOpen);
    cell.Disable = make("Disable", kDayLater);
    const float mark = std::min(tile.x, tile.y) * 0.62f;
    cell.Done = &kit::AddPicture(*cell.node, "Done", look_.check, {mark, mark}, {0, 0}, kDayCheck);
    cell.Label = &kit::AddText(*cell.node, "Label", "", look_.fontSize, Color::White(), tile, {0, 0});
    cell.Label->wrap = false;
    const float dot = std::max(8.0f, tile.y * 0.1f);
    engine::Node& today = cell.node->AddChild("Today");
    today.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {dot, dot}, {0, -tile.y / 2 + dot * 1.1f});
    cell.Today = &today.AddComponent<engine::Image>();
    cell.Today->SetTexture(kit::RoundedRect(app_.Textures(), static_cast<int>(dot), static_cast<int>(dot), static_cast<int>(dot / 2)));
    cell.Today->raycastTarget = false;
    auto& press = cell.node->AddComponent<engine::PointerListener>();
    // The reference to the cell holds because cells_ is a fixed array inside a picker that cannot
    // be copied. The state is read at the tap, so rebinding or reloading needs no new listener.
    press.onClick = [this, &cell](const engine::PointerEvent&) {
      if (isTapBlocked && isTapBlocked()) return;
      if (cell.state == DayState::Open || cell.state == DayState::Done) Select(cell);
    };
  }
}

void DatePicker::RefreshTexts() {
  for (int c = 0; c < kCalendarColumns; ++c)
    weekdays_[static_cast<size_t>(c)]->SetText(kit::Tr("Daily_weekday_" + std::to_string(c)));
}

void DatePicker::InitCalender(const LocalDateTime& dateTime, const DataChallengeMonth* data, const LocalDateTime& today,
                              const std::function<void()>& onCompleted) {
  month_ = LocalDateTime{dateTime.year, dateTime.month, 1};
  today_ = DateOnly(today);
  // The number of cells before the 1st. August 2024 began on a Thursday, so lead is 3: cell 0 is
  // 29 July and cell 3 is 1 August. At most 6 + 31 = 37 cells are needed, which the 42 of the grid
  // cover.
  const int lead = WeekdayColumn(month_);
  for (size_t i = 0; i < cells_.size(); ++i) {
    const LocalDateTime date = AddDays(month_, static_cast<int32_t>(i) - lead);
    const DataChallenge* day = nullptr;
    // The record's day by its number: a record of another year (a stale file) shows no solved days.
    if (data && date.month == month_.month && date.year == month_.year &&
        date.day <= static_cast<int32_t>(data->ListDayChallengeData.size())) {
      const DataChallenge& d = data->ListDayChallengeData[static_cast<size_t>(date.day - 1)];
      if (SameDay(d.CurrentDateTime, date)) day = &d;
    }
    cells_[i].InitData(day, date, month_, today_);
  }
  // The selection itself is untouched: when the new month does not show the selected date, only
  // the ring goes.
  PlaceRing();
  if (onCompleted) onCompleted();
}

// Dates and records stay as InitCalender bound them; showing another month or another record needs
// that call instead.
void DatePicker::ReloadData(const LocalDateTime& today, bool animate) {
  today_ = DateOnly(today);
  for (DailyStatus& cell : cells_) cell.ReloadData(today_, animate ? &app_ : nullptr);
  PlaceRing();
}

const DailyStatus* DatePicker::CellOf(const LocalDateTime& date) const {
  // Hidden cells carry dates of the neighbouring months, so without the state test a date could
  // match a cell that is not seen.
  for (const DailyStatus& cell : cells_)
    if (cell.state != DayState::Hidden && SameDay(cell.dateTime, date)) return &cell;
  return nullptr;
}

// Unlike a tap, this also takes a Disabled day, since CellOf passes over hidden ones only. On
// false the selection stays and nothing is raised.
bool DatePicker::ChangeToggle(const LocalDateTime& dateTime) {
  const DailyStatus* cell = CellOf(dateTime);
  if (!cell) return false;
  Select(*cell);
  return true;
}

void DatePicker::Select(const DailyStatus& cell) {
  // Date and ring are set before the signal, so a listener that reads m_SelectedDate finds the new
  // day. Selecting the same day again raises it again.
  m_SelectedDate = cell.dateTime;
  PlaceRing();
  OnSelectDate.Raise(cell.dateTime);
}

void DatePicker::ShowSelection(bool keyboard) {
  keyboard_ = keyboard;
  PlaceRing();
}

void DatePicker::PlaceRing() {
  const DailyStatus* cell = CellOf(m_SelectedDate);
  if (!cell) {
    if (ring_) ring_->SetActive(false);
    return;
  }
  // Every state has the Enable tile's size, even while that tile is inactive; 12 more leaves 6 on
  // each side.
  const Vec2 size = cell->Enable->GetNode().SizeDelta() + Vec2{12, 12};
  const int thickness = keyboard_ ? 8 : 6;
  if (!ring_) {
    ring_ = &root_.AddChild("Selection");
    ring_->AddComponent<engine::Image>().raycastTarget = false;
  }
  // The ring and the cells share a parent and the same anchors, so the cell's position can be
  // copied as it is.
  ring_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, cell->node->AnchoredPosition());
  auto* image = ring_->GetComponent<engine::Image>();
  image->SetTexture(kit::RoundedOutline(app_.Textures(), static_cast<int>(size.x), static_cast<int>(size.y),
                                        static_cast<int>(std::min(size.x, size.y) * 0.26f), thickness));
  image->color = keyboard_ ? kRingKeys : kit::kInk;
  ring_->SetAsLastSibling();
  ring_->SetActive(true);
}

// Also false while the cell's page is inactive; `world` is then left as it was.
bool DatePicker::DayPoint(const LocalDateTime& date, engine::Vec2& world) const {
  const DailyStatus* cell = CellOf(date);
  if (!cell || !cell->node->ActiveInHierarchy()) return false;
  world = cell->node->WorldRect().Center();
  return true;
}

}  // namespace spider::shell
