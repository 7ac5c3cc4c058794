// The boot and the home screen in the whole game: what each kind of player lands on, the back
// key's walk from the popups to the quit question, the loading screen's waits on the remote
// values and the theme, and the screens as pictures.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app_fixture.h"
#include "base/single_instance.h"
#include "content/localization_manager.h"
#include "core/game_controller.h"
#include "engine/button.h"
#include "profile/file_preferences.h"
#include "profile/profile_model.h"
#include "shell/dialog_popup.h"

namespace spider::app::test {
namespace {

// The remote values' address for one test.
class RemoteUrl {
 public:
  explicit RemoteUrl(const std::string& url) { setenv("SPIDER_REMOTE_CONFIG_URL", url.c_str(), 1); }
  ~RemoteUrl() { unsetenv("SPIDER_REMOTE_CONFIG_URL"); }
  RemoteUrl(const RemoteUrl&) = delete;
  RemoteUrl& operator=(const RemoteUrl&) = delete;
};

// A socket on 127.0.0.1: listening (connections are taken by the kernel and never answered)
// or closed at once (connections are refused).
class LocalPort {
 public:
  explicit LocalPort(bool listening) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (listening) {
      listen(fd_, 8);
    } else {
      close(fd_);
      fd_ = -1;
    }
  }
  ~LocalPort() {
    if (fd_ >= 0) close(fd_);
  }
  LocalPort(const LocalPort&) = delete;
  LocalPort& operator=(const LocalPort&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class HomeTest : public AppTest {
 protected:
  static void EmptyBoard(SpiderGame& g) {
    g.Model().deskData = DeckData{};
    g.Model().gameState.moveHistory.clear();
  }
  // A player whose last deal is over: the board and the stock are empty in the save.
  void FinishedGameBehind() {
    Start();
    CloseNotices();
    ASSERT_TRUE(Settle());
    EmptyBoard(*game);
    CloseWindow();
    game.reset();
  }
  // A game in progress in the save.
  void GameInProgressBehind() {
    Start();
    CloseNotices();
    DealFromStock();
    CloseWindow();
    game.reset();
  }
  SpiderGame& StartSized(int width, int height) {
    game.reset();
    AppOptions options;
    options.dataDir = folder.string();
    options.headless = true;
    options.seed = 7;
    options.width = width;
    options.height = height;
    game = std::make_unique<SpiderGame>(options);
    EXPECT_TRUE(game->Boot()) << game->Error();
    return *game;
  }
  FilePreferences Preferences() const { return FilePreferences(folder / FilePreferences::kFileName); }
  // Frames until the home screen takes input.
  bool SettleHome(int maxFrames = 120) {
    for (int i = 0; i < maxFrames; ++i) {
      if (game->Home().TakesInput()) return true;
      Step();
    }
    return false;
  }
  void PressBackMouseButton() {
    engine::PushMouseButton(game->GetApp(), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, {});
    Step();
  }
};

TEST_F(HomeTest, AFirstStartDealsAtOnceShowsHowToPlayOnceAndStoresItsChoices) {
  SpiderGame& g = Start();
  EXPECT_FALSE(g.Home().Shown()) << "a new player never sees the home screen at start";
  EXPECT_TRUE(g.Model().isHaveMap()) << "the first deal is dealt";
  EXPECT_TRUE(g.Loading().Covering()) << "under the loading screen";
  Step(40);
  EXPECT_EQ(g.Popups().TopTitle(), "How to Play");
  CloseNotices();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(g.Loading().Finished());
  EXPECT_FALSE(g.Loading().ThemeTimedOut());
  FilePreferences stored = Preferences();
  EXPECT_EQ(stored.GetInt("is_watched_tutorial", 0), 1);
  EXPECT_EQ(stored.GetInt("KEY_ORI", -1), 0) << "the built-in orientation, kept for later starts";

  CloseWindow();
  SpiderGame& again = Start();
  EXPECT_TRUE(again.Resumed());
  Step(40);
  EXPECT_EQ(again.Popups().TotalPopupOnStack(), 0) << "how to play shows once";
}

TEST_F(HomeTest, AReturningPlayerLandsInTheSavedGameAndOneWithAFinishedGameOnTheHomeScreen) {
  GameInProgressBehind();
  // A saved game is kept even when the first-run flag went missing with the preferences.
  Preferences().DeleteKey("is_watched_tutorial");
  SpiderGame& resumed = Start();
  EXPECT_TRUE(resumed.Resumed());
  EXPECT_FALSE(resumed.Home().Shown());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(resumed.TakesInput());
  resumed.Model().Preferences().SetInt("is_watched_tutorial", 1);
  EmptyBoard(resumed);
  CloseWindow();

  SpiderGame& g = Start();
  EXPECT_FALSE(g.Resumed());
  EXPECT_TRUE(g.Home().Shown());
  ASSERT_TRUE(SettleHome());
  EXPECT_TRUE(g.TakesInput());
  EXPECT_TRUE(g.Screen().Covered()) << "the board under the home screen is covered";
  EXPECT_FALSE(g.Model().isHaveMap());
  // Nothing the home screen does is lost on the next start: no game was started.
  Key(SDLK_d);
  EXPECT_FALSE(g.Model().isHaveMap());
}

// Classic play: the keyboard alone (Enter on the first button) deals a new game when none is
// running and goes back to a classic game in progress; a stage game gives way to a new deal.
TEST_F(HomeTest, ClassicPlayResumesAClassicGameAndDealsOverNoneOrAStage) {
  FinishedGameBehind();
  SpiderGame& g = Start();
  ASSERT_TRUE(SettleHome());
  Key(SDLK_RETURN);
  EXPECT_FALSE(g.Home().Shown());
  EXPECT_TRUE(g.Model().isHaveMap()) << "no game: Classic deals one";
  ASSERT_TRUE(Settle());
  DealFromStock();
  const int32_t stock = g.Model().GetTotalStock();
  const std::string map = g.Model().gameState.NameMap;

  Key(SDLK_ESCAPE);
  ASSERT_TRUE(SettleHome());
  const double time = g.Model().MyResult.Time;
  Step(90);
  EXPECT_EQ(g.Model().MyResult.Time, time) << "the clock ran under the home screen";
  engine::Vec2 classic;
  ASSERT_TRUE(g.Home().FindButton("Classic", classic));
  Click(classic);
  EXPECT_FALSE(g.Home().Shown());
  EXPECT_EQ(g.Model().GetTotalStock(), stock) << "the classic game in progress goes on";
  EXPECT_EQ(g.Model().gameState.NameMap, map);

  g.Model().gameState.stage = 3;
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(SettleHome());
  Key(SDLK_RETURN);
  EXPECT_EQ(g.Model().gameState.stage, -1) << "a stage game gives way to a classic deal";
  EXPECT_EQ(g.Model().GetTotalStock(), 5);
}

// With the stage list the home screen offers it beside classic play; the stage button opens
// it, and choosing a stage leaves the home screen.
TEST_F(HomeTest, TheStageButtonShowsOnlyWithTheStageListAndItsChoiceLeavesHome) {
  FinishedGameBehind();
  SpiderGame& g = Start();
  ASSERT_TRUE(SettleHome());
  engine::Vec2 at;
  EXPECT_TRUE(g.Home().OffersStages());
  EXPECT_TRUE(g.Home().FindButton("Stages", at));

  std::function<void(int32_t)> chosen;
  struct StageStandIn : shell::DialogPopup {
    explicit StageStandIn(std::function<void(int32_t)>& chosen) : DialogPopup("Popup_Noti"), chosen_(chosen) {}
    void OnCustomShow(const shell::PopupArgs& data) override {
      chosen_ = std::any_cast<shell::StageArgs>(data).onChosen;
      ShowContent({"Stages", "", {}, {{"OK", true, nullptr}}, true, nullptr});
    }
    std::function<void(int32_t)>& chosen_;
  };
  g.Popups().Register(PopupType::Popup_Stage, [&chosen] { return std::make_unique<StageStandIn>(chosen); });
  g.Home().Hide();
  g.Home().Show();
  ASSERT_TRUE(SettleHome());
  ASSERT_TRUE(g.Home().FindButton("Stages", at));
  Key(SDLK_DOWN);
  Key(SDLK_DOWN);
  Key(SDLK_RETURN);
  Step(2);
  ASSERT_EQ(g.Popups().TopTitle(), "Stages");
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(g.Home().Shown()) << "the list opens over the home screen";
  chosen(2);
  EXPECT_FALSE(g.Home().Shown());
}

// Escape and the mouse's back button walk back: the popups one by one, then the home screen,
// then the quit question, whose Quit saves and ends the game.
TEST_F(HomeTest, TheBackKeyWalksThePopupsThenHomeThenTheQuitQuestion) {
  SpiderGame& g = Start();
  CloseNotices();
  ASSERT_TRUE(Settle());
  DealFromStock();
  const int32_t stock = g.Model().GetTotalStock();
  g.Popups().ShowChoice("First", "", {{"Btn_continue", nullptr}});
  g.Popups().ShowChoice("Second", "", {{"Btn_continue", nullptr}});
  Step(2);

  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_EQ(g.Popups().TopTitle(), "First");
  PressBackMouseButton();
  Step(15);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_FALSE(g.Home().Shown());
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(g.Home().Shown()) << "from the bare board to the home screen";
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  Step(15);
  Key(SDLK_ESCAPE);
  Step(2);
  EXPECT_EQ(g.Popups().TopTitle(), "Quit Game");
  Key(SDLK_ESCAPE);  // No: back on the home screen
  Step(15);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_TRUE(g.Home().Shown());
  PressBackMouseButton();
  Step(2);
  ASSERT_EQ(g.Popups().TopTitle(), "Quit Game");

  engine::Vec2 quit;
  ASSERT_TRUE(g.Popups().FindButton("Quit", quit));
  Step(15);
  Click(quit);
  EXPECT_FALSE(g.Frame()) << "Quit ends the game";
  SpiderGame& again = Start();
  EXPECT_TRUE(again.Resumed());
  EXPECT_EQ(again.Model().GetTotalStock(), stock) << "and its position was saved";
}

// The remote values: without an address the board starts before the first frame; a refused
// connection ends the wait in the next frames; only a server that never answers costs the
// wait, and then at most 5 s.
TEST_F(HomeTest, TheBootWaitsOnTheRemoteValuesOnlyWhileAServerIsSilent) {
  {
    SpiderGame& g = Start();
    EXPECT_TRUE(g.Model().isHaveMap()) << "no address: no wait";
  }
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  auto framesToBoard = [this] {
    int frames = 0;
    // Real time passes too, so that a connection's answer has had every chance to come.
    while (!game->Model().isHaveMap() && frames < 400) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Step();
      ++frames;
    }
    return frames;
  };
  {
    LocalPort closed(false);
    RemoteUrl url(closed.Url());
    Start();
    EXPECT_LT(framesToBoard(), 30) << "a refused connection ends the wait at once";
  }
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    LocalPort silent(true);
    RemoteUrl url(silent.Url());
    SpiderGame& g = Start();
    Step(60);
    EXPECT_FALSE(g.Model().isHaveMap()) << "a second in, the silent server is still waited for";
    EXPECT_TRUE(g.Loading().Covering());
    const int frames = framesToBoard();
    EXPECT_LE(60 + frames, 5 * 60 + 2) << "but no longer than 5 s";
    EXPECT_TRUE(g.Model().isHaveMap());
    CloseNotices();
    EXPECT_TRUE(Settle());
  }
}

TEST_F(HomeTest, AStoredLandscapeChoiceStartsInALandscapeWindow) {
  {
    FilePreferences preferences = Preferences();
    preferences.SetInt("KEY_ORI", 1);
  }
  SpiderGame& g = Start();
  EXPECT_GT(g.GetApp().ScreenSize().x, g.GetApp().ScreenSize().y);
  CloseWindow();
  // A window the player sized stays as it is.
  SpiderGame& sized = StartSized(540, 960);
  EXPECT_LT(sized.GetApp().ScreenSize().x, sized.GetApp().ScreenSize().y);
}

// The loading screen's cover flash around an action: the action runs once the cover is up,
// and keys wait for it to go.
TEST_F(HomeTest, ShowLoadingCoversAnActionAndHoldsTheKeysMeanwhile) {
  SpiderGame& g = Start();
  CloseNotices();
  ASSERT_TRUE(Settle());
  const int32_t stock = g.Model().GetTotalStock();
  int ran = 0;
  g.Loading().ShowLoading([&ran] { ++ran; });
  Step();
  EXPECT_EQ(ran, 0);
  Key(SDLK_d);
  Step(12);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(g.Model().GetTotalStock(), stock) << "D reached the board under the cover";
  ASSERT_TRUE(Settle());
  Step(60);
  EXPECT_FALSE(g.Loading().Visible());
  Key(SDLK_d);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(g.Model().GetTotalStock(), stock - 1);
}

#ifdef SPIDER_SHELL_FRAME_DIR
// The loading screen, the home screen (with and without the stage list) and the quit question
// over it, in English and Vietnamese, portrait and landscape, for a person to look at.
TEST_F(HomeTest, SavesTheBootAndHomeScreensAsPictures) {
  FinishedGameBehind();
  const std::filesystem::path dir = SPIDER_SHELL_FRAME_DIR;
  std::filesystem::create_directories(dir);
  for (const auto& [w, h, shape] : {std::tuple{540, 960, "portrait"}, std::tuple{960, 540, "landscape"}}) {
    for (const auto& [language, code] : {std::pair{content::Language::English, "en"}, std::pair{content::Language::Vietnamese, "vn"}}) {
      SpiderGame& g = StartSized(w, h);
      SingleInstance<content::LocalizationManager>::TryInstance()->LoadLocalizedText(language);
      auto save = [&](const std::string& name) {
        ASSERT_TRUE(g.GetApp().Capture().SavePng((dir / (name + "-" + code + "-" + shape + ".png")).string()));
      };
      ASSERT_TRUE(SettleHome());
      g.Loading().ShowLoading(nullptr);
      Step(20);
      save("loading");
      Step(60);
      g.Home().Hide();
      Step(20);
      g.Home().Show();
      ASSERT_TRUE(SettleHome());
      save("home");
      g.Popups().Register(PopupType::Popup_Stage, [] { return std::make_unique<shell::DialogPopup>("Popup_Noti"); });
      g.Home().Hide();
      Step(20);
      g.Home().Show();
      ASSERT_TRUE(SettleHome());
      Key(SDLK_TAB);
      Step(2);
      save("home-stages");
      Key(SDLK_ESCAPE);
      Step(20);
      save("quit");
      CloseWindow();
    }
  }
}
#endif

}  // namespace
}  // namespace spider::app::test
