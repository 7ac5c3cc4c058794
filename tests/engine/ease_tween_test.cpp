/*
 * Checks the easing curves as plain functions, then the tweens that use them to move, scale, fade
 * and recolour nodes. Time passes only when a test updates the manager, so every expected value
 * follows from the number of steps and their length. The tween tests share one fixture with a
 * manager and a small node tree. Together they fix when a tween reads its start value, how
 * sequences place their steps, and what killing, completing or losing the target does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ease.h"
#include "engine/graphic.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/tween_manager.h"

namespace spider::engine {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, KnownValuesAtChosenTimes) {
  // The Out curves mirror the In curves: OutCubic at 0.5 is 1 - 0.125 = 0.875. The InOut curves
  // squeeze the In curve into the first half: InOutCubic at 0.25 is half of 0.5 cubed, 0.0625.
  // Back and elastic curves leave the range 0 to 1 on purpose, so results must not be clamped.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InQuint, 0.5f, 0.03125f},    {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 0.2928932f},    {Ease::OutSine, 0.5f, 0.7071068f},  {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},    {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
  };
  for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndClampsInput) {
  // Goes through the enum by number, so a new ease is covered as long as the values run from 0
  // without gaps and Count stays last.
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(Evaluate(e, -3.0f), 0.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(Evaluate(e, 7.0f), 1.0f) << EaseName(e);
    // NaN fails every comparison, so an ordinary range check could let it through into positions.
    // It must count as time 0.
    EXPECT_FLOAT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f) << EaseName(e);
    // Matches names that begin with InOut. Those curves are symmetrical and pass through the
    // middle.
    if (std::string(EaseName(e)).rfind("InOut", 0) == 0) {
      EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-4f) << EaseName(e);
    }
  }
}

class TweenTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the nodes go while the manager still exists.
  TweenManager tweens;
  std::shared_ptr<Node> root = Node::Create("root");
  Node& node = root->AddChild("n");
  // With the default step, ten frames make one second.
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) tweens.Update(dt);
  }
};

TEST_F(TweenTest, PositionFollowsEaseAndEndsExactly) {
  node.SetAnchoredPosition({0, 0});
  tweens.AnchorPos(node, {100, 50}, 1.0f).SetEase(Ease::Linear);
  // After 0.3 s of a linear second the node has covered 30% of the way, which is (30, 15).
  Run(3);
  EXPECT_NEAR(node.AnchoredPosition().x, 30.0f, 1e-3f);
  EXPECT_NEAR(node.AnchoredPosition().y, 15.0f, 1e-3f);
  // Runs past the end. The final position is compared exactly, so the last step must set the
  // target itself and not a rounded sum.
  Run(10);
  EXPECT_EQ(node.AnchoredPosition(), (Vec2{100, 50}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
  auto t = tweens.AnchorPosX(node, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.2f);
  // Moved during the delay, so the tween runs from -10 to 10 and is at 0 half way. A start of 0
  // read at creation would give 5.
  node.SetAnchoredPosition({-10, 7});
  Run(2);  // delay over
  Run(5);  // half way
  EXPECT_NEAR(node.AnchoredPosition().x, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(node.AnchoredPosition().y, 7.0f);  // single-axis tween leaves y
  EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTest, ComponentTweensReachTheirTargets) {
  auto& group = node.AddComponent<Group>();
  auto& image = node.AddComponent<Image>();
  tweens.Fade(group, 0.0f, 0.5f);
  tweens.Fill(image, 0.25f, 0.5f);
  tweens.ColorTo(image, Color::Hex(0xFF0000), 0.5f);
  tweens.ScaleTo(node, 2.0f, 0.5f);
  tweens.Rotate(node, 90.0f, 0.5f);
  float number = 0;
  tweens.Number(1, 5, 0.5f, [&](float v) { number = v; });
  // 0.6 s is longer than all of these 0.5 s tweens, so each has reached its end value.
  Run(6);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
  EXPECT_EQ(image.color, Color::Hex(0xFF0000));
  EXPECT_EQ(node.Scale(), (Vec2{2, 2}));
  EXPECT_FLOAT_EQ(node.Rotation(), 90.0f);
  EXPECT_FLOAT_EQ(number, 5.0f);
}

TEST_F(TweenTest, SequenceRunsStepsDelaysAndCallbacksInTimelineOrder) {
  std::vector<std::string> log;
  auto seq = tweens.Sequence();
  // The move takes 0 to 0.5 s, the callback sits at 0.5, the interval lasts until 0.8 and the
  // scaling until 1.0. The inserted callback has an absolute time, so it runs at 0.1 although it
  // is added last, and it does not lengthen the sequence.
  seq.Append(tweens.AnchorPosX(node, 100, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("moved"); })
      .AppendInterval(0.3f)
      .Append(tweens.ScaleTo(node, 3.0f, 0.2f))
      .InsertCallback(0.1f, [&] { log.push_back("early"); })
      .OnComplete([&] { log.push_back("done"); });
  EXPECT_NEAR(seq.Duration(), 1.0f, 1e-6f);
  Run(5);
  EXPECT_NEAR(node.AnchoredPosition().x, 100.0f, 1e-3f);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "moved"}));
  // Brings the time to 0.8 s, where the scaling is only about to begin.
  Run(3);
  EXPECT_EQ(node.Scale(), (Vec2{1, 1}));  // still in the interval
  Run(3);
  EXPECT_EQ(node.Scale(), (Vec2{3, 3}));
  EXPECT_EQ(log, (std::vector<std::string>{"early", "moved", "done"}));
}

TEST_F(TweenTest, KillStopsWithoutCompletionAndCompleteJumpsToTheEnd) {
  int completions = 0;
  auto killed = tweens.AnchorPosX(node, 100, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Run(2);
  // Killed at 0.2 s: the node stays at 20 instead of jumping to 100, and the completion callback
  // is not called.
  killed.Kill();
  Run(10);
  EXPECT_NEAR(node.AnchoredPosition().x, 20.0f, 1e-3f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(killed.IsPlaying());

  std::vector<int> order;
  auto seq = tweens.Sequence();
  seq.Append(tweens.AnchorPosX(node, -50, 1.0f)).AppendCallback([&] { order.push_back(1); });
  seq.AppendCallback([&] { order.push_back(2); }).OnComplete([&] { order.push_back(3); });
  Run(1);
  // Finishing early must still run what was skipped: the move ends at its target, both callbacks
  // run in the order they were added, and the completion comes last.
  seq.Complete();
  EXPECT_FLOAT_EQ(node.AnchoredPosition().x, -50.0f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  seq.Complete();  // a finished handle does nothing
  seq.Kill();
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(TweenTest, CompleteRunningOfTheSameKindOnlyTouchesThatKind) {
  auto move = tweens.AnchorPosX(node, 100, 1.0f);
  auto scale = tweens.ScaleTo(node, 2.0f, 1.0f);
  Run(1);
  // A tween of x alone belongs to the same kind as one of the whole anchored position.
  tweens.CompleteRunning(node, TweenKind::AnchorPos);
  EXPECT_FALSE(move.IsPlaying());
  EXPECT_FLOAT_EQ(node.AnchoredPosition().x, 100.0f);
  EXPECT_TRUE(scale.IsPlaying());
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
  int completions = 0;
  auto other = Node::Create("other");
  auto t = tweens.AnchorPosX(*other, 100, 1.0f).OnComplete([&] { ++completions; });
  // A sequence whose callback destroys the target of its next step.
  std::shared_ptr<Node> doomed = Node::Create("doomed");
  auto seq = tweens.Sequence();
  // Joining starts the scaling together with the callback, so its target disappears within the
  // very update that should start it.
  seq.AppendCallback([&] { doomed.reset(); }).Join(tweens.ScaleTo(*doomed, 2.0f, 0.5f));
  Run(1);
  other.reset();
  Run(1);
  // Completing by hand after the target is gone must not report a completion or touch the dead
  // node.
  t.Complete();
  seq.Complete();
  Run(20);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(seq.IsPlaying());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, PunchEndsAtTheStartAndJumpLandsOnTheTarget) {
  node.SetAnchoredPosition({5, 5});
  tweens.PunchAnchorPos(node, {18, 0}, 0.1f, 10, 0.0f);
  float lowest = 5;
  for (int i = 0; i < 10; ++i) {
    tweens.Update(0.01f);
    lowest = std::min(lowest, node.AnchoredPosition().x);
  }
  // Ten steps of 0.01 may add up to slightly less than 0.1 in floating point, so one more makes
  // sure that the punch has ended.
  tweens.Update(0.01f);
  EXPECT_EQ(node.AnchoredPosition(), (Vec2{5, 5}));
  EXPECT_GE(lowest, 5.0f - 1e-4f);  // no elasticity: never past the start

  auto& flyer = root->AddChild("flyer");
  flyer.SetLocalPosition({0, 0});
  float highest = 0;
  tweens.Jump(flyer, {300, 0}, 80.0f, 1, 1.0f);
  // The fifth step lands at 0.5 s, the middle of the jump, so the samples catch the peak of about
  // 80. The eleventh goes past the end.
  for (int i = 0; i < 11; ++i) {
    tweens.Update(0.1f);
    highest = std::max(highest, flyer.WorldPosition().y);
  }
  EXPECT_NEAR(flyer.WorldPosition().x, 300.0f, 1e-3f);
  EXPECT_NEAR(flyer.WorldPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(highest, 80.0f, 1.0f);
}

TEST_F(TweenTest, YoyoLoopsEndWhereTheyBegan) {
  node.SetAnchoredPosition({0, 0});
  int completions = 0;
  tweens.AnchorPosX(node, 10, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
  // The way out ends at 0.5 s with x at 10, and 0.2 s of the way back takes off 4, leaving 6.
  // Completion is reported once for both loops together.
  Run(7);  // 0.7 s: 0.2 s into the way back
  EXPECT_NEAR(node.AnchoredPosition().x, 6.0f, 1e-3f);
  Run(4);
  EXPECT_FLOAT_EQ(node.AnchoredPosition().x, 0.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsInTheNextUpdate) {
  node.SetAnchoredPosition({0, 0});
  Tween inner;
  // The new tween is added while the manager is updating. It must not use up that update's time: x
  // stays at 0, and the next 0.05 s of its 0.1 s brings it to 5.
  tweens.Delay(0.0f, [&] { inner = tweens.AnchorPosX(node, 10, 0.1f).SetEase(Ease::Linear); });
  tweens.Update(0.05f);
  EXPECT_TRUE(inner.IsPlaying());
  EXPECT_FLOAT_EQ(node.AnchoredPosition().x, 0.0f);
  tweens.Update(0.05f);
  EXPECT_NEAR(node.AnchoredPosition().x, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace spider::engine
