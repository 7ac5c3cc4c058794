// The snapping pager: a drag follows the pointer and snaps to a page on release, the wheel
// turns a page a notch, and a press that became a drag is told apart from a tap on a page.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/button.h"
#include "engine/event_system.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/snap_pager.h"
#include "engine/tree_passes.h"
#include "engine/tween_manager.h"

namespace spider::engine {
namespace {

class SnapPagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareRoot(*root, {1000, 1000});
    events.AddRoot(root);
    Node& view = root->AddChild("Pager");
    view.SetRect({0, 0}, {0, 0}, {400, 300}, {100, 100});
    view.AddComponent<Image>();  // takes the presses between the pages' buttons
    pager = &view.AddComponent<SnapPager>(tweens);
    for (int i = 0; i < 3; ++i) pager->AddPage();
    pager->onPageChange.Connect([this](int page) { changes.push_back(page); });
  }
  // Across the pager from x by dx, in `steps` moves.
  void Drag(float x, float dx, int steps = 8) {
    events.PointerDown(kMousePointer, {x, 250});
    for (int i = 1; i <= steps; ++i) events.PointerMove(kMousePointer, {x + dx * static_cast<float>(i) / steps, 250});
  }
  void Release(float x) { events.PointerUp(kMousePointer, {x, 250}); }
  void Settle() {
    for (int i = 0; i < 60; ++i) tweens.Update(1.0f / 60);
  }

  std::shared_ptr<Node> root = Node::Create("root");
  EventSystem events;
  TweenManager tweens;
  SnapPager* pager = nullptr;
  std::vector<int> changes;
};

TEST_F(SnapPagerTest, ADragFollowsThePointerAndSnapsToTheNearestOrTheNextPage) {
  struct Case {
    float dx;
    int page;
  };
  // A fifth of the 400-unit page turns it; less springs back.
  for (const Case c : {Case{-60, 0}, Case{-100, 1}, Case{-260, 2}, Case{120, 1}, Case{50, 1}}) {
    const float before = pager->Position();
    Drag(350, c.dx);
    EXPECT_NEAR(pager->Position(), before - c.dx / 400, 1e-3f) << "the strip is under the pointer";
    EXPECT_TRUE(pager->IsDragging());
    Release(350 + c.dx);
    EXPECT_FALSE(pager->IsDragging());
    EXPECT_EQ(pager->CurrentPage(), c.page) << c.dx;
    EXPECT_TRUE(pager->IsMoving()) << "it snaps, not jumps";
    const size_t told = changes.size();
    Settle();
    EXPECT_EQ(changes.size() - told, c.page != static_cast<int>(std::lround(before)) ? 1u : 0u)
        << "told once it rests there";
    EXPECT_FLOAT_EQ(pager->Position(), static_cast<float>(c.page));
    EXPECT_FALSE(pager->IsMoving());
  }
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 1})) << "once for each page it came to rest on, none for a spring back";
  // Only the pages in view are drawn.
  EXPECT_FALSE(pager->Page(0).ActiveSelf());
  EXPECT_TRUE(pager->Page(1).ActiveSelf());
  EXPECT_FALSE(pager->Page(2).ActiveSelf());
  EXPECT_NEAR(pager->Page(1).WorldRect().Min().x, 100, 1e-3f);
}

TEST_F(SnapPagerTest, PastTheEndsTheStripGivesALittleAndSpringsBack) {
  Drag(150, 300);  // towards a page before the first
  EXPECT_LT(pager->Position(), 0.0f);
  EXPECT_GE(pager->Position(), -0.3f);
  Release(450);
  Settle();
  EXPECT_EQ(pager->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(pager->Position(), 0.0f);
  pager->GoToPage(5, false);
  EXPECT_EQ(pager->CurrentPage(), 2) << "kept within the pages";
  Drag(450, -380);
  EXPECT_LE(pager->Position(), 2.3f);
  Release(70);
  Settle();
  EXPECT_EQ(pager->CurrentPage(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST_F(SnapPagerTest, TheWheelTurnsAPageANotchAndFractionsAddUp) {
  pager->Wheel(1);
  EXPECT_EQ(pager->CurrentPage(), 1);
  pager->Wheel(0.5f);
  EXPECT_EQ(pager->CurrentPage(), 1);
  pager->Wheel(0.5f);
  EXPECT_EQ(pager->CurrentPage(), 2);
  pager->Wheel(1);
  EXPECT_EQ(pager->CurrentPage(), 2) << "no page after the last";
  pager->Wheel(0.6f);
  pager->Wheel(-0.6f);  // the other way starts afresh
  EXPECT_EQ(pager->CurrentPage(), 2);
  pager->Wheel(-0.6f);
  EXPECT_EQ(pager->CurrentPage(), 1);
  Settle();
  EXPECT_FLOAT_EQ(pager->Position(), 1.0f);
  EXPECT_EQ(changes, (std::vector<int>{1})) << "a snap overtaken by the next is no rest";
}

TEST_F(SnapPagerTest, AButtonOnAPageIsTappedButADragFromItTurnsThePage) {
  Node& b = pager->Page(0).AddChild("Day");
  b.SetRect({0, 0}, {0, 0}, {360, 80}, {20, 20});
  b.AddComponent<Image>();
  auto& button = b.AddComponent<Button>();
  int taps = 0;
  button.onClick.Connect([&] {
    if (!pager->IsDragging()) ++taps;
  });
  events.PointerDown(kMousePointer, {150, 150});
  events.PointerUp(kMousePointer, {150, 150});
  EXPECT_EQ(taps, 1);
  events.PointerDown(kMousePointer, {450, 150});
  events.PointerMove(kMousePointer, {400, 150});
  events.PointerMove(kMousePointer, {300, 150});
  events.PointerUp(kMousePointer, {300, 150});  // over the button, which moved with the page
  EXPECT_EQ(taps, 1) << "the drag's release is no tap";
  EXPECT_EQ(pager->CurrentPage(), 1);
}

}  // namespace
}  // namespace spider::engine
