// The game as a player meets it: how soon the window takes input after exec (with and without
// a saved game), how much CPU it burns and how often it wakes while nothing moves, what a new
// deal and a held run cost in CPU, and its peak memory over a session of 100 deals. Start-up
// and idle run the real program in an X server of their own (Xvfb) when one can be started,
// else headless.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "app/spider_game.h"
#include "bench_game.h"
#include "core/game_controller.h"
#include "core/deck_data.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/geometry.h"
#include "presentation/game_play_ui.h"
#include "profile/file_paths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An X server for the benchmark's programs; an empty display when none starts.
struct XServer {
  pid_t pid = -1;
  std::string display;
  XServer() {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n > 0) display = ":" + std::string(number, static_cast<size_t>(n)).substr(0, std::string(number).find('\n'));
  }
  ~XServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

XServer& Server() {
  static XServer server;
  return server;
}

struct Game {
  pid_t pid = -1;
  FILE* out = nullptr;
  std::map<std::string, Clock::time_point> seen;  // each line the program reported, and when
};

// exec of the real program; its standard output is read line by line.
Game Launch(const fs::path& dataDir, bool headless) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  Game g;
  g.pid = fork();
  if (g.pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // SDL_AUDIODRIVER=pulseaudio measures a real one
    std::vector<std::string> args{SPIDER_PROGRAM, "--data-dir", dataDir.string(), "--size", "540x960", "--report-ready"};
    if (headless) {
      args.push_back("--headless");
    } else {
      setenv("DISPLAY", Server().display.c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");
      args.push_back("--windowed");
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  g.out = fdopen(fds[0], "r");
  return g;
}

// False when the line does not come within 30 s; lines may come in any order.
bool WaitLine(Game& g, const std::string& line) {
  if (g.seen.count(line)) return true;
  const auto end = Clock::now() + std::chrono::seconds(30);
  std::string got;
  const int fd = fileno(g.out);
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) return false;
    if (c != '\n') {
      got += c;
      continue;
    }
    g.seen.emplace(got, Clock::now());
    if (got == line) return true;
    got.clear();
  }
  return false;
}

void Stop(Game& g) {
  kill(g.pid, SIGTERM);  // SDL turns it into a quit: the game saves and ends
  waitpid(g.pid, nullptr, 0);
  fclose(g.out);
}

bool Headless() { return Server().display.empty(); }

// A player's click in the middle of the game's window, as soon as it shows.
bool ClickWindow() {
  const std::string command = "DISPLAY=" + Server().display +
                              " xdotool search --sync --onlyvisible --name 'Spider Solitaire' mousemove --window %1 270 480 mousedown 1 mouseup 1"
                              " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

enum class Start { Saved, Fresh, FreshClicked, Finished };

// A save whose last deal is over: the board and the stock empty, as after a win.
bool WriteFinishedGame(const fs::path& dir) {
  spider::app::AppOptions options;
  options.dataDir = dir.string();
  options.headless = true;
  spider::app::SpiderGame game(options);
  if (!game.Boot()) return false;
  game.Model().deskData = spider::DeckData{};
  game.Model().gameState.moveHistory.clear();
  return game.SaveNow();
}

// One start to the first screen taking input (the board with a saved game, else the home
// screen); the folder keeps the new player's first run behind it, so the how-to-play notice
// does not wait for a click.
void Startup(benchmark::State& state, Start how) {
  const bool saved = how == Start::Saved;
  if (how == Start::FreshClicked && (Headless() || std::system("command -v xdotool > /dev/null 2>&1") != 0)) {
    state.SkipWithError("needs Xvfb and xdotool to click");
    return;
  }
  const fs::path dir = spider::bench::TempFolder(saved ? "resume" : how == Start::Finished ? "finished" : "fresh");
  {
    Game first = Launch(dir, Headless());
    WaitLine(first, "frame");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Stop(first);
  }
  if (how == Start::Finished && !WriteFinishedGame(dir)) {
    state.SkipWithError("could not write a finished game");
    return;
  }
  std::vector<double> frameMs, inputMs, picturesMs;
  for (auto _ : state) {
    if (!saved) {
      fs::remove(dir / spider::FilePaths::kProfile);
      fs::remove(dir / spider::FilePaths::kProfileBackup);
    }
    const auto start = Clock::now();
    Game g = Launch(dir, Headless());
    const bool framed = WaitLine(g, "frame");
    const auto frame = g.seen["frame"];
    if (how == Start::FreshClicked && !ClickWindow()) state.SkipWithError("xdotool could not click the window");
    const bool ready = WaitLine(g, "input");
    const auto input = g.seen["input"];
    const bool pictured = WaitLine(g, "pictures");
    if (pictured) picturesMs.push_back(std::chrono::duration<double, std::milli>(g.seen["pictures"] - start).count());
    state.SetIterationTime(std::chrono::duration<double>(input - start).count());
    if (!framed || !ready) state.SkipWithError("the game did not report its frames");
    frameMs.push_back(std::chrono::duration<double, std::milli>(frame - start).count());
    inputMs.push_back(std::chrono::duration<double, std::milli>(input - start).count());
    Stop(g);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["first_frame_ms_median"] = median(frameMs);
  state.counters["takes_input_ms_median"] = median(inputMs);
  state.counters["shows_cards_ms_median"] = median(picturesMs);
  state.counters["xvfb"] = Headless() ? 0 : 1;
  state.SetLabel(saved                       ? "saved game: resumed, no opening deal"
                 : how == Start::Fresh       ? "no save file: the home screen, faded in and taking input"
                 : how == Start::Finished    ? "a save whose last deal is over: the home screen, faded in and taking input"
                                             : "no save file: a click as the window shows, then the home screen");
  fs::remove_all(dir);
}

void BM_StartupWithSavedGame(benchmark::State& state) { Startup(state, Start::Saved); }
void BM_StartupWithoutSavedGame(benchmark::State& state) { Startup(state, Start::Fresh); }
void BM_StartupWithoutSavedGameClickedAtOnce(benchmark::State& state) { Startup(state, Start::FreshClicked); }
void BM_StartupToHomeAfterFinishedGame(benchmark::State& state) { Startup(state, Start::Finished); }
// The remote values asked of an address that refuses (nothing listens on port 1): the start
// must not wait on them.
void StartupRemoteRefused(benchmark::State& state, Start how) {
  setenv("SPIDER_REMOTE_CONFIG_URL", "http://127.0.0.1:1/remote", 1);
  Startup(state, how);
  unsetenv("SPIDER_REMOTE_CONFIG_URL");
}
void BM_StartupWithSavedGameRemoteRefused(benchmark::State& state) { StartupRemoteRefused(state, Start::Saved); }
void BM_StartupWithoutSavedGameRemoteRefused(benchmark::State& state) { StartupRemoteRefused(state, Start::Fresh); }
BENCHMARK(BM_StartupWithSavedGame)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToHomeAfterFinishedGame)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithoutSavedGame)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithoutSavedGameClickedAtOnce)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithSavedGameRemoteRefused)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithoutSavedGameRemoteRefused)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// What each thread of a process has used so far, by thread id: context switches (each one a
// wakeup, or a preemption) and time on a CPU in nanoseconds, finer than the clock ticks of
// /proc/PID/stat, which cannot show a share under 0.2 % over a few seconds.
struct ThreadUse {
  std::string name;
  long switches = 0, preempted = 0;
  double cpuNs = 0;
};
std::map<std::string, ThreadUse> ThreadUses(pid_t pid) {
  std::map<std::string, ThreadUse> threads;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    ThreadUse t;
    std::ifstream comm(task.path() / "comm");
    std::getline(comm, t.name);
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      const bool preempted = line.rfind("nonvoluntary_ctxt_switches:", 0) == 0;
      if (!preempted && line.rfind("voluntary_ctxt_switches:", 0) != 0) continue;
      const long n = std::stol(line.substr(line.find(':') + 1));
      t.switches += n;
      if (preempted) t.preempted += n;
    }
    std::ifstream(task.path() / "schedstat") >> t.cpuNs;
    const std::string tid = task.path().filename().string();
    if (tid == std::to_string(pid)) t.name += "(main)";  // the workers inherit its name
    threads[tid] = t;
  }
  return threads;
}

// Between two snapshots: the CPU share and the wakeups a second, in all and by thread name
// (threads of one name summed). A thread that ended in between is not counted.
struct Use {
  double cpuShare = 0, preemptedPerSecond = 0;
  std::map<std::string, double> wakeups, cpuShares;
};
Use UseBetween(const std::map<std::string, ThreadUse>& before, const std::map<std::string, ThreadUse>& after, double seconds) {
  Use use;
  for (const auto& [tid, t] : after) {
    const auto old = before.find(tid);
    const ThreadUse start = old == before.end() ? ThreadUse{} : old->second;
    use.wakeups[t.name] += static_cast<double>(t.switches - start.switches) / seconds;
    use.preemptedPerSecond += static_cast<double>(t.preempted - start.preempted) / seconds;
    use.cpuShares[t.name] += (t.cpuNs - start.cpuNs) / 1e9 / seconds;
    use.cpuShare += (t.cpuNs - start.cpuNs) / 1e9 / seconds;
  }
  return use;
}

// CPU share and wakeups of the game while the board sits still (the clock still ticks each
// second), and CPU once the player has been away long enough for the idle hint to blink its
// highlights.
void BM_IdleCpu(benchmark::State& state) {
  const fs::path dir = spider::bench::TempFolder("idle");
  if (Headless()) {
    state.SkipWithError("needs Xvfb: a headless run has a fixed frame time and never idles");
    return;
  }
  Game g = Launch(dir, false);
  WaitLine(g, "input");
  // A new player's first start shows the guide over the board: the still popup. For the bare
  // board it is closed with the back key.
  const bool board = state.range(0) == 1;
  if (board) {
    const std::string display = Server().display;
    const std::string x = "DISPLAY=" + display + " xdotool ";
    const std::string key = "w=$(" + x + "search --onlyvisible --pid " + std::to_string(g.pid) + " | head -1) && " + x +
                            "windowfocus --sync $w && " + x + "key --window $w Escape > /dev/null 2>&1";
    for (int tries = 0; tries < 20 && !g.seen.count("showing board"); ++tries) {
      if (std::system(key.c_str()) != 0) break;
      WaitLine(g, "showing board");
    }
    if (!g.seen.count("showing board")) {
      state.SkipWithError("the guide did not close (xdotool missing?)");
      Stop(g);
      return;
    }
  }
  state.SetLabel(board ? "still board" : "still popup (the guide)");
  const auto ready = Clock::now();
  auto watch = [&](std::chrono::seconds window) {
    const auto before = ThreadUses(g.pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(window);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return std::pair{UseBetween(before, ThreadUses(g.pid), wall), wall};
  };
  // Past the quiet time after the last sound, which may close the audio device.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  Use still;
  for (auto _ : state) {
    const auto [use, wall] = watch(std::chrono::seconds(5));
    still = use;
    state.SetIterationTime(wall);
  }
  double total = 0;
  for (const auto& [name, rate] : still.wakeups) {
    total += rate;
    state.counters["wakeups_per_second:" + name] = rate;
    state.counters["idle_cpu_percent:" + name] = still.cpuShares[name] * 100.0;
  }
  state.counters["wakeups_per_second"] = total;
  // The part of them that other programs caused, taking the CPU from a running thread.
  state.counters["wakeups_per_second_preempted"] = still.preemptedPerSecond;
  // The idle hint starts after the settings' 12 s without a move.
  std::this_thread::sleep_until(ready + std::chrono::seconds(14));
  const double hinting = watch(std::chrono::seconds(10)).first.cpuShare;
  state.counters["idle_cpu_percent"] = still.cpuShare * 100.0;
  state.counters["idle_hint_cpu_percent"] = hinting * 100.0;
  Stop(g);
  fs::remove_all(dir);
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

// The real composition root, headless: 100 deals, each with its opening deal played out.
void BM_HundredDealsMemory(benchmark::State& state) {
  const fs::path dir = spider::bench::TempFolder("deals");
  // The peak is the process's: the games that earlier benchmarks ran here must not count.
  std::ofstream("/proc/self/clear_refs") << "5";
  long rss10 = 0, rss100 = 0, hwm = 0;
  for (auto _ : state) {
    spider::app::AppOptions options;
    options.dataDir = dir.string();
    options.headless = true;
    options.seed = 11;
    spider::app::SpiderGame game(options);
    if (!game.Boot()) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    // The new player's how-to-play pages go first, as the player closes them.
    for (int i = 0; i < 15; ++i) game.Frame();
    game.Popups().HideAllPopup();
    for (int deal = 1; deal <= 100; ++deal) {
      game.Controller().RequestLoadNewDeal();
      for (int i = 0; i < 600; ++i) {
        game.Frame();
        if (!game.Controller().IsInputLocked() && !game.Screen().IsAnimating()) break;
      }
      if (deal == 10) rss10 = StatusKb("VmRSS:");
      // Every popup opened once along the way, as a player who looks around does.
      if (deal == 20) {
        for (spider::PopupType type : {spider::PopupType::Popup_Menu, spider::PopupType::Popup_Setting,
                                       spider::PopupType::Popup_Profile, spider::PopupType::Popup_Stage,
                                       spider::PopupType::Popup_HowToPlay, spider::PopupType::Popup_Notifcation,
                                       spider::PopupType::Popup_Result}) {
          game.Popups().ShowPopup(type, spider::shell::PopupArgs{});
          for (int i = 0; i < 60; ++i) game.Frame();
          game.Popups().HideAllPopup();
          for (int i = 0; i < 30; ++i) game.Frame();
        }
      }
    }
    rss100 = StatusKb("VmRSS:");
    hwm = StatusKb("VmHWM:");
  }
  state.counters["VmHWM_MB"] = static_cast<double>(hwm) / 1024.0;
  state.counters["VmRSS_deal10_MB"] = static_cast<double>(rss10) / 1024.0;
  state.counters["VmRSS_deal100_MB"] = static_cast<double>(rss100) / 1024.0;
  fs::remove_all(dir);
}
BENCHMARK(BM_HundredDealsMemory)->Iterations(1)->Unit(benchmark::kSecond);

// CPU of the whole process, every thread.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

bool BoardTakesInput(spider::app::SpiderGame& game) {
  return !game.Controller().IsInputLocked() && !game.Screen().IsAnimating() && !game.Popups().IsHiding();
}

// The share of the window drawn again in the last frame.
double RedrawnShare(spider::app::SpiderGame& game) {
  const spider::engine::Vec2 size = game.GetApp().ScreenSize();
  return static_cast<double>(game.GetApp().LastDraw().RedrawnPixels()) / std::max(1.0, static_cast<double>(size.x * size.y));
}

// Frames until the board takes a move; the number of frames it took. Adds up the share of
// the window drawn again in each.
int SettleBoard(spider::app::SpiderGame& game, int maxFrames = 600, double* redrawn = nullptr) {
  for (int i = 0; i < maxFrames; ++i) {
    if (BoardTakesInput(game)) return i;
    game.Frame();
    if (redrawn) *redrawn += RedrawnShare(game);
  }
  return maxFrames;
}

std::unique_ptr<spider::app::SpiderGame> BootHeadless(benchmark::State& state, const fs::path& dir, uint64_t seed) {
  spider::app::AppOptions options;
  options.dataDir = dir.string();
  options.headless = true;
  options.seed = seed;
  auto game = std::make_unique<spider::app::SpiderGame>(options);
  if (!game->Boot()) {
    state.SkipWithError(game->Error().c_str());
    return nullptr;
  }
  SettleBoard(*game);
  // A new player's how-to-play pages cover the board until they are closed.
  for (int i = 0; i < 15; ++i) game->Frame();
  game->Popups().HideAllPopup();
  for (int i = 0; i < 15; ++i) game->Frame();
  SettleBoard(*game);
  return game;
}

// The CPU a new deal costs the player's machine: the request (the deal's choice, the save,
// the board's views) and the frames of its opening deal until the board takes a move.
void BM_NewDealCpu(benchmark::State& state) {
  const fs::path dir = spider::bench::TempFolder("newdeal");
  auto game = BootHeadless(state, dir, 13);
  if (!game) return;
  std::vector<double> totalMs, requestMs, frames;
  double redrawn = 0;
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    game->Controller().RequestLoadNewDeal();
    const double requested = ProcessCpuSeconds();
    frames.push_back(SettleBoard(*game, 600, &redrawn));
    const double end = ProcessCpuSeconds();
    state.SetIterationTime(end - start);
    totalMs.push_back((end - start) * 1000.0);
    requestMs.push_back((requested - start) * 1000.0);
  }
  state.counters["cpu_ms_median"] = Median(totalMs);
  state.counters["request_cpu_ms_median"] = Median(requestMs);
  state.counters["frames_median"] = Median(frames);
  double allFrames = 0;
  for (double f : frames) allFrames += f;
  state.counters["window_redrawn_per_frame"] = redrawn / std::max(1.0, allFrames);
  game.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_NewDealCpu)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// A run held by the pointer and carried around the board, one move a frame: the CPU a frame
// costs and its share of a 60 Hz frame.
void BM_DragCpu(benchmark::State& state) {
  const fs::path dir = spider::bench::TempFolder("drag");
  auto game = BootHeadless(state, dir, 17);
  if (!game) return;
  constexpr int kFrames = 240;  // four seconds at 60 Hz
  std::vector<double> perFrameMs;
  double redrawn = 0;
  bool held = true;
  size_t heldCards = 0;
  for (auto _ : state) {
    // The longest movable run on the board, taken by its first card.
    int32_t card = -1;
    size_t best = 0;
    for (const auto& pile : game->Model().deskData.ListPile) {
      const auto& cards = pile.ListCardInPile;
      if (cards.empty() || !cards.back()->IsOpen()) continue;
      size_t run = 1;
      while (run < cards.size() && cards[cards.size() - run - 1]->IsOpen() &&
             spider::ContinuesRun(*cards[cards.size() - run], *cards[cards.size() - run - 1]))
        ++run;
      if (run > best) {
        best = run;
        card = cards[cards.size() - run]->ID;
      }
    }
    heldCards = best;
    const spider::engine::Vec2 from = game->Screen().CardTouchPoint(card);
    spider::bench::PushDragMouse(*game, SDL_MOUSEBUTTONDOWN, from);
    game->Frame();
    const double start = ProcessCpuSeconds();
    for (int i = 1; i <= kFrames; ++i) {
      const float a = static_cast<float>(i) * 0.05f;
      spider::bench::PushDragMouse(*game, SDL_MOUSEMOTION, {from.x + 120.0f * std::sin(a), from.y - 200.0f + 200.0f * std::cos(a)});
      game->Frame();
      redrawn += RedrawnShare(*game);
    }
    const double end = ProcessCpuSeconds();
    held = held && !game->Controller().IsCanHint();
    spider::bench::PushDragMouse(*game, SDL_MOUSEBUTTONUP, from);
    SettleBoard(*game);
    state.SetIterationTime(end - start);
    perFrameMs.push_back((end - start) * 1000.0 / kFrames);
  }
  if (!held) state.SkipWithError("the run was not held through the drag");
  const double ms = Median(perFrameMs);
  state.counters["cpu_ms_per_frame"] = ms;
  state.counters["cpu_percent_at_60hz"] = ms / (1000.0 / 60.0) * 100.0;
  state.counters["cards_held"] = static_cast<double>(heldCards);
  state.counters["window_redrawn_per_frame"] = redrawn / (kFrames * static_cast<double>(state.iterations()));
  game.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_DragCpu)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
