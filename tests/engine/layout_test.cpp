/*
 * Checks where nodes end up, in world coordinates with y pointing up. Anchor and transform results
 * are read straight after the setters, while the layout component tests run TickTree first, with
 * zero elapsed time, to have children placed. The canvas test calls PrepareRoot with a screen size
 * before it measures. Expected values are worked out by hand from the sizes given in each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas_scaler.h"
#include "engine/grid_layout.h"
#include "engine/node.h"
#include "engine/tree_passes.h"
#include "engine/vertical_layout.h"

namespace spider::engine {
namespace {

void ExpectVec(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

TEST(Anchors, StretchedAndCornerAnchoredChildrenFollowTheParent) {
  auto root = Node::Create("root");
  root->SetRect({0, 0}, {0, 0}, {400, 200});
  auto& fill = root->AddChild("fill");
  fill.SetAnchors({0, 0}, {1, 1});
  fill.SetSizeDelta({-20, -20});  // 10 in from every edge
  // A stretched size is the span between the anchors plus the delta: 400 - 20 and 200 - 20.
  ExpectVec(fill.Size(), {380, 180});
  ExpectVec(fill.WorldRect().Min(), {10, 10});

  auto& corner = root->AddChild("corner");
  corner.SetRect({1, 1}, {1, 1}, {50, 30}, {-5, -5});  // top-right, 5 in
  ExpectVec(corner.WorldRect().Max(), {395, 195});

  // No tick follows, so both children must derive their placement from the parent's new size: 800
  // - 20 = 780 for the fill and 800 - 5 = 795 for the corner.
  root->SetSizeDelta({800, 400});
  ExpectVec(fill.Size(), {780, 380});
  ExpectVec(corner.WorldRect().Max(), {795, 395});
}

TEST(Transforms, ScaleRotationAndReparentingKeepWorldPlacement) {
  auto root = Node::Create("root");
  root->SetRect({0, 0}, {0, 0}, {1000, 1000});
  auto& a = root->AddChild("a");
  a.SetLocalPosition({100, 100});
  a.SetScale(2.0f);
  a.SetRotation(90.0f);
  auto& b = a.AddChild("b");
  b.SetLocalPosition({10, 0});
  // (10, 0) doubled is (20, 0), turned 90 degrees counter-clockwise is (0, 20), and a's position
  // (100, 100) is added.
  ExpectVec(b.WorldPosition(), {100, 120});  // rotated a quarter turn, doubled
  ExpectVec(b.WorldScale(), {2, 2});
  auto& other = root->AddChild("other");
  other.SetLocalPosition({500, 500});
  // The second argument asks for the world placement to be kept. b leaves a's doubling and quarter
  // turn behind, so its own scale and rotation have to take them over for the checks below to
  // hold.
  b.SetParent(&other, true);
  ExpectVec(b.WorldPosition(), {100, 120});
  ExpectVec(b.WorldScale(), {2, 2});
  EXPECT_NEAR(b.WorldRotation(), 90.0f, 1e-3f);
  ExpectVec(b.WorldToLocal(b.LocalToWorld({3, 4})), {3, 4});
}

TEST(Tree, SiblingOrderActiveFlagAndCyclesAreHandled) {
  auto root = Node::Create("root");
  auto& a = root->AddChild("a");
  auto& b = root->AddChild("b");
  auto& c = root->AddChild("c");
  // The order becomes c, a, b, which moves b from index 1 to 2.
  c.SetAsFirstSibling();
  EXPECT_EQ(root->Child(0), &c);
  EXPECT_EQ(b.SiblingIndex(), 2);
  root->SetParent(&a);  // would make a cycle: refused
  EXPECT_EQ(root->Parent(), nullptr);
  auto& deep = b.AddChild("deep");
  b.SetActive(false);
  // A node's own flag and its effective state are separate: hiding b leaves deep's own flag set,
  // so showing b again brings deep back without touching it.
  EXPECT_FALSE(deep.ActiveInHierarchy());
  EXPECT_TRUE(deep.ActiveSelf());
  b.SetActive(true);
  EXPECT_TRUE(deep.ActiveInHierarchy());
}

// The pile chain: each card lays out the next under it with the top padding as the spacing.
TEST(VerticalLayout, ChainedCardsStepDownByTheTopPadding) {
  auto root = Node::Create("root");
  root->SetRect({0, 0}, {0, 0}, {1000, 2000});
  Node* parent = &root->AddChild("pile");
  parent->SetRect({0, 1}, {0, 1}, {100, 140}, {50, -10});
  std::vector<Node*> cards;
  for (int i = 0; i < 4; ++i) {
    // Each round puts a layout on the current parent and one card below it, then descends. Layout
    // 0 sits on the pile and layout i on card i-1, so layout i places card i, and the last card
    // has no layout.
    auto& layout = parent->AddComponent<VerticalLayout>();
    layout.SetPaddingTop(i == 0 ? 0.0f : 40.0f);
    Node& card = parent->AddChild("card");
    card.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {100, 140});
    cards.push_back(&card);
    parent = &card;
  }
  // One tick has to settle all four nested levels, since each card's place depends on the card
  // above it. The tops then lie 0, 40, 80 and 120 below the first.
  TickTree(*root, 0.0f);
  const float top0 = cards[0]->WorldRect().Max().y;
  for (size_t i = 1; i < cards.size(); ++i)
    EXPECT_NEAR(cards[i]->WorldRect().Max().y, top0 - 40.0f * static_cast<float>(i), 1e-3f);
  EXPECT_NEAR(cards[0]->WorldRect().Min().x, cards[3]->WorldRect().Min().x, 1e-3f);

  // The layout on card 0 places card 1, so this changes the step between those two from 40 to 25.
  cards[0]->GetComponent<VerticalLayout>()->SetPaddingTop(25.0f);
  TickTree(*root, 0.0f);
  EXPECT_NEAR(cards[1]->WorldRect().Max().y, top0 - 25.0f, 1e-3f);
}

TEST(VerticalLayout, SkipsInactiveChildrenAndUsesSpacing) {
  auto root = Node::Create("root");
  root->SetRect({0, 0}, {0, 0}, {200, 500});
  auto& layout = root->AddComponent<VerticalLayout>();
  layout.SetSpacing(10);
  layout.SetPadding({5, 5, 20, 0});
  auto& a = root->AddChild("a");
  auto& hidden = root->AddChild("hidden");
  auto& b = root->AddChild("b");
  for (Node* n : {&a, &hidden, &b}) n->SetSizeDelta({50, 100});
  hidden.SetActive(false);
  TickTree(*root, 0.0f);
  // The first top edge is the root's height less the top padding: 500 - 20.
  EXPECT_NEAR(a.WorldRect().Max().y, 480, 1e-3f);
  // The step is one height and one spacing, 100 + 10. Had the hidden child kept its slot, b would
  // start at 260 instead of 370.
  EXPECT_NEAR(b.WorldRect().Max().y, 480 - 110, 1e-3f);
  EXPECT_NEAR(a.WorldRect().Min().x, 5, 1e-3f);
}

TEST(GridLayout, FixedColumnsFillRowsFromTheTopLeft) {
  auto root = Node::Create("root");
  root->SetRect({0, 0}, {0, 0}, {300, 300});
  auto& grid = root->AddComponent<GridLayout>();
  grid.SetCellSize({80, 50});
  grid.SetSpacing({10, 5});
  grid.SetConstraint(GridLayout::Constraint::FixedColumnCount, 3);
  std::vector<Node*> items;
  for (int i = 0; i < 5; ++i) items.push_back(&root->AddChild());
  TickTree(*root, 0.0f);
  // Column x is the index times 80 + 10, so the third column starts at 180. The first row's lower
  // edge is 300 - 50 = 250, and the next row is 50 + 5 lower, at 195.
  ExpectVec(items[0]->WorldRect().Min(), {0, 250});
  ExpectVec(items[2]->WorldRect().Min(), {180, 250});
  ExpectVec(items[3]->WorldRect().Min(), {0, 195});
  // The items were given no size of their own; the grid imposes its cell size.
  ExpectVec(items[4]->Size(), {80, 50});
}

// match 0 uses the width ratio, 1 the height ratio, and values between blend them geometrically:
// width ratio to the power (1 - match) times height ratio to the power match. For 1920x1080 the
// two ratios are 16/9 and 9/16, so 0.5 gives exactly 1 and 0.25 gives the square root of 16/9.
struct ScalerCase {
  Vec2 screen;
  float match;
  float factor;
};

TEST(CanvasScaler, FactorBlendsWidthAndHeightInPortraitAndLandscape) {
  const Vec2 reference{1080, 1920};
  const ScalerCase cases[] = {
      {{540, 960}, 0.0f, 0.5f},                     // same shape, half size
      {{1080, 1920}, 0.5f, 1.0f},                   //
      {{1920, 1080}, 0.0f, 1920.0f / 1080.0f},      // landscape, width
      {{1920, 1080}, 1.0f, 1080.0f / 1920.0f},      // landscape, height
      {{1920, 1080}, 0.5f, 1.0f},                   // geometric middle
      {{1920, 1080}, 0.25f, std::pow(1920.0f / 1080.0f, 0.5f)},
      {{1080, 2400}, 0.0f, 1.0f},                   // tall phone, width
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CanvasScaler::ScaleFactorFor(c.screen, reference, c.match), c.factor, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  // A screen without size gives the neutral factor 1, not 0, so sizes can still be divided by it.
  EXPECT_FLOAT_EQ(CanvasScaler::ScaleFactorFor({0, 0}, reference, 0.5f), 1.0f);
}

TEST(CanvasScaler, CanvasCoversTheScreenInCanvasUnits) {
  for (Vec2 screen : {Vec2{540, 960}, Vec2{1920, 1080}}) {
    auto root = Node::Create("root");
    auto& canvas = root->AddChild("canvas");
    canvas.AddComponent<CanvasScaler>(Vec2{1080, 1920}, 0.0f);
    PrepareRoot(*root, screen);
    // With match 0 only the width counts. The factors are 0.5 and 16/9, which make the canvas
    // 1080x1920 and 1080x607.5 in its own units.
    const float factor = screen.x / 1080.0f;
    ExpectVec(canvas.Size(), screen / factor);
    ExpectVec(canvas.WorldRect().Min(), {0, 0});
    ExpectVec(canvas.WorldRect().Max(), screen);
    // A child anchored to the canvas top keeps its distance in canvas units.
    auto& bar = canvas.AddChild("bar");
    bar.SetRect({0.5f, 1.0f}, {0.5f, 1.0f}, {1080, 100}, {0, -50});
    // The 50 canvas units become 25 on the small screen, putting the bar's top at 935, and about
    // 88.9 on the wide one.
    EXPECT_NEAR(bar.WorldRect().Max().y, screen.y - 50 * factor, 1e-2f);
  }
}

}  // namespace
}  // namespace spider::engine
