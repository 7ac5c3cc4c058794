// The celebrations' choices and figures, without a window.
#include <gtest/gtest.h>

#include <map>

#include "cinematic/card_figure.h"
#include "cinematic/cinematic_config.h"
#include "cinematic/slt_view.h"

namespace spider::cinematic {
namespace {

// Win n reads entry n - 1 of the list: with [7,9], win 2 gives 9. A win past the end of the list,
// or win 0, gives -1, which leaves the choice to chance. An id that names no celebration, such as
// 42, falls back to 0 just as unreadable text does.
TEST(FirstTimeCinematic, TheListNamesTheFirstWinsThenEveryWinIsRandom) {
  struct Case {
    const char* value;
    int32_t wins;
    int32_t expected;
  };
  const Case cases[] = {
      {kDefaultFirstInstallSequence, 1, 0}, {kDefaultFirstInstallSequence, 2, 1}, {kDefaultFirstInstallSequence, 3, 2},
      {kDefaultFirstInstallSequence, 4, 3}, {kDefaultFirstInstallSequence, 5, -1}, {kDefaultFirstInstallSequence, 0, -1},
      {R"({"idCinematic":[]})", 1, -1},      {R"({"idCinematic":[7,9]})", 2, 9},    {R"({"idCinematic":[42]})", 1, 0},
      // Unreadable values count as the first celebration.
      {"", 1, 0}, {"{", 1, 0}, {R"({"other":[1]})", 1, 0}, {R"({"idCinematic":"3"})", 1, 0}, {R"({"idCinematic":[1.5]})", 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstTimeCinematic(c.value, c.wins), c.expected) << c.value << " win " << c.wins;
}

// In portrait the list is ignored and the match is 0. In landscape the index picks from the list,
// so index 1 gives 0.9, while 5 and -1 lie outside its two entries and give 0.2.
TEST(CinematicCanvasMatch, PortraitMatchesTheWidthLandscapeTakesTheListOrAFifth) {
  const std::vector<float> scales = {0.5f, 0.9f};
  EXPECT_EQ(CinematicCanvasMatch(1, true, scales), 0.0f);
  EXPECT_EQ(CinematicCanvasMatch(1, false, scales), 0.9f);
  EXPECT_EQ(CinematicCanvasMatch(5, false, scales), 0.2f);
  EXPECT_EQ(CinematicCanvasMatch(-1, false, scales), 0.2f);
}

// Each slot gets the whole-number share and the last one also takes the remainder: 104 / 12 is 8,
// eleven slots hold 88, and the twelfth holds 16. For three slots it is 34, 34 and 36.
TEST(GroupSlot, AFullDeckSharesTheClockSquareAndTriangleAsDesigned) {
  struct Case {
    int32_t slots;
    std::vector<int> sizes;
  };
  const Case cases[] = {{12, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 16}}, {4, {26, 26, 26, 26}}, {3, {34, 34, 36}}};
  for (const Case& c : cases) {
    std::vector<int> sizes(static_cast<size_t>(c.slots), 0);
    // The checked at() turns a slot number outside the range into a failed test instead of a stray
    // write.
    for (int i = 0; i < 104; ++i) ++sizes.at(static_cast<size_t>(GroupSlot(i, 104, c.slots)));
    EXPECT_EQ(sizes, c.sizes) << c.slots << " slots";
  }
  // Fewer cards than slots: one a slot, never past the last.
  EXPECT_EQ(GroupSlot(2, 3, 12), 2);
  // With no cards there is no share to divide by, and the answer is slot 0.
  EXPECT_EQ(GroupSlot(0, 0, 4), 0);
}

TEST(PhysicsUtils, TurnsCounterClockwiseAndScalesToTheDistance) {
  const engine::Vec2 up = PhysicsUtils::RotateVectorByAngle(1, 0, 90);
  EXPECT_NEAR(up.x, 0, 1e-5);
  EXPECT_NEAR(up.y, 1, 1e-5);
  // The direction (3, 4) is 5 long, so a distance of 10 doubles it to (6, 8), and from (1, 1) that
  // lands on (7, 9).
  const engine::Vec2 p = PhysicsUtils::GetPointByVectorAndDistanceV2({1, 1}, {3, 4}, 10);
  EXPECT_NEAR(p.x, 7, 1e-5);
  EXPECT_NEAR(p.y, 9, 1e-5);
  // A zero direction cannot be scaled to a length, so the start point comes back unchanged.
  const engine::Vec2 same = PhysicsUtils::GetPointByVectorAndDistanceV2({2, 3}, {0, 0}, 10);
  EXPECT_EQ(same.x, 2);
  EXPECT_EQ(same.y, 3);
}

// A clip's figure needs exactly one place for each of 52 faces, all within 450 units of the centre
// on both axes. A name without a figure gives an empty list, not an error.
TEST(SLTView, EveryClipPlacesAllFiftyTwoFacesAndOtherNamesNone) {
  for (const char* name : {"win_anim7", "win_anim13", "win_anim14"}) {
    const auto figure = SLTView::ClipFigure(name);
    ASSERT_EQ(figure.size(), 52u) << name;
    for (auto p : figure) {
      EXPECT_LE(std::abs(p.x), 450.0f) << name;
      EXPECT_LE(std::abs(p.y), 450.0f) << name;
    }
  }
  EXPECT_TRUE(SLTView::ClipFigure("win_anim1").empty());
}

// The square's outline is 16 long, closing side included, so 8 points lie 2 apart: (0,0), (2,0),
// (4,0), (4,2) and so on to (0,2). The last point stops one step short of the first, so no corner
// is doubled.
TEST(PointsAlongOutline, SpreadsEvenlyFromTheFirstCorner) {
  const auto points = PointsAlongOutline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 8);
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points[0].x, 0);
  EXPECT_EQ(points[1].x, 2);
  EXPECT_EQ(points[2].x, 4);
  EXPECT_EQ(points[3].y, 2);
  EXPECT_EQ(points[7].y, 2);
  EXPECT_EQ(points[7].x, 0);
}

}  // namespace
}  // namespace spider::cinematic
