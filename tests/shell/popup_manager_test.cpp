// The popup manager on the headless frame loop: one instance per type (message boxes
// excepted), the stack and its closes, the sounds, the back key and the canvas's shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless_harness.h"
#include "shell/popup_manager.h"
#include "shell/screen_stack.h"

namespace spider::shell {
namespace {

// Each test builds a fresh fixture, drives the real manager through opens, closes and keys, and
// compares its counts with the screen stack and two records: the sounds played and the popups'
// show and hide calls. The manager's own count changes at once, while the screen stack and the
// fades move on only as frames are stepped, so the steps between a call and its check matter.
struct Sounds : ISoundPlayer {
  void PlaySoundFx(TypeSound sound) override { played.push_back(sound); }
  std::vector<TypeSound> played;
};

struct Counted : PopupBase {
  explicit Counted(std::vector<std::string>& l) : log(l) {}
  void OnCustomShow(const PopupArgs&) override {
    log.push_back("show");
    FadeIn(0.2f);
  }
  void OnCustomHide() override { log.push_back("hide"); }
  std::vector<std::string>& log;
};

struct Fixture {
  engine::HeadlessHarness h;
  // Declared before the manager because every popup holds a reference to it; members are destroyed
  // in reverse order, so the log outlives the popups.
  std::vector<std::string> log;
  Sounds sounds;
  ScreenStack screens{h.GetApp()};
  PopupManager manager{h.GetApp(), screens, &sounds};
  int made = 0;
  Fixture() {
    screens.SetBottom(std::make_shared<IScreen>());  // the board
    // Popup_Store is left out on purpose: a later test needs a type that has no factory.
    for (PopupType type : {PopupType::Popup_Menu, PopupType::MessageBox, PopupType::Popup_Result})
      manager.Register(type, [this] {
        // Counts factory runs, which lets a test tell a reused popup from a new one.
        ++made;
        return std::make_unique<Counted>(log);
      });
  }
};

TEST(PopupManager, OneInstancePerTypeOpenedTwiceNeedsTwoCloses) {
  Fixture f;
  PopupBase* first = f.manager.ShowPopup(PopupType::Popup_Menu, PopupArgs{});
  PopupBase* again = f.manager.ShowPopup(PopupType::Popup_Menu, PopupArgs{});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_EQ(f.made, 1);
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 2);
  f.h.Step();
  EXPECT_EQ(f.screens.Count(), 2) << "on the screen stack once, over the bottom";
  f.manager.HidePopup(true);
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 1);
  EXPECT_TRUE(first->Shown());
  f.manager.HidePopup(false);
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 0);
  // Two opens and two closes make three sounds.
  EXPECT_EQ(f.sounds.played, (std::vector<TypeSound>{TypeSound::open_popup, TypeSound::open_popup, TypeSound::close_popup}))
      << "the silent close plays nothing";
  EXPECT_EQ(f.manager.ShowPopup(PopupType::Popup_Menu, PopupArgs{}), nullptr) << "not reopened while it fades out";
  f.h.Step(20);
  EXPECT_FALSE(first->Shown());
  EXPECT_EQ(f.screens.Count(), 1) << "off the screen stack once the fade ended";
  EXPECT_EQ(f.manager.ShowPopup(PopupType::Popup_Menu, PopupArgs{}), first) << "kept and reused";
  // Four ShowPopup calls leave three "show" entries, since the one refused during the fade never
  // reaches OnCustomShow. Both closes log "hide", even the first, which leaves the popup on
  // screen.
  EXPECT_EQ(f.log, (std::vector<std::string>{"show", "show", "hide", "hide", "show"}));
}

TEST(PopupManager, MessageBoxesStackAndAHiddenOneIsReused) {
  Fixture f;
  PopupBase* a = f.manager.ShowPopup(PopupType::MessageBox, PopupArgs{});
  PopupBase* b = f.manager.ShowPopup(PopupType::MessageBox, PopupArgs{});
  EXPECT_NE(a, b);
  f.manager.HideAllPopup();
  f.h.Step(20);
  // Both boxes are hidden by now, and the one made first is handed out again, so the factory count
  // stays at 2.
  EXPECT_EQ(f.manager.ShowPopup(PopupType::MessageBox, PopupArgs{}), a);
  EXPECT_EQ(f.made, 2);
}

TEST(PopupManager, UnknownTypesOpenNothing) {
  Fixture f;
  EXPECT_EQ(f.manager.ShowPopup(PopupType::Popup_Store, PopupArgs{}), nullptr);
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 0);
  f.manager.HidePopup(true);  // an empty stack: nothing happens
  // Covers both calls above: neither the refused open nor the close on an empty stack makes a
  // sound.
  EXPECT_TRUE(f.sounds.played.empty());
}

TEST(PopupManager, TheBackKeyClosesTheTopPopupOnlyWhenItMayBeClosed) {
  Fixture f;
  f.manager.ShowPopup(PopupType::Popup_Menu, PopupArgs{});
  PopupBase* result = f.manager.ShowPopup(PopupType::Popup_Result, PopupArgs{});
  // Set after the popup is shown, so the flag must be read when the key arrives.
  result->isCanClose = false;
  f.h.Step();
  f.h.Key(SDLK_ESCAPE);
  f.h.Step();
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 2);
  result->isCanClose = true;
  f.h.Key(SDLK_ESCAPE);
  f.h.Step();
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 1);
  EXPECT_EQ(f.manager.GetPopupOnTopStack()->popupType, PopupType::Popup_Menu);
  // Pressed again during the fade, the key goes past the fading popup to the next one down.
  f.h.Key(SDLK_ESCAPE);
  f.h.Step();
  EXPECT_EQ(f.manager.TotalPopupOnStack(), 0);
}

TEST(PopupManager, TheBlockerCoversTheBoardOnlyWhileRaised) {
  Fixture f;
  EXPECT_FALSE(f.manager.Blocking());
  f.manager.OnBlockPannel(true);
  EXPECT_TRUE(f.manager.Blocking());
  f.manager.OnBlockPannel(false);
  EXPECT_FALSE(f.manager.Blocking());
}

}  // namespace
}  // namespace spider::shell
