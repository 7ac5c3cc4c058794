// The shell's small parts on their own: the stage list's locks and path, the how-to-play
// pages' file, the counters' wording and the touch feedback.
#include <gtest/gtest.h>

#include "engine/headless_harness.h"
#include "shell/how_to_play_popup.h"
#include "shell/item_view.h"
#include "shell/stage_list.h"
#include "shell/touch_panel.h"

namespace spider::shell {
namespace {

TEST(StageList, TheNextStageOpensOnceTheLastPlayedHasAStar) {
  struct Case {
    std::vector<Stage> records;
    int32_t stage;
    bool unlocked;
    int32_t star;
  };
  const std::vector<Case> cases = {
      {{}, 0, true, 0},                      // a new player has stage 1
      {{}, 1, false, 0},                     // and nothing after it
      {{{40, 1}}, 0, true, 1},               // stage 1 won with one star
      {{{40, 1}}, 1, true, 0},               // opens stage 2
      {{{40, 1}}, 2, false, 0},
      {{{40, 3}, {-1, 0}}, 2, false, 0},     // a record without a star keeps the next shut
      {{{40, 3}, {-1, 0}}, 1, true, 0},
      {{{40, 7}}, 0, true, 3},               // stars are drawn three at most
      {{{40, 2}}, -1, false, 0},
  };
  for (const Case& c : cases) {
    const StageItemData item = StageItemAt(c.stage, c.records);
    EXPECT_EQ(item.unlocked, c.unlocked) << "stage " << c.stage << " of " << c.records.size() << " records";
    EXPECT_EQ(item.star, c.star) << "stage " << c.stage << " of " << c.records.size() << " records";
  }
}

TEST(StageList, ThePathZigZagsFourStagesARow) {
  EXPECT_EQ(PlaceOfStage(0), (StagePlace{0, 0}));
  EXPECT_EQ(PlaceOfStage(3), (StagePlace{0, 3}));
  EXPECT_EQ(PlaceOfStage(4), (StagePlace{1, 3})) << "stage 5 starts row 1 at its right end, under stage 4";
  EXPECT_EQ(PlaceOfStage(7), (StagePlace{1, 0}));
  EXPECT_EQ(PlaceOfStage(8), (StagePlace{2, 0}));
  for (int32_t stage : {0, 1, 4, 6, 9, 39998, 39999}) EXPECT_EQ(StageAtPlace(PlaceOfStage(stage)), stage);
}

TEST(HowToPlayPages, ThePagesFileIsReadOrRefusedWithItsReason) {
  const auto pages = ParseHowToPlayPages(R"({"pages":[{"text":"Guide_Tuto0","picture":"ui/trophy"},{"text":"Guide_Tuto1"}]})");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].picture, "ui/trophy");
  EXPECT_EQ(pages[1].text, "Guide_Tuto1");
  EXPECT_TRUE(pages[1].picture.empty());
  for (const char* broken : {"", "[]", R"({"pages":[]})", R"({"pages":[{"picture":"a"}]})", R"({"pages":[{"text":""}]})",
                             R"({"pages":{"text":"Guide_Tuto0"}})", "{\"pages\":[{\"text\":\"\xff\"}]}"}) {
    std::string why;
    EXPECT_TRUE(ParseHowToPlayPages(broken, &why).empty()) << broken;
    EXPECT_FALSE(why.empty()) << broken;
  }
}

TEST(ItemView, TheValueIsGroupedAndPutIntoItsFormat) {
  EXPECT_EQ(ItemView::Format("", 12345), "12,345");
  EXPECT_EQ(ItemView::Format("Stars: {0}", 7), "Stars: 7");
  EXPECT_EQ(ItemView::Format("{0} / {0}", 1000), "1,000 / 1,000");
  EXPECT_EQ(ItemView::Format("no number", 3), "no number");
}

TEST(TouchPanel, EveryPressPlaysARingThatFadesAway) {
  engine::HeadlessHarness h;
  TouchPanel touches(h.GetApp());
  h.Step();
  h.Click({100, 100});
  h.FingerDown(3, {200, 300});
  h.Step();
  EXPECT_EQ(touches.Playing(), 2);
  h.Step(30);
  EXPECT_EQ(touches.Playing(), 0) << "the rings fade within a third of a second";
  // More presses than rings: the oldest is taken again, never a new node.
  for (int i = 0; i < 6; ++i) h.Click({10.0f * static_cast<float>(i), 50});
  h.Step();
  EXPECT_EQ(touches.Playing(), 4);
}

}  // namespace
}  // namespace spider::shell
