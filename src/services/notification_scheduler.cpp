/*
 * Turns reminders into systemd-run and systemctl command lines and runs them as child processes
 * without stalling the frame. A command starts at once if the queue is idle, otherwise when Update
 * finds the previous child ended. Since one runs at a time, a cancel has finished before a
 * schedule queued after it begins. Drain makes the same steps in a waiting loop with a time limit.
 */
#include "services/notification_scheduler.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/log.h"

extern char** environ;

namespace spider::services {

namespace {
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  size_t start = 0;
  while (start <= p.size()) {
    const size_t colon = p.find(':', start);
    const std::string dir = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}
}  // namespace

ProcessQueue::~ProcessQueue() {
  // Reaps the child if it has ended, but does not wait for one still running; commands still
  // queued are dropped.
  if (running_ > 0) ::waitpid(running_, nullptr, WNOHANG);
}

void ProcessQueue::Run(std::vector<std::string> argv) {
  queue_.push_back(std::move(argv));
  if (running_ < 0) StartNext();
}

void ProcessQueue::StartNext() {
  while (running_ < 0 && !queue_.empty()) {
    std::vector<std::string> args = std::move(queue_.front());
    queue_.pop_front();
    std::vector<char*> argv;
    // These point into args, which must therefore outlive the spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Their chatter is not the game's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      LogWarning("reminders: cannot start {}", args[0]);
      // running_ is still -1, so the loop tries the next command instead of leaving the queue
      // stuck.
      continue;
    }
    running_ = pid;
  }
}

void ProcessQueue::Update() {
  if (running_ < 0) return;
  int status = 0;
  // waitpid gives 0 while the child runs. The exit status is not looked at: a failed command still
  // lets the next one start.
  if (::waitpid(running_, &status, WNOHANG) == running_) {
    running_ = -1;
    StartNext();
  }
}

void ProcessQueue::Drain(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!Idle() && std::chrono::steady_clock::now() < end) {
    Update();
    if (!Idle()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool SystemdNotificationScheduler::Available() const {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", ec)) return false;
  return OnPath("systemd-run") && OnPath("systemctl") && OnPath("notify-send");
}

std::vector<std::string> SystemdNotificationScheduler::ScheduleCommand(int id, const std::string& title,
                                                                       const std::string& text, const LocalDateTime& at) {
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute,
                at.second);
  // No shell parses these, so spaces in title and text need no quoting, and `--` keeps a title
  // starting with a dash from being read as an option. Id 3 becomes the unit spider-reminder-3.
  return {"systemd-run", "--user", "--collect", "--quiet", "--unit=" + std::string(kUnitPrefix) + std::to_string(id),
          std::string("--on-calendar=") + when, "--timer-property=AccuracySec=1min", "notify-send", "--app-name=Spider",
          "--", title, text};
}

std::vector<std::string> SystemdNotificationScheduler::CancelCommand() {
  // systemctl matches the pattern itself; `.timer` leaves alone a notification that is already
  // being shown.
  return {"systemctl", "--user", "stop", std::string(kUnitPrefix) + "*.timer"};
}

void SystemdNotificationScheduler::Schedule(int id, const std::string& title, const std::string& text,
                                            const LocalDateTime& at) {
  processes_.Run(ScheduleCommand(id, title, text, at));
}

void SystemdNotificationScheduler::CancelAll() { processes_.Run(CancelCommand()); }

}  // namespace spider::services
