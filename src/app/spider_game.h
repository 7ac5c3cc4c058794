#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "cinematic/cinematic_manager.h"

namespace spider {
class GameController;
class GameModel;
class IBoardView;
class ProfileModel;
}  // namespace spider

namespace spider::engine {
class App;
}
namespace spider::presentation {
class GamePlayUI;
}
namespace spider::cinematic {
class CinematicManager;
}

namespace spider::shell {
class BootGame;
class HomeUI;
class PopupManager;
struct SettingServices;
}  // namespace spider::shell
namespace spider::app {

class PlatformServices;


// The composition root: builds every single instance of the game, wires the rules' ports to
// the screen and the stand-in services, boots, and saves on pause, quit and close.
//
// Boot, in order: the data folders and preferences, the window, the joined packaged store,
// the configuration tables, the translations, the rules, the profile, the remote values
// (defaults at once, fetched in the background), the theme pictures; then, under the loading
// screen, the orientation and the board once the remote values are in: the saved game as it
// was, a first deal for a new player, else the home screen.
class SpiderGame {
 public:
  explicit SpiderGame(AppOptions options);
  ~SpiderGame();
  SpiderGame(const SpiderGame&) = delete;
  SpiderGame& operator=(const SpiderGame&) = delete;

  // False, with the reason in Error(), when the game cannot start.
  bool Boot();
  const std::string& Error() const { return error_; }

  // Frames until quit (or the frame limit of the options); the exit status.
  int Run();
  // One frame; false once quit was asked for.
  bool Frame();
  // Draws the board and writes it as a PNG.
  bool SaveScreenshot(const std::string& path);
  // Writes the profile (with the game in progress) and the window's place now.
  bool SaveNow();

  // Whether the board on screen came from the save file.
  bool Resumed() const { return resumed_; }
  // Whether the save could not be read and was put aside.
  bool SaveWasDamaged() const { return saveDamaged_; }

  engine::App& GetApp();
  GameModel& Model();
  GameController& Controller();
  ProfileModel& Profile();
  shell::PopupManager& Popups();
  shell::HomeUI& Home();
  // The boot routine and its loading screen.
  shell::BootGame& Loading();
  // The screen the player sees takes input: the cover is gone, no popup is up, and the home
  // screen has faded in or the board is free.
  bool TakesInput() const;
  IBoardView& Board();
  cinematic::CinematicManager& Celebration();
  // A board with every run on the foundation (the four suits in turn), as a win leaves it.
  void LoadWonBoard();
  // The admin's celebration test: that celebration (0 to 9) on a won board, then the result.
  void PlayCelebrationOnWonBoard(int32_t index);
  PlatformServices& Services();
  presentation::GamePlayUI& Screen();
  const std::filesystem::path& DataFolder() const { return dataFolder_; }

 private:
  struct Parts;
  bool BootWindow();
  bool BootContent();
  void BootRules();
  void BootThemes();
  void BootServices();
  void BuildScreen();
  void StartBoot();
  void ApplyOrientation(int32_t orientation);
  void StartBoard();
  void ShowMenu();
  void ShowSettings();
  shell::SettingServices MakeSettingServices();
  void ShowThemes();
  cinematic::CinematicManager::Hooks MakeCelebrationHooks();
  // The admin panel: a debug build, or --admin.
  bool AdminAllowed() const;
  void Hook();
  void AutoSave(double dt);

  AppOptions options_;
  std::filesystem::path dataFolder_;
  std::string error_;
  bool resumed_ = false;
  bool saveDamaged_ = false;
  bool booted_ = false;
  std::unique_ptr<Parts> parts_;
};

}  // namespace spider::app
