// The real program: its screenshot, its refusal without a display, and a whole session in a
// real X server, driven by xdotool and closed with the window's close button.
#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app_fixture.h"

namespace spider::app::test {
namespace {

using namespace std::chrono_literals;

struct Child {
  pid_t pid = -1;
  std::filesystem::path out, err;
};

int serial = 0;  // of the last program started, which names its logs

// Starts a program with extra environment (NAME=value, or NAME= to remove it).
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& logs) {
  Child c;
  ++serial;
  c.out = logs / ("out" + std::to_string(serial));
  c.err = logs / ("err" + std::to_string(serial));
  c.pid = fork();
  if (c.pid == 0) {
    for (const auto& e : env) {
      const auto eq = e.find('=');
      const std::string name = e.substr(0, eq), value = e.substr(eq + 1);
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    const int out = open(c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return c;
}

// The exit status, or -1 when it did not end in time (it is then killed).
int Wait(const Child& c, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(c.pid, &status, WNOHANG) == c.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(10ms);
  }
  kill(c.pid, SIGKILL);
  waitpid(c.pid, &status, 0);
  return -1;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a command to its end and answers its standard output.
std::string Output(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& logs,
                   int* status = nullptr, std::chrono::milliseconds limit = 60s) {
  const Child c = Spawn(args, env, logs);
  const int rc = Wait(c, limit);
  if (status) *status = rc;
  return Read(c.out);
}

// Polls the condition until it holds or the time runs out.
template <class F>
bool Eventually(F condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

TEST_F(AppTest, ScreenshotWritesThePictureOfTheBoard) {
  const auto png = folder / "board.png";
  int status = -2;
  Output({SPIDER_PROGRAM, "--data-dir", folder.string(), "--size", "540x960", "--screenshot", png.string()}, {}, folder,
         &status, 300s);  // hang guards only, as below: the sanitized program on a loaded machine is slow
  ASSERT_EQ(status, 0) << Read(folder / "err1");
  SDL_Surface* picture = IMG_Load(png.c_str());
  ASSERT_TRUE(picture) << IMG_GetError();
  EXPECT_EQ(picture->w, 540);
  EXPECT_EQ(picture->h, 960);
  SDL_FreeSurface(picture);
}

TEST_F(AppTest, AScreenshotThatCannotBeWrittenFailsWithTheReason) {
  struct Case {
    std::string path, reason;
  };
  for (const Case& c : {Case{"/dev/full", "No space left on device"}, Case{(folder / "none" / "b.png").string(), "No such file"}}) {
    int status = -2;
    Output({SPIDER_PROGRAM, "--data-dir", folder.string(), "--size", "200x300", "--screenshot", c.path}, {}, folder, &status, 60s);
    const std::string err = Read(folder / ("err" + std::to_string(serial)));
    EXPECT_EQ(status, 1) << c.path;
    EXPECT_NE(err.find("cannot write the screenshot " + c.path), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

// A session bus that takes connections and never answers, as a stopped or wedged daemon does.
class SilentBus {
 public:
  explicit SilentBus(const std::filesystem::path& path) : path_(path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(fd_, 64) == 0;
  }
  ~SilentBus() {
    if (fd_ >= 0) close(fd_);
    std::filesystem::remove(path_);
  }
  bool Ok() const { return ok_; }
  std::string Address() const { return "unix:path=" + path_.string(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool ok_ = false;
};

// libdbus waits without a limit on a bus that never answers: the game must not ask one. The
// time limit only guards against a hang; the verdict is the picture.
TEST_F(AppTest, StartsWithoutWaitingOnTheSessionBus) {
  SilentBus silent(folder / "bus");
  ASSERT_TRUE(silent.Ok());
  const std::vector<std::string> buses{"", "unix:path=" + (folder / "no-bus").string(), silent.Address()};
  for (const std::string& bus : buses) {
    const auto png = folder / "board.png";
    std::filesystem::remove(png);
    int status = -2;
    Output({SPIDER_PROGRAM, "--data-dir", folder.string(), "--size", "200x300", "--screenshot", png.string()},
           {"DBUS_SESSION_BUS_ADDRESS=" + bus}, folder, &status, 120s);
    EXPECT_EQ(status, 0) << "bus \"" << bus << "\": " << Read(folder / ("err" + std::to_string(serial)));
    EXPECT_TRUE(std::filesystem::exists(png)) << bus;
  }
}

TEST_F(AppTest, WithoutADisplayItSaysSoInOneLineAndFails) {
  const Child c = Spawn({SPIDER_PROGRAM, "--data-dir", folder.string()}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, folder);
  EXPECT_EQ(Wait(c, 120s), 1);
  const std::string err = Read(c.err);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// An X server of its own on a free display number.
class RealWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized program is too slow beside a real server on a loaded machine; the normal
    // pass runs this test.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing (make deps installs them)";
    // A server that dies before it serves (a busy machine) is started again.
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) StartServer();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
  }
  void StartServer() {
    StopServer();
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and its newline apart and dies if the pipe is gone before the
    // newline: read the whole line before closing.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty() || c != '\n') return;
    display_ = ":" + number;
    if (X({"getdisplaygeometry"}).empty()) display_.clear();
  }
  void StopServer() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    server_ = -1;
  }
  void TearDown() override {
    StopServer();
    AppTest::TearDown();
  }
  std::vector<std::string> Env() const { return {"DISPLAY=" + display_, "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"}; }
  std::string X(const std::vector<std::string>& args, std::chrono::milliseconds limit = 60s) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return Output(all, Env(), folder, nullptr, limit);
  }
  // Empty when the game ended first. The limit is a hang guard only: a loaded machine may
  // take many seconds to show the window.
  std::string WindowOf(const Child& game) {
    std::string id;
    Eventually(
        [&] {
          siginfo_t info{};
          const bool ended = waitid(P_PID, static_cast<id_t>(game.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == game.pid;
          return ended || !(id = X({"search", "--onlyvisible", "--pid", std::to_string(game.pid)})).empty();
        },
        90s);
    return id.substr(0, id.find('\n'));
  }
  Child StartGame() {
    return Spawn({SPIDER_PROGRAM, "--data-dir", folder.string(), "--windowed", "--size", "540x960", "--seed", "3", "--report-ready"},
                 Env(), folder);
  }
  // The game and its window. On a loaded machine the program has found no server behind
  // DISPLAY although the server had just answered: then both start again, and the log says
  // whether the first server was still alive.
  Child StartGameInWindow(std::string& window) {
    Child game = StartGame();
    window = WindowOf(game);
    if (!window.empty()) return game;
    const std::string first = Read(game.err);
    const bool serverAlive = server_ > 0 && waitpid(server_, nullptr, WNOHANG) == 0;
    kill(game.pid, SIGKILL);
    waitpid(game.pid, nullptr, 0);
    std::printf("first start found no window (server %s): %s\n", serverAlive ? "alive" : "gone", first.c_str());
    display_.clear();
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) StartServer();
    if (display_.empty()) return game;
    game = StartGame();
    window = WindowOf(game);
    return game;
  }

  pid_t server_ = -1;
  std::string display_;
};

// In a real window SDL would reach for the bus too (input methods, the screen saver).
TEST_F(RealWindowTest, ShowsTheBoardWithoutWaitingOnTheSessionBus) {
  SilentBus silent(folder / "bus");
  ASSERT_TRUE(silent.Ok());
  for (const std::string& bus : {std::string(), silent.Address()}) {
    std::vector<std::string> env = Env();
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    const Child game = Spawn({SPIDER_PROGRAM, "--data-dir", folder.string(), "--windowed", "--size", "300x400", "--report-ready"}, env, folder);
    const bool shown = Eventually([&] { return Read(game.out).find("frame\n") != std::string::npos; }, 60s);
    kill(game.pid, SIGTERM);  // SDL makes it a quit
    EXPECT_EQ(Wait(game, 30s), 0) << bus;
    EXPECT_TRUE(shown) << "bus \"" << bus << "\": " << Read(game.err);
  }
}

TEST_F(RealWindowTest, ClickThroughADealCloseWithTheCloseButtonAndResume) {
  std::string window;
  Child game = StartGameInWindow(window);
  ASSERT_FALSE(window.empty()) << Read(game.err);
  // The window shows at the size asked for.
  EXPECT_NE(X({"getwindowgeometry", window}).find("540x960"), std::string::npos);
  // Waits on what the program reports and writes, not on the wall clock, so a loaded machine
  // only makes it slower. The how-to-play pages of a new player are up from the first frame
  // and take clicks on their close button (the corner of the panel) until the board says it
  // takes input (a click while they fade in stops at them).
  const auto reported = [&](const std::string& line) { return Read(game.out).find(line + "\n") != std::string::npos; };
  ASSERT_TRUE(Eventually([&] { return reported("frame"); }, 60s)) << Read(game.err);
  ASSERT_TRUE(Eventually(
      [&] {
        X({"mousemove", "--window", window, "472", "193", "click", "1"});
        return Eventually([&] { return reported("input"); }, 1500ms);
      },
      60s))
      << Read(game.err);
  // The opening deal's own save lands first; then the stock (top right in portrait) deals a
  // row, and that settled position reaches the disk.
  const auto saveFile = folder / "6a8b70260943995546151312250259";
  std::this_thread::sleep_for(1500ms);
  const std::string before = Read(saveFile);
  X({"mousemove", "--window", window, "511", "67", "click", "1"});
  ASSERT_TRUE(Eventually([&] { return Read(saveFile) != before; }, 30s)) << Read(game.err);
  ASSERT_EQ(Output({SPIDER_X_CLOSE_WINDOW, window}, Env(), folder), "");
  EXPECT_EQ(Wait(game, 30s), 0) << Read(game.err);

  // The next start (in-process) resumes the position the window had.
  SpiderGame& next = Start();
  EXPECT_TRUE(next.Resumed());
  EXPECT_EQ(next.Model().GetTotalStock(), 4);  // one of the five rows was dealt
}

// What a player feels in the real window: a key or a click the board takes starts its cards
// moving on the very next frame, and the loop does not sleep in between. The times are
// printed for the record; the verdict is in frames.
TEST_F(RealWindowTest, AKeyOrAClickStartsItsCardsOnTheNextFrame) {
  std::string window;
  Child game = StartGameInWindow(window);
  ASSERT_FALSE(window.empty()) << Read(game.err);
  const auto reported = [&](const std::string& line) { return Read(game.out).find(line) != std::string::npos; };
  ASSERT_TRUE(Eventually([&] { return reported("frame\n"); }, 60s)) << Read(game.err);
  ASSERT_TRUE(Eventually(
      [&] {
        X({"mousemove", "--window", window, "472", "193", "click", "1"});
        return Eventually([&] { return reported("input\n"); }, 1500ms);
      },
      60s))
      << Read(game.err);
  auto lines = [&] {
    std::vector<std::string> found;
    std::istringstream in(Read(game.out));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("latency ", 0) == 0) found.push_back(line);
    return found;
  };
  const size_t before = lines().size();
  X({"windowfocus", "--sync", window});
  X({"key", "--window", window, "d"});
  ASSERT_TRUE(Eventually([&] { return lines().size() > before; }, 30s)) << Read(game.out) << Read(game.err);
  std::this_thread::sleep_for(1500ms);  // the row lands
  const size_t afterKey = lines().size();
  X({"mousemove", "--window", window, "511", "67", "click", "1"});
  ASSERT_TRUE(Eventually([&] { return lines().size() > afterKey; }, 30s)) << Read(game.out) << Read(game.err);
  for (const std::string& line : lines()) {
    std::printf("%s\n", line.c_str());
    EXPECT_EQ(line.rfind("latency 1 frames ", 0), 0u) << line;
    EXPECT_EQ(line.find("slept"), std::string::npos) << line;
  }
  ASSERT_EQ(Output({SPIDER_X_CLOSE_WINDOW, window}, Env(), folder), "");
  EXPECT_EQ(Wait(game, 30s), 0) << Read(game.err);
}

// The back key in the real window, from the keyboard alone: the new player's guide closes,
// the bare board gives the home screen, the home screen asks whether to quit, and Enter on
// that question ends the game with its game saved.
TEST_F(RealWindowTest, TheBackKeyWalksFromTheGuideToTheQuitQuestionAndEnterQuits) {
  std::string window;
  Child game = StartGameInWindow(window);
  ASSERT_FALSE(window.empty()) << Read(game.err);
  // The last "showing" line: what takes the keys now.
  auto showing = [&] {
    const std::string out = Read(game.out);
    const size_t at = out.rfind("showing ");
    return at == std::string::npos ? std::string() : out.substr(at + 8, out.find('\n', at) - at - 8);
  };
  ASSERT_TRUE(Eventually([&] { return showing() == "popup How to Play"; }, 60s)) << Read(game.out) << Read(game.err);
  X({"windowfocus", "--sync", window});
  // A key pressed while a popup still fades in is not taken: pressed again until it shows.
  auto press = [&](const char* key, const std::string& from, const std::string& to) {
    return Eventually(
        [&] {
          if (showing() == from) X({"key", "--window", window, key});
          return Eventually([&] { return showing() != from; }, 1500ms) && showing() == to;
        },
        60s);
  };
  ASSERT_TRUE(press("Escape", "popup How to Play", "board")) << Read(game.out);
  ASSERT_TRUE(press("Escape", "board", "home")) << Read(game.out);
  ASSERT_TRUE(press("Escape", "home", "popup Quit Game")) << Read(game.out);
  X({"key", "--window", window, "Return"});
  ASSERT_TRUE(Eventually([&] {
    X({"key", "--window", window, "Return"});
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(game.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == game.pid;
  }, 60s)) << Read(game.out);
  EXPECT_EQ(Wait(game, 30s), 0) << Read(game.err);
  EXPECT_TRUE(Start().Resumed());  // the game dealt at the start was kept
}

}  // namespace
}  // namespace spider::app::test
