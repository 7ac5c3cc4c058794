// The settings in the whole game: every choice kept across a restart, the language applied at
// once to the board and the popup, the orientation turning the window, the keyboard alone.
#include <filesystem>
#include <vector>
#include <memory>
#include <string>

#include "app/window_memory.h"
#include "app/window_orientation.h"
#include "app_fixture.h"
#include "content/localization_manager.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/button.h"
#include "engine/node.h"
#include "engine/text.h"
#include "presentation/board_hud.h"
#include "presentation/x_button.h"
#include "profile/file_preferences.h"
#include "shell/dialog_popup.h"
#include "shell/language_setting.h"
#include "shell/popup_setting.h"

namespace spider::app::test {
namespace {

constexpr const char* kSwitches[] = {"btnSound",        "btnLeftHanded",   "btnUnrestrictedDeal",
                                     "btnAutoHints",    "btnAutoComplete", "btnUnrestrictedundo"};

class SettingsTest : public AppTest {
 protected:
  SpiderGame& Ready() {
    SpiderGame& g = Start();
    CloseNotices();
    EXPECT_TRUE(Settle());
    return g;
  }
  // The bar's Settings button, as a player opens it.
  shell::PopupSetting& Open() {
    Click(game->Screen().ButtonPoint("btnSettingGamePlay"));
    Step(15);  // the fade-in
    auto* popup = dynamic_cast<shell::PopupSetting*>(game->Popups().GetPopupOnTopStack());
    EXPECT_NE(popup, nullptr) << "the settings did not open";
    return *popup;
  }
  shell::PopupSetting* Top() const { return dynamic_cast<shell::PopupSetting*>(game->Popups().GetPopupOnTopStack()); }
  void Press(shell::PopupSetting& popup, const std::string& control) {
    engine::Vec2 at;
    ASSERT_TRUE(popup.ControlPoint(control, at)) << control << " is not shown";
    Click(at);
    Step(10);
  }
  int32_t Pref(const char* key, int32_t fallback = -99) {
    return game->Model().Preferences().GetInt(key, fallback);
  }
  bool SaveFrame(const std::string& name) {
    const std::filesystem::path dir(SPIDER_SHELL_FRAME_DIR);
    std::filesystem::create_directories(dir);
    return game->GetApp().Capture().SavePng((dir / (name + ".png")).string());
  }
};

TEST_F(SettingsTest, EveryChoiceIsKeptAcrossARestartAndShownWhenTheSettingsOpenAgain) {
  SpiderGame& g = Ready();
  const std::string runningMap = g.Model().gameState.NameMap;
  shell::PopupSetting& popup = Open();
  EXPECT_TRUE(popup.IsGameplay());
  EXPECT_TRUE(popup.IsMarked("btnCardTypeOne"));
  const GameModel& m = g.Model();
  const bool before[] = {m.isSoundOn,   m.isLeftHandedOn, m.isUnrestrictedDeal,
                         m.isAutoHints, m.isAutoComplete, m.isUnrestrictedUndo};
  for (const char* name : kSwitches) Press(popup, name);
  const bool after[] = {m.isSoundOn,   m.isLeftHandedOn, m.isUnrestrictedDeal,
                        m.isAutoHints, m.isAutoComplete, m.isUnrestrictedUndo};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(after[i], before[i]) << kSwitches[i] << " did not change";
    EXPECT_EQ(popup.IsMarked(kSwitches[i]), after[i]) << kSwitches[i] << " shows the old value";
  }

  // Four suits: the notice over the settings, the running deal kept, the next one four-suited.
  Press(popup, "btnCardTypeFour");
  ASSERT_NE(Top(), &popup) << "no notice about the next deal";
  Key(SDLK_RETURN);
  Step(15);
  ASSERT_EQ(Top(), &popup);
  EXPECT_TRUE(popup.IsMarked("btnCardTypeFour"));
  EXPECT_FALSE(popup.IsMarked("btnCardTypeOne"));
  EXPECT_EQ(g.Model().typeMap, 4);
  EXPECT_EQ(Pref(PrefKey::TypeMap), 4);
  EXPECT_EQ(g.Model().gameState.NameMap, runningMap) << "the running deal changed";

  Press(popup, "btnOrientationLandscape");
  Press(popup, "btnLanguageVietnamese");
  Key(SDLK_ESCAPE);
  Step(15);
  ASSERT_EQ(g.Popups().TotalPopupOnStack(), 0);
  CloseWindow();

  SpiderGame& again = Start(99);
  Step(15);
  const GameModel& n = again.Model();
  const bool restored[] = {n.isSoundOn,   n.isLeftHandedOn, n.isUnrestrictedDeal,
                           n.isAutoHints, n.isAutoComplete, n.isUnrestrictedUndo};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(restored[i], after[i]) << kSwitches[i] << " was not kept";
  EXPECT_EQ(n.typeMap, 4);
  EXPECT_EQ(Pref(PrefKey::Orientation), 1);
  EXPECT_EQ(Pref(PrefKey::Portrait), 1);
  EXPECT_FALSE(n.isPotrait);
  EXPECT_GT(again.GetApp().ScreenSize().x, again.GetApp().ScreenSize().y) << "the window opened in portrait";
  EXPECT_EQ(content::LocalizationManager::Instance().CurrentLanguage(), content::Language::Vietnamese);
  EXPECT_EQ(again.Screen().Button("btnHint")->Text(), "Gợi ý");
  ASSERT_TRUE(Settle());
  shell::PopupSetting& shown = Open();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.IsMarked(kSwitches[i]), after[i]) << kSwitches[i];
  EXPECT_TRUE(shown.IsMarked("btnCardTypeFour"));
  EXPECT_TRUE(shown.IsMarked("btnOrientationLandscape"));
  EXPECT_FALSE(shown.IsMarked("btnOrientationPortrait"));
  EXPECT_TRUE(shown.IsMarked("btnLanguageVietnamese"));
  EXPECT_EQ(shown.Title(), "Cài đặt");
}

// The texts of the board and of the open popup follow the language in the frame it changes.
TEST_F(SettingsTest, TheLanguageChangesAtOnceOnTheBoardAndInThePopup) {
  SpiderGame& g = Ready();
  shell::PopupSetting& popup = Open();
  EXPECT_EQ(popup.Title(), "Settings");
  EXPECT_EQ(popup.TextOf("btnSound"), "Sound");
  EXPECT_EQ(popup.TextOf("btnLanguageVietnamese"), "Tiếng Việt");
  Press(popup, "btnLanguageVietnamese");
  EXPECT_EQ(popup.Title(), "Cài đặt");
  EXPECT_EQ(popup.TextOf("btnSound"), "Âm thanh");
  EXPECT_EQ(popup.TextOf("SuitsTitle"), "Số chất");
  EXPECT_TRUE(popup.IsMarked("btnLanguageVietnamese"));
  EXPECT_EQ(g.Screen().Button("btnHint")->Text(), "Gợi ý");
  EXPECT_EQ(g.Screen().Button("btnSettingGamePlay")->Text(), "Cài đặt");
  EXPECT_NE(g.Screen().Hud().Text().find("Điểm"), std::string::npos) << g.Screen().Hud().Text();
  EXPECT_EQ(Pref(shell::LanguageSetting::kKey), 1);

  Press(popup, "btnOrientationLandscape");
  ASSERT_EQ(Top(), &popup);
  Press(popup, "btnLanguageEnglish");
  EXPECT_EQ(popup.Title(), "Settings");
  EXPECT_EQ(g.Screen().Button("btnHint")->Text(), "Hint");
  EXPECT_NE(g.Screen().Hud().Text().find("Score"), std::string::npos) << g.Screen().Hud().Text();
  EXPECT_EQ(Pref(shell::LanguageSetting::kKey), 0);
}

// Portrait and landscape turn the window (headless: the app's screen) and lay the popup out
// again; free rotation leaves the window and the stored portrait flag as they were.
TEST_F(SettingsTest, TheOrientationChoiceTurnsTheWindowAndFreeRotationLeavesIt) {
  SpiderGame& g = Ready();
  shell::PopupSetting& popup = Open();
  const engine::Vec2 tall = g.GetApp().ScreenSize();
  ASSERT_LT(tall.x, tall.y);
  EXPECT_TRUE(popup.IsMarked("btnOrientationPortrait")) << "the first start is portrait";

  Press(popup, "btnOrientationLandscape");
  EXPECT_EQ(g.GetApp().ScreenSize(), (engine::Vec2{tall.y, tall.x}));
  EXPECT_FALSE(g.Popups().IsPortrait());
  EXPECT_EQ(Pref(PrefKey::Orientation), 1);
  EXPECT_EQ(Pref(PrefKey::Portrait), 1);
  EXPECT_FALSE(g.Model().isPotrait);
  EXPECT_FALSE(g.Screen().Layout().portrait);
  engine::Vec2 at;
  ASSERT_TRUE(popup.ControlPoint("btnOrientationAuto", at)) << "the popup lost its controls when it turned";

  Press(popup, "btnOrientationAuto");
  EXPECT_TRUE(popup.IsMarked("btnOrientationAuto"));
  EXPECT_EQ(g.GetApp().ScreenSize(), (engine::Vec2{tall.y, tall.x})) << "free rotation turned the window";
  EXPECT_EQ(Pref(PrefKey::Orientation), 2);
  EXPECT_EQ(Pref(PrefKey::Portrait), 1) << "free rotation changed the portrait flag";

  Press(popup, "btnOrientationPortrait");
  EXPECT_EQ(g.GetApp().ScreenSize(), tall);
  EXPECT_TRUE(g.Popups().IsPortrait());
  EXPECT_EQ(Pref(PrefKey::Orientation), 0);
  EXPECT_EQ(Pref(PrefKey::Portrait), 0);
  EXPECT_TRUE(g.Model().isPotrait);
}

// Escape, the close button, and Tab and Enter alone: open, toggle, close.
TEST_F(SettingsTest, ThePopupClosesWithEscapeAndItsCloseButtonAndWorksByKeyboardAlone) {
  SpiderGame& g = Ready();
  Open();
  Key(SDLK_ESCAPE);
  Step(15);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "Escape did not close it";

  shell::PopupSetting& popup = Open();
  Press(popup, "Close");
  Step(5);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "its close button did not close it";

  Open();
  const bool sound = g.Model().isSoundOn;
  // The first Tab shows the focus on the first choice; the suits come before the switches.
  for (int i = 0; i < 4; ++i) Key(SDLK_TAB);
  ASSERT_NE(popup.Focused(), nullptr);
  EXPECT_EQ(popup.Focused()->GetNode().Name(), "btnSound");
  Key(SDLK_RETURN);
  EXPECT_NE(g.Model().isSoundOn, sound);
  EXPECT_EQ(popup.IsMarked("btnSound"), g.Model().isSoundOn);
  // Back to the first choice, and from there round to the close button.
  Key(SDLK_UP);
  Key(SDLK_UP);
  Key(SDLK_UP);
  ASSERT_NE(popup.Focused(), nullptr);
  EXPECT_EQ(popup.Focused()->GetNode().Name(), "btnCardTypeOne");
  Key(SDLK_LEFT);
  EXPECT_EQ(popup.Focused()->GetNode().Name(), "Close");
  Key(SDLK_RETURN);
  Step(15);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0) << "Enter on the close button did not close it";
}

// A way out of the settings shows only when the game has what it leads to, and opens it over
// the settings, so that closing it comes back to them.
TEST_F(SettingsTest, AnEntryShowsOnlyWhenItsPopupExistsAndOpensOverTheSettings) {
  SpiderGame& g = Ready();
  shell::PopupSetting& popup = Open();
  EXPECT_EQ(popup.IsControlShown("btnGuide"), g.Popups().IsRegistered(PopupType::Popup_HowToPlay));
  EXPECT_EQ(popup.IsControlShown("btnAvatar"), g.Popups().IsRegistered(PopupType::Popup_Profile));
  EXPECT_TRUE(popup.IsControlShown("btnLeaderboard")) << "the leaderboard service is there, yet its entry is hidden";
  Key(SDLK_ESCAPE);
  Step(15);

  g.Popups().Register(PopupType::Popup_HowToPlay, [] { return std::make_unique<shell::DialogPopup>(); });
  Open();
  ASSERT_TRUE(popup.IsControlShown("btnGuide"));
  Press(popup, "btnGuide");
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 2);
  EXPECT_NE(Top(), &popup);
  Key(SDLK_ESCAPE);
  Step(15);
  EXPECT_EQ(Top(), &popup) << "closing the guide did not come back to the settings";
}

// Every control and every text lies inside the window, and no text runs past its room, in
// both languages, in both shapes, on a tall narrow window and on a nearly square one. The
// frames are saved to be looked at.
TEST_F(SettingsTest, EveryControlAndTextFitsTheWindowInEveryShapeAndLanguage) {
  SpiderGame& g = Ready();
  // Stand-ins, so that the sheet shows its every row.
  for (PopupType type : {PopupType::Popup_HowToPlay, PopupType::Popup_Profile})
    if (!g.Popups().IsRegistered(type)) g.Popups().Register(type, [] { return std::make_unique<shell::DialogPopup>(); });
  shell::PopupSetting& popup = Open();
  const std::vector<std::string> controls = {
      "Title", "Close", "btnCardTypeOne", "btnCardTypeFour", "btnSound", "btnUnrestrictedundo",
      "btnOrientationPortrait", "btnOrientationAuto", "btnLanguageEnglish", "btnLanguageVietnamese",
      "btnGuide", "btnAvatar"};
  struct Shape {
    const char* name;
    int width, height;
  };
  for (const char* language : {"btnLanguageEnglish", "btnLanguageVietnamese"}) {
    g.GetApp().SetWindowSize(540, 960);
    Step(5);
    Press(popup, language);
    for (const Shape& shape : {Shape{"portrait", 540, 960}, Shape{"landscape", 960, 540}, Shape{"tall", 480, 1040},
                               Shape{"square", 700, 640}}) {
      g.GetApp().SetWindowSize(shape.width, shape.height);
      Step(20);
      const std::string frame = std::string("settings-") + (std::string(language) == "btnLanguageEnglish" ? "en-" : "vn-") + shape.name;
      ASSERT_TRUE(SaveFrame(frame));
      const engine::Vec2 screen = g.GetApp().ScreenSize();
      for (const std::string& name : controls) {
        engine::Rect r;
        ASSERT_TRUE(popup.ControlRect(name, r)) << name << " is not shown in " << frame;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= screen.x && r.y + r.h <= screen.y)
            << name << " leaves the window in " << frame;
      }
      std::vector<engine::Node*> nodes{&popup.Root()};
      while (!nodes.empty()) {
        engine::Node* n = nodes.back();
        nodes.pop_back();
        for (const auto& child : n->Children()) nodes.push_back(child.get());
        const auto* text = n->GetComponent<engine::Text>();
        if (!text || !n->ActiveInHierarchy() || text->wrap) continue;
        EXPECT_LE(text->PreferredSize(g.GetApp().Fonts()).x, n->SizeDelta().x + 1)
            << "\"" << text->GetText() << "\" runs past its room in " << frame;
      }
    }
  }
  // The keyboard's focus, and the suit notice over the settings.
  g.GetApp().SetWindowSize(540, 960);
  Step(20);
  for (int i = 0; i < 4; ++i) Key(SDLK_TAB);
  ASSERT_TRUE(SaveFrame("settings-vn-portrait-focus"));
  Press(popup, "btnCardTypeTwo");
  Step(10);
  ASSERT_TRUE(SaveFrame("settings-vn-portrait-suit-notice"));
}

TEST(WindowOrientationTest, AWindowIsTurnedOnlyWhenItHasTheOtherShape) {
  struct Case {
    int32_t choice;
    int width, height;
    int turnedWidth, turnedHeight;
  };
  const Case cases[] = {
      {orientation::kLandscape, 540, 960, 960, 540},  {orientation::kPortrait, 960, 540, 540, 960},
      {orientation::kPortrait, 540, 960, 540, 960},   {orientation::kLandscape, 1200, 700, 1200, 700},
      {orientation::kPortrait, 800, 800, 450, 800},   {orientation::kLandscape, 800, 800, 800, 800},
      {orientation::kFree, 540, 960, 540, 960},       {orientation::kFree, 960, 540, 960, 540},
  };
  for (const Case& c : cases) {
    int w = c.width, h = c.height;
    orientation::TurnedSize(c.choice, w, h);
    EXPECT_EQ(w, c.turnedWidth) << c.choice << " " << c.width << "x" << c.height;
    EXPECT_EQ(h, c.turnedHeight) << c.choice << " " << c.width << "x" << c.height;
  }
}

// A window the player left in the other shape (or a size kept from before the choice) opens
// in the chosen shape; free rotation opens it as it was.
TEST_F(SettingsTest, TheWindowOpensInTheChosenShape) {
  for (const auto& [choice, landscape] : {std::pair{orientation::kLandscape, true}, std::pair{orientation::kFree, false},
                                          std::pair{orientation::kPortrait, false}}) {
    game.reset();
    {
      FilePreferences preferences(folder / FilePreferences::kFileName);
      preferences.SetInt(PrefKey::Orientation, choice);
      preferences.SetInt(WindowMemory::kWidth, choice == orientation::kPortrait ? 960 : 540);
      preferences.SetInt(WindowMemory::kHeight, choice == orientation::kPortrait ? 540 : 960);
    }
    SpiderGame& g = Start();
    const engine::Vec2 size = g.GetApp().ScreenSize();
    EXPECT_EQ(size.x > size.y, landscape) << "choice " << choice << ": " << size.x << "x" << size.y;
  }
}

}  // namespace
}  // namespace spider::app::test
