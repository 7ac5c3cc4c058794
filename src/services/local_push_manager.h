#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/ports.h"
#include "services/notification_scheduler.h"

namespace spider::services {

// Reminders to come back: scheduled when the game goes away (closed), at most once per stay
// away, and all cancelled when it comes back (started again).
class LocalPushManager {
 public:
  struct Options {
    std::vector<std::string> notiStrings;  // the texts, one picked at random for each
    std::string notificationTitle;
    bool enabled = true;
    uint32_t seed = std::random_device{}();
  };
  LocalPushManager(INotificationScheduler& scheduler, IPreferences* preferences, Options options);

  // The fire times from now: days 1 to 10 at 19:30, then every second day to day 30.
  static std::vector<LocalDateTime> ReminderTimes(const LocalDateTime& now);
  static LocalDateTime AddDays(LocalDateTime date, int days);

  void Start();
  // Once a frame: Init 1 s after the start; the scheduler's requests.
  void Update(double dt);
  void Init();
  void OnBackground(const LocalDateTime& now);
  void OnForeground();

  bool Inited = false;
  int32_t playerRefValue = 0;
  static bool NotifiInThisSession;

 private:
  INotificationScheduler& scheduler_;
  IPreferences* preferences_;
  Options options_;
  std::mt19937 random_;
  double initIn_ = -1;
};

}  // namespace spider::services
