// The boot routine's waits and its cover over the screens, and the orientation choice: a
// stored choice wins, else the remote value once, kept.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/ports.h"
#include "engine/app.h"
#include "engine/headless_harness.h"
#include "shell/boot_game.h"

namespace spider::shell {
namespace {

class Preferences : public IPreferences {
 public:
  bool HasKey(const std::string& key) const override { return ints.count(key) > 0; }
  int32_t GetInt(const std::string& key, int32_t fallback) const override {
    const auto it = ints.find(key);
    return it == ints.end() ? fallback : it->second;
  }
  void SetInt(const std::string& key, int32_t value) override { ints[key] = value; }
  std::string GetString(const std::string&, const std::string& fallback) const override { return fallback; }
  void SetString(const std::string&, const std::string&) override {}
  void DeleteKey(const std::string& key) override { ints.erase(key); }
  std::map<std::string, int32_t> ints;
};

struct Case {
  std::optional<int32_t> stored;
  std::string remote;
  int32_t chosen;
};

class ChooseOrientationTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseOrientationTest, AStoredChoiceWinsElseTheRemoteValueIsTakenAndKept) {
  const Case& c = GetParam();
  Preferences preferences;
  if (c.stored) preferences.SetInt("KEY_ORI", *c.stored);
  EXPECT_EQ(ChooseOrientation(preferences, c.remote), c.chosen);
  EXPECT_EQ(preferences.GetInt("KEY_ORI", -1), c.chosen) << "the choice is kept for the next start";
  EXPECT_EQ(ChooseOrientation(preferences, "2"), c.chosen) << "and the remote value is not asked again";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseOrientationTest,
                         ::testing::Values(Case{1, "0", 1}, Case{2, "1", 2}, Case{0, "1", 0},  // stored
                                           Case{std::nullopt, "1", 1}, Case{std::nullopt, "0", 0},
                                           Case{std::nullopt, "2", 2},
                                           // not a choice: portrait
                                           Case{std::nullopt, "", 0}, Case{std::nullopt, "7", 0},
                                           Case{std::nullopt, "-1", 0}, Case{std::nullopt, "1x", 0},
                                           Case{std::nullopt, " 1", 0},
                                           // a stored value out of range is asked again
                                           Case{9, "1", 1}));

// The board starts once the remote values are in, and the cover goes once the theme is in
// or, for a theme that never comes, after its time-out; the screen under it is covered
// meanwhile and hears no key.
TEST(BootGame, TheBoardWaitsForTheRemoteValuesAndTheCoverForTheThemeOrItsTimeOut) {
  for (const bool themeArrives : {true, false}) {
    SCOPED_TRACE(themeArrives ? "the theme arrives at 1 s" : "the theme never arrives");
    engine::HeadlessHarness h;
    struct Board : IScreen {
      int keys = 0;
      bool covered = false;
      void OnCovered() override { covered = true; }
      void OnUncovered() override { covered = false; }
      void OnKey(const SDL_Event& e) override { keys += e.type == SDL_KEYDOWN; }
    };
    auto board = std::make_shared<Board>();
    ScreenStack stack(h.GetApp());
    stack.SetBottom(board);
    auto boot = std::make_shared<BootGame>(h.GetApp(), stack);
    bool remote = false;
    int started = 0, done = 0, signedIn = 0;
    boot->DoneLoading.Connect([&done] { ++done; });
    BootSteps steps;
    steps.remoteReady = [&remote] { return remote; };
    steps.startBoard = [&started] { ++started; };
    steps.themeReady = [&h, themeArrives] { return themeArrives && h.GetApp().Time() >= 1.0; };
    steps.signIn = [&signedIn, &done] { signedIn += done; };
    boot->Start(steps);
    EXPECT_TRUE(board->covered);
    h.Step(30);
    EXPECT_EQ(started, 0) << "the board waits for the remote values";
    remote = true;
    h.Step();
    EXPECT_EQ(started, 1);
    h.Key(SDLK_d);
    h.StepUntil([&] { return boot->Finished(); }, 600);
    const double finished = h.GetApp().Time();
    EXPECT_NEAR(finished, themeArrives ? 1.1 : 0.6 + BootGame::kThemeWaitSeconds, 0.05);
    EXPECT_EQ(boot->ThemeTimedOut(), !themeArrives);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(signedIn, 1) << "the sign-in comes after DoneLoading";
    EXPECT_EQ(board->keys, 0) << "a key reached the board under the cover";
    h.Step();
    EXPECT_FALSE(board->covered) << "the board takes input as the fade begins";
    EXPECT_TRUE(boot->Visible());
    h.Step(30);
    EXPECT_FALSE(boot->Visible()) << "gone 0.4 s later";
    EXPECT_EQ(started, 1);
  }
}

// What opens under the cover (a notice at start) stays under it until it fades.
TEST(BootGame, TheCoverStaysTheTopScreenOverWhatOpensBeneathIt) {
  engine::HeadlessHarness h;
  ScreenStack stack(h.GetApp());
  auto boot = std::make_shared<BootGame>(h.GetApp(), stack);
  auto notice = std::make_shared<IScreen>();
  BootSteps steps;
  steps.startBoard = [&] { stack.Push(notice); };
  steps.themeReady = [] { return false; };
  boot->Start(steps);
  h.Step();
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Top(), boot.get());
  h.StepUntil([&] { return boot->Finished(); }, 600);
  h.Step();
  EXPECT_EQ(stack.Top(), notice.get());
}

}  // namespace
}  // namespace spider::shell
