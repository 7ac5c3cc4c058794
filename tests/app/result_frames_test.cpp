// Pictures of the result, stage result and profile popups in both languages and both window
// shapes, saved into the build folder to be looked at (shell-frames/*.png).
#include <filesystem>

#include "app_fixture.h"
#include "content/localization_manager.h"
#include "core/game_model.h"
#include "profile/profile_model.h"
#include "shell/popup_args.h"
#include "shell/profile_popup.h"
#include "shell/result_popup.h"
#include "shell/result_stage_popup.h"

namespace spider::app::test {
namespace {

// Walks one running game through two languages and two window shapes, and in each of the four
// combinations opens the result, the profile on top of it, and then the stage result. Six pictures
// come out of each pass, 24 in all, told apart by a suffix of language and shape. The figures go
// into the model once, before the loops, so the passes show the same game. Nothing compares the
// pictures; the checks cover the popup on top of the stack and the success of each save.
struct Shape {
  const char* name;
  int width, height;
};

TEST_F(AppTest, ResultAndProfilePopupsAreDrawnInBothLanguagesAndShapes) {
  SpiderGame& g = Start();
  CloseNotices();
  const std::filesystem::path dir(SPIDER_SHELL_FRAME_DIR);
  std::filesystem::create_directories(dir);
  g.Profile().levelUser = 12;
  g.Profile().expUser = 140;
  g.Profile().idAvataSelected = 3;
  g.Profile().isNewNotiTitle = true;
  g.Model().gameState.stage = 4;
  g.Model().gameState.stageModel = StageModel{1, 8};
  g.Model().MyResult = ResultData{4215, 1337.4, 187, 2, 1};
  // 4215 against 3980: the score decides before moves and time, so this game beats the best.
  const ResultData best{3980, 1410.0, 203, 0, 0};
  auto save = [&](const std::string& name) {
    Step(3);
    EXPECT_TRUE(g.GetApp().Capture().SavePng((dir / (name + ".png")).string())) << name;
  };
  for (const auto language : {content::Language::English, content::Language::Vietnamese}) {
    content::LocalizationManager::Instance().LoadLocalizedText(language);
    const std::string lang = language == content::Language::English ? "en" : "vn";
    for (const Shape shape : {Shape{"portrait", 540, 960}, Shape{"landscape", 960, 540}}) {
      g.GetApp().SetWindowSize(shape.width, shape.height);
      Step(5);
      const std::string suffix = "_" + lang + "_" + shape.name;

      g.Popups().ShowPopup(PopupType::Popup_Result, shell::PopupArgs(shell::ResultArgs{g.Model().MyResult, best, false}));
      Step(20);
      auto* result = dynamic_cast<shell::ResultPopup*>(g.Popups().GetPopupOnTopStack());
      ASSERT_NE(result, nullptr);
      save("result_counting" + suffix);
      // The first picture needs the count still running, so it is taken before the skip; the next
      // one shows the final values.
      result->SkipAnimations();
      Step(40);
      save("result" + suffix);

      g.Popups().ShowPopup(PopupType::Popup_Profile, shell::PopupArgs(true));
      Step(20);
      auto* profile = dynamic_cast<shell::ProfilePopup*>(g.Popups().GetPopupOnTopStack());
      ASSERT_NE(profile, nullptr);
      Key(SDLK_TAB);
      save("profile_titles" + suffix);
      profile->ShowAvata();
      save("profile_avatars" + suffix);
      // Two hides for two popups: the profile first, then the result that stayed beneath it.
      g.Popups().HidePopup(false);
      g.Popups().HidePopup(false);
      Step(20);

      g.Popups().ShowPopup(PopupType::Popup_Result_Stage, shell::PopupArgs{});
      // With the three frames inside save, the two pictures fall 53 and 146 frames after opening.
      Step(50);
      save("result_stage_stars" + suffix);
      Step(90);
      save("result_stage" + suffix);
      g.Popups().HidePopup(false);
      Step(20);
    }
  }
}

}  // namespace
}  // namespace spider::app::test
