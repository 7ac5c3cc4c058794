// How long a still loop sleeps: a second at most, counted from its last frame, unless a wake
// asked for by this frame's work comes sooner (delayed calls: tests/app).
#include <gtest/gtest.h>

#include <vector>

#include "base/signal.h"
#include "engine/app.h"

namespace spider::engine {
namespace {

TEST(LoopSleep, AStillLoopSleepsASecondAtMostOrUntilTheWakeThisFrameAskedFor) {
  AppConfig config;
  config.headless = true;
  config.fixedDeltaTime = 0.25;  // still tells how long a real loop would sleep
  config.audio = false;
  App app(config);
  ASSERT_TRUE(app.Ok());
  std::vector<double> wakes;
  ScopedConnection asks = app.onUpdate.Connect([&](double) {
    for (double w : wakes) app.WakeIn(w);
  });
  auto sleepAfterFrame = [&](std::vector<double> asked) {
    wakes = std::move(asked);
    app.Frame();
    EXPECT_TRUE(app.IdleLastFrame());
    return app.LastSleepSeconds();
  };
  for (int i = 0; i < 5; ++i) app.Frame();  // past the trailing draws
  // At 1.5 s, not to the loop's own next whole second: a clock on screen ticks at its own.
  EXPECT_DOUBLE_EQ(sleepAfterFrame({}), 1.0);
  EXPECT_DOUBLE_EQ(sleepAfterFrame({0.3}), 0.3);
  EXPECT_DOUBLE_EQ(sleepAfterFrame({0.4, 0.2, 0.6}), 0.2);
  EXPECT_DOUBLE_EQ(sleepAfterFrame({5.0}), 1.0);
  EXPECT_DOUBLE_EQ(sleepAfterFrame({}), 1.0) << "an old wake sticks";
}

}  // namespace
}  // namespace spider::engine
