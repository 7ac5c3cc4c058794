// The board's layout for every window shape and hand, and the spacing rule of a pile's cards.
#include <gtest/gtest.h>

#include <numeric>

#include "presentation/board_layout.h"

namespace spider::presentation {
namespace {

// Default settings: the expected gaps in the cases below are tied to these defaults and change
// with them.
const SettingConfigManager kSettings{};

// An upright window with 1920 - 500 = 1420 units for a pile, enough that the cases with few cards
// get their gap from the settings and not from lack of room.
SpacingContext Portrait(bool compressed = false) {
  SpacingContext c;
  c.compressed = compressed;
  c.aspect = 1080.0f / 1920.0f;
  c.heightUnits = 1920;
  c.reservedUnits = 500;
  return c;
}

// One row of the table: openInPile is the number of face-up cards the rule is told of, and
// expected is the gap in layout units. The name becomes the test's suffix, so it must be unique
// and made of letters and digits.
struct SpacingCase {
  const char* name;
  SpacingContext ctx;
  SpacingCard card;
  int openInPile;
  int expected;
};

class CardSpacingTest : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(CardSpacingTest, GivesTheGapOfTheRule) {
  const SpacingCase& c = GetParam();
  EXPECT_EQ(CardSpacing(kSettings, c.ctx, c.card, c.openInPile), c.expected);
}

// A wide window with 1080 - 100 = 980 units for a pile.
SpacingContext Landscape() {
  SpacingContext c;
  c.landscape = true;
  c.aspect = 1920.0f / 1080.0f;
  c.heightUnits = 1080;
  c.reservedUnits = 100;
  return c;
}

// Leaves so little height that the room decides the gap: three open cards share 90 units and get
// 30 each, while forty would get about 2 and are held at 10.
SpacingContext Crowded() {
  SpacingContext c = Portrait();
  c.reservedUnits = 1920 - 140 - 90;  // 90 units left under the first card
  return c;
}

// Settings: closed 18/10, cannot move 34/22, can move 46 (portrait); M is 12 in portrait.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardSpacingTest,
    ::testing::Values(
        SpacingCase{"FaceDown", Portrait(), {false, false}, 5, 18},
        SpacingCase{"FaceDownCompressed", Portrait(true), {false, false}, 5, 10},
        SpacingCase{"FaceDownClosesUpPastM", Portrait(), {false, false}, 12 + 1, 13},
        SpacingCase{"FaceDownNeverBelowTen", Portrait(), {false, false}, 12 + 3, 10},
        SpacingCase{"Movable", Portrait(), {true, true}, 6, 46},
        SpacingCase{"MovableIgnoresCompression", Portrait(true), {true, true}, 6, 46},
        SpacingCase{"Blocked", Portrait(), {true, false}, 6, 34},
        SpacingCase{"BlockedCompressed", Portrait(true), {true, false}, 6, 22},
        SpacingCase{"NoneOpenYetTakesTheBase", Portrait(), {true, true}, 0, 46},
        SpacingCase{"CrowdedSharesTheRoom", Crowded(), {true, true}, 3, 30},
        SpacingCase{"CrowdedNeverBelowTen", Crowded(), {true, true}, 40, 10},
        SpacingCase{"LandscapeSettings", Landscape(), {true, true}, 4, 34},
        SpacingCase{"LandscapeWideScreenAllowsMoreOpenCards", Landscape(), {false, false}, 16, 14}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PileSpacing, ALongPileAlwaysEndsInsideThePlayArea) {
  // Six face-down cards under 36 face-up ones that cannot move: far past what the rule fits.
  std::vector<SpacingCard> pile(6, {false, false});
  // Makes 42 cards, hence 41 gaps that count. In the crowded window 90 units over 41 gaps is about
  // 2 each, so PileSpacing has to go below the floor of 10 that CardSpacing keeps for a single
  // card.
  pile.insert(pile.end(), 36, {true, false});
  pile.back().canMove = true;
  for (const SpacingContext& ctx : {Portrait(), Landscape(), Crowded()}) {
    const auto gaps = PileSpacing(kSettings, ctx, pile);
    ASSERT_EQ(gaps.size(), pile.size());
    // The last gap is left out because no card lies below the last one; that card adds its full
    // height instead. The extra unit in the check allows for rounding.
    const int used = std::accumulate(gaps.begin(), gaps.end() - 1, 0);
    EXPECT_LE(used + kCardUnitsHigh, ctx.heightUnits - ctx.reservedUnits + 1);
    // Where there is room for it, every index still peeks out.
    const bool roomy = ctx.heightUnits - ctx.reservedUnits > 400;
    // Portrait has 1420 units and landscape 980, so both count as roomy and must show at least 4
    // units of each card. The crowded window has 230 and is only asked for 1, so that no two cards
    // coincide.
    for (int g : gaps) EXPECT_GE(g, roomy ? 4 : 1);
  }
}

// These five cards need far less than the 1420 units available, so fitting the pile must not alter
// the gaps: two closed at 18, one blocked at 34, two movable at 46.
TEST(PileSpacing, AShortPileKeepsTheRuleAsItIs) {
  const std::vector<SpacingCard> pile{{false, false}, {false, false}, {true, false}, {true, true}, {true, true}};
  EXPECT_EQ(PileSpacing(kSettings, Portrait(), pile), (std::vector<int>{18, 18, 34, 46, 46}));
}

// The count rounds up, so a last deal that is not full still shows a stack: 51 cards at ten a deal
// give 6, and 4 cards give 1. An empty stock gives none.
TEST(StockStacks, OneStackPerDealLeft) {
  EXPECT_EQ(StockStackCount(50, 10), 5);
  EXPECT_EQ(StockStackCount(51, 10), 6);
  EXPECT_EQ(StockStackCount(0, 10), 0);
  EXPECT_EQ(StockStackCount(4, 10), 1);
}

// A window size and hand with the layout code they must give: 0 and 1 are portrait for the left
// and right hand, 2 and 3 landscape. A square window counts as landscape, so 800 by 800 with the
// right hand gives 3.
struct Shape {
  float w, h;
  bool left;
  int code;
};

class LayoutTest : public ::testing::TestWithParam<Shape> {};

TEST_P(LayoutTest, EverythingFitsTheWindowWithoutOverlap) {
  const Shape& s = GetParam();
  const BoardLayout l = ComputeBoardLayout(s.w, s.h, s.left);
  EXPECT_EQ(l.code, s.code);
  EXPECT_EQ(l.portrait, s.h > s.w);
  EXPECT_NEAR(l.cardH, l.cardW * 1.4f, 1.0f);
  // Ten piles side by side inside the window.
  for (int p = 0; p < kPileCount; ++p) {
    // pileX holds the centres of the piles, so half a card is taken off or added to reach the
    // edges. The hundredth allows for float rounding.
    EXPECT_GE(l.pileX[p] - l.cardW / 2.0f, -0.01f);
    EXPECT_LE(l.pileX[p] + l.cardW / 2.0f, l.width + 0.01f);
    if (p > 0) {
      EXPECT_GE(l.pileX[p] - l.pileX[p - 1], l.cardW);
    }
  }
  // The stock and the foundation stay inside and clear of the piles; the HUD and the bar
  // clear of the tableau.
  auto inside = [&](PointF c) {
    const RectF r = l.CardRectAt(c);
    return r.x >= -0.01f && r.y >= -0.01f && r.x + r.w <= l.width + 0.01f && r.y + r.h <= l.height + 0.01f;
  };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(inside(l.StackCenter(i))) << i;
  for (const PointF& f : l.foundation) EXPECT_TRUE(inside(f));
  // Spans from the left edge of the first pile to the right edge of the last. The distance between
  // the two centres lacks half a card at each end, hence one whole cardW more.
  const RectF tableau{l.pileX[0] - l.cardW / 2.0f, l.tableauTop, l.pileX[9] - l.pileX[0] + l.cardW, l.tableauBottom - l.tableauTop};
  EXPECT_FALSE(tableau.Overlaps(l.CardRectAt(l.stockTop)));
  EXPECT_FALSE(tableau.Overlaps(l.CardRectAt(l.foundation[7])));
  EXPECT_FALSE(tableau.Overlaps(l.bar));
  EXPECT_LE(l.hud.y + l.hud.h, l.tableauTop);
  EXPECT_GT(l.tableauBottom - l.tableauTop, 2.0f * l.cardH) << "room for a pile";
  // The stock sits on the hand's side.
  EXPECT_EQ(l.stockTop.x < l.width / 2, s.left);
  // Ties the layout to the spacing rule: the units PileSpacing may fill, times the size of a unit,
  // must be the height of the tableau. If they drifted apart, a pile that fits by the rule could
  // run out of the play area.
  EXPECT_NEAR(l.heightUnits - l.reservedUnits, (l.tableauBottom - l.tableauTop) / l.unit, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutTest,
                         ::testing::Values(Shape{1080, 1920, false, 1}, Shape{1080, 1920, true, 0}, Shape{540, 960, false, 1},
                                           Shape{360, 480, true, 0}, Shape{600, 620, false, 1}, Shape{1920, 1080, false, 3},
                                           Shape{1920, 1080, true, 2}, Shape{960, 540, false, 3}, Shape{480, 360, true, 2},
                                           Shape{800, 800, false, 3}, Shape{2560, 1080, true, 2}, Shape{320, 320, false, 3}));

}  // namespace
}  // namespace spider::presentation
