/*
 * Spreads reminders over the thirty days after the game goes to the background and withdraws them
 * when it returns. Start arms a one-second countdown that Update runs down to Init, which clears
 * what an earlier run left scheduled. OnBackground hands the dates from ReminderTimes to the
 * scheduler one by one, and the static flag keeps a second call from doubling them until
 * OnForeground or Start resets it.
 */
#include "services/local_push_manager.h"

#include <tuple>

#include "base/log.h"

namespace spider::services {

bool LocalPushManager::NotifiInThisSession = false;

namespace {
// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day falls at its end: 2024-02-28 becomes day 364 of
  // year 2023, and 2024-03-01 day 0 of 2024, which gives 19783.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}
bool After(const LocalDateTime& a, const LocalDateTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) >
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}
}  // namespace

LocalDateTime LocalPushManager::AddDays(LocalDateTime date, int days) {
  // The day number is worked out before the fields are overwritten, and month ends need no special
  // case: 2024-02-28 plus 2 gives 2024-03-01. The time of day is kept.
  CivilFromDays(DaysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day)) + days,
                date.year, date.month, date.day);
  return date;
}

std::vector<LocalDateTime> LocalPushManager::ReminderTimes(const LocalDateTime& now) {
  std::vector<LocalDateTime> times;
  LocalDateTime at = now;
  at.hour = 19;
  at.minute = 30;
  at.second = 0;
  for (int k = 0; k < 10; ++k) {
    at = AddDays(at, 1);
    if (After(at, now)) times.push_back(at);
  }
  // Goes on from day 10, so these are days 12, 14 ... 30: twenty times in all.
  for (int k = 0; k < 10; ++k) {
    at = AddDays(at, 2);
    if (After(at, now)) times.push_back(at);
  }
  return times;
}

LocalPushManager::LocalPushManager(INotificationScheduler& scheduler, IPreferences* preferences, Options options)
    : scheduler_(scheduler), preferences_(preferences), options_(std::move(options)), random_(options_.seed) {}

void LocalPushManager::Start() {
  NotifiInThisSession = false;
  initIn_ = 1.0;
}

void LocalPushManager::Update(double dt) {
  if (initIn_ >= 0) {
    initIn_ -= dt;
    if (initIn_ < 0) Init();
  }
  scheduler_.Update();
}

void LocalPushManager::Init() {
  if (Inited) return;
  Inited = true;
  initIn_ = -1;
  if (preferences_) {
    // Keeps the value from before the write below, so it is 0 on a first run.
    playerRefValue = preferences_->GetInt("PlayerRef", 0);
    // The desktop posts notifications without asking; the question counts as asked.
    if (playerRefValue == 0) preferences_->SetInt("PlayerRef", 1);
  }
  if (options_.enabled && scheduler_.Available()) scheduler_.CancelAll();
}

void LocalPushManager::OnBackground(const LocalDateTime& now) {
  // An empty list must stop here: size() - 1 below would wrap around.
  if (NotifiInThisSession || !options_.enabled || options_.notiStrings.empty()) return;
  if (!scheduler_.Available()) {
    Log("reminders: no user session to schedule them in");
    return;
  }
  // Set only once a scheduler is there, so an attempt without one can be repeated.
  NotifiInThisSession = true;
  std::uniform_int_distribution<size_t> pick(0, options_.notiStrings.size() - 1);
  int id = 0;
  for (const LocalDateTime& at : ReminderTimes(now)) {
    const std::string& text = options_.notiStrings[pick(random_)];
    Log("Create notification: {0} message: {1} pushTime: {2:04}-{3:02}-{4:02} {5:02}:{6:02}", options_.notificationTitle, text,
        at.year, at.month, at.day, at.hour, at.minute);
    scheduler_.Schedule(id++, options_.notificationTitle, text, at);
  }
}

void LocalPushManager::OnForeground() {
  NotifiInThisSession = false;
  if (options_.enabled && scheduler_.Available()) scheduler_.CancelAll();
}

}  // namespace spider::services
