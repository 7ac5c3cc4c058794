#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/signal.h"
#include "core/ports.h"
#include "deals/daily_challenge.h"
#include "engine/geometry.h"
#include "engine/texture.h"

namespace spider::engine {
class App;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// What a day of the month calendar shows, tested in this order: a day of another month
// (filling the grid) is hidden, a day after today is not yet playable, a solved one is done,
// any other is open.
enum class DayState : uint8_t { Hidden, Disabled, Done, Open };
DayState DayStateOf(const LocalDateTime& day, const LocalDateTime& shownMonth, const LocalDateTime& today, bool solved);

// The grid's column of a date, Monday first (0) to Sunday (6).
int WeekdayColumn(const LocalDateTime& date);
// The month after (months > 0) or before the month of `date`, on its first day.
LocalDateTime AddMonths(const LocalDateTime& date, int months);

inline constexpr int kCalendarColumns = 7;
inline constexpr int kCalendarRows = 6;

// One day cell of the grid: its pictures and number, and the day it stands for.
struct DailyStatus {
  engine::Node* node = nullptr;
  engine::Image* Enable = nullptr;   // the open day's tile
  engine::Image* Disable = nullptr;  // the "not yet" tile
  engine::Node* Done = nullptr;      // the check mark of a solved day
  engine::Text* Label = nullptr;     // the day's number
  engine::Image* Today = nullptr;    // the dot under today's number
  const DataChallenge* data = nullptr;
  LocalDateTime dateTime;
  LocalDateTime referenceDateTime;
  DayState state = DayState::Hidden;

  // Binds the cell to its day and shows its state.
  void InitData(const DataChallenge* day, const LocalDateTime& date, const LocalDateTime& reference,
                const LocalDateTime& today);
  // Shows the state the day is in now; a day solved since the last look stamps its check
  // mark in (with `animate`).
  void ReloadData(const LocalDateTime& today, engine::App* animate = nullptr);
};

// A month as a grid of day cells (weekday names on top, six weeks of seven days), one per
// page of the calendar's pager. A tap on an open or solved day selects it; so does
// ChangeToggle. Either raises OnSelectDate.
class DatePicker {
 public:
  struct Look {
    engine::Vec2 size;  // the whole grid, weekday row included
    float weekdayBand = 60;
    float fontSize = 44;
    engine::Sprite check;
  };
  DatePicker(engine::App& app, engine::Node& page, Look look);
  DatePicker(const DatePicker&) = delete;
  DatePicker& operator=(const DatePicker&) = delete;

  // Lays out the month of `dateTime` with the days of `data` (that month's record; null: no
  // day is solved) and calls onCompleted.
  void InitCalender(const LocalDateTime& dateTime, const DataChallengeMonth* data, const LocalDateTime& today,
                    const std::function<void()>& onCompleted = {});
  // Every cell looks at its day again (a day solved or a new today); `animate` stamps the
  // newly solved ones.
  void ReloadData(const LocalDateTime& today, bool animate);
  // Selects the day when the month shows it and it is not hidden; false otherwise.
  bool ChangeToggle(const LocalDateTime& dateTime);

  LocalDateTime m_SelectedDate;
  const LocalDateTime& Month() const { return month_; }
  // The selected day's cell draws a ring: amber while the keys move it, ink otherwise.
  void ShowSelection(bool keyboard);
  // Where a day's cell is on screen (false when the month does not show it).
  bool DayPoint(const LocalDateTime& date, engine::Vec2& world) const;
  const DailyStatus* CellOf(const LocalDateTime& date) const;
  // A tap is ignored while this answers true (the pager is being dragged).
  std::function<bool()> isTapBlocked;
  // The weekday names read again (the language changed).
  void RefreshTexts();

  Signal<LocalDateTime> OnSelectDate;

 private:
  void Select(const DailyStatus& cell);
  void PlaceRing();

  engine::App& app_;
  engine::Node& root_;
  Look look_;
  std::array<DailyStatus, kCalendarColumns * kCalendarRows> cells_;
  std::array<engine::Text*, kCalendarColumns> weekdays_{};
  engine::Node* ring_ = nullptr;
  LocalDateTime month_;
  LocalDateTime today_;
  bool keyboard_ = false;
};

}  // namespace spider::shell
