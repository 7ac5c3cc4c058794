#pragma once

#include <sys/types.h>

#include <deque>
#include <string>
#include <vector>

#include "core/ports.h"

namespace spider::services {

// Where reminders are handed to the desktop: scheduled with an id, a title, a text and a
// local fire time, and all cancelled at once.
class INotificationScheduler {
 public:
  virtual ~INotificationScheduler() = default;
  virtual bool Available() const = 0;
  virtual void Schedule(int id, const std::string& title, const std::string& text, const LocalDateTime& at) = 0;
  virtual void CancelAll() = 0;
  // Once a frame; Drain waits (at most the given seconds) until the requests are handed over.
  virtual void Update() {}
  virtual void Drain(double) {}
};

// Programs run one after another without a shell, each started when the one before it has
// ended, reaped without waiting in Update.
class ProcessQueue {
 public:
  ~ProcessQueue();
  void Run(std::vector<std::string> argv);
  void Update();
  void Drain(double seconds);
  bool Idle() const { return running_ < 0 && queue_.empty(); }

 private:
  void StartNext();
  std::deque<std::vector<std::string>> queue_;
  pid_t running_ = -1;
};

// Reminders as systemd user timers (`systemd-run --user --on-calendar`), which fire
// `notify-send` while the game is closed; available where the session has a user manager.
class SystemdNotificationScheduler : public INotificationScheduler {
 public:
  static constexpr const char* kUnitPrefix = "spider-reminder-";
  bool Available() const override;
  void Schedule(int id, const std::string& title, const std::string& text, const LocalDateTime& at) override;
  void CancelAll() override;
  void Update() override { processes_.Update(); }
  void Drain(double seconds) override { processes_.Drain(seconds); }
  // The command lines, for tests of their form.
  static std::vector<std::string> ScheduleCommand(int id, const std::string& title, const std::string& text,
                                                  const LocalDateTime& at);
  static std::vector<std::string> CancelCommand();

 private:
  ProcessQueue processes_;
};

}  // namespace spider::services
