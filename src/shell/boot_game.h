#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/signal.h"
#include "engine/tween.h"
#include "engine/routine_runner.h"
#include "shell/screen_stack.h"

namespace spider {
class IPreferences;
}
namespace spider::engine {
class App;
class Group;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// The orientation choice at boot: the stored "KEY_ORI", else the remote "first_orientation"
// (a decimal 0, 1 or 2; anything else is portrait), which is then stored so that later starts
// keep it. 0 portrait, 1 landscape, 2 either.
int32_t ChooseOrientation(IPreferences& preferences, const std::string& firstOrientation);

// What the boot routine runs and waits on, in its order. Every member may be empty.
struct BootSteps {
  std::function<bool()> remoteReady;   // the remote values are in (or their wait is over)
  std::function<void()> orientation;   // reads and applies the orientation choice
  std::function<void()> startBoard;    // the home screen's start: a first deal, the saved game, or home
  std::function<bool()> themeReady;    // the selected theme's pictures are in
  std::function<void()> signIn;        // the game services, after DoneLoading
};

// The boot routine and the loading screen: a cover over everything (table colour, the logo,
// the title and three pulsing dots) that is up from the first frame and fades away over the
// board once the theme's pictures are in. While it covers, it is the top screen of the stack:
// keys, the back key and touches stop at it, and the screens under it (the board's clock) are
// covered. It leaves the stack as its fade begins, so the board takes input as it shows.
class BootGame : public IScreen, public std::enable_shared_from_this<BootGame> {
 public:
  // The longest the boot waits for the theme's pictures: past it the board shows with what
  // it has (the built-in theme, plain cards for what is missing) and the rest arrives later.
  static constexpr double kThemeWaitSeconds = 3.0;
  static constexpr double kSettleSeconds = 0.1;
  static constexpr float kFadeDelaySeconds = 0.1f;
  static constexpr float kFadeSeconds = 0.3f;

  BootGame(engine::App& app, ScreenStack& screens);
  ~BootGame() override;
  BootGame(const BootGame&) = delete;
  BootGame& operator=(const BootGame&) = delete;

  // Shows the loading screen at once and starts the routine; the steps that need not wait run
  // before this returns.
  void Start(BootSteps steps);
  // A short cover around an action: fades in over 0.15 s, runs the callback, holds 0.7 s and
  // fades out over 0.15 s.
  void ShowLoading(std::function<void()> callback);

  // The cover is up (or fading in); false once its fade-out has begun.
  bool Covering() const { return covering_; }
  // Something of it is still drawn.
  bool Visible() const;
  bool Finished() const { return finished_; }
  // Whether the theme wait ended on its time-out.
  bool ThemeTimedOut() const { return themeTimedOut_; }
  // Raised once, at the end of the boot.
  Signal<> DoneLoading;

  // ---- the screen stack ----
  void OnCovered() override;
  bool OnBack() override { return true; }

 private:
  engine::Routine Run(BootSteps steps);
  void Build();
  void Cover();
  void Uncover();
  void FadeOut(float delay, float seconds, std::function<void()> onHidden);
  void StartDots();
  void StopDots();
  void Place();
  void RefreshTexts();

  engine::App& app_;
  ScreenStack& screens_;
  engine::Node* root_ = nullptr;
  engine::Node* canvas_ = nullptr;
  engine::Node* glow_ = nullptr;
  int glowW_ = 0, glowH_ = 0;  // the pixels the light was cut at
  engine::Node* groupFadeOut_ = nullptr;
  engine::Group* group_ = nullptr;
  engine::Node* BgImage_ = nullptr;
  engine::Node* GameLogo_ = nullptr;
  engine::Node* AnimLoading_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* TxtLoading_ = nullptr;
  engine::Image* dots_[3] = {nullptr, nullptr, nullptr};
  engine::Tween fade_;
  engine::Tween dotsTween_;
  engine::RoutineHandle routine_;
  bool covering_ = false;
  bool onStack_ = false;
  bool finished_ = false;
  bool themeTimedOut_ = false;
  bool portrait_ = true;
  ScopedConnection resize_;
};

}  // namespace spider::shell
