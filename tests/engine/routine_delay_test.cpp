/*
 * Tests what runs over frames: coroutine routines, delayed calls and the NeverLost wrapper for
 * completions. Time passes only through explicit Update calls, so each test fixes exactly which
 * frame something happens in. Besides order, the tests check lifetime: destructor counts and
 * shared_ptr use counts show when a stopped routine or dropped call lets go of what it held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "engine/delay_call.h"
#include "engine/never_lost.h"
#include "engine/tween_manager.h"
#include "engine/node.h"
#include "engine/routine_runner.h"

namespace spider::engine {
namespace {

using Log_ = std::vector<std::string>;

// By value: a reference to the caller's temporary would dangle after the first wait.
Routine Waits(Log_& log, std::string name) {
  log.push_back(name + ":start");
  co_await NextFrame{};
  log.push_back(name + ":frame");
  co_await WaitSeconds{0.25};
  log.push_back(name + ":seconds");
}

TEST(Routines, WaitsResumeInTheFramesTheySayAndInStartOrder) {
  RoutineRunner runner;
  Log_ log;
  runner.Start(Waits(log, "a"));
  runner.Start(Waits(log, "b"));
  // Start runs a routine at once up to its first wait, before any Update.
  EXPECT_EQ(log, (Log_{"a:start", "b:start"}));
  runner.Update(0.1);
  EXPECT_EQ(log, (Log_{"a:start", "b:start", "a:frame", "b:frame"}));
  runner.Update(0.1);
  runner.Update(0.1);
  // The wait began during the first Update, whose 0.1 s doesn't count towards it; otherwise 0.3 s
  // would have passed by now.
  EXPECT_EQ(log.size(), 4u);  // 0.2 s counted of 0.25
  runner.Update(0.1);
  EXPECT_EQ(log, (Log_{"a:start", "b:start", "a:frame", "b:frame", "a:seconds", "b:seconds"}));
  EXPECT_EQ(runner.Count(), 0);
}

// Both references are used after the first wait, so the caller's variables must outlive the
// routine.
Routine WaitsFor(bool& flag, int& after) {
  co_await WaitUntil{[&] { return flag; }};
  ++after;
}

Routine WaitsForHandle(RoutineHandle other, int& after) {
  co_await other;
  ++after;
}

// How long an idle loop may sleep for its routines: only timed waits let it sleep.
TEST(Routines, NextDueInIsTheShortestTimedWaitAndZeroForAnyOtherWait) {
  RoutineRunner runner;
  // -1 means no routine is waiting at all, as distinct from 0, which means one must be looked at
  // in the next frame.
  EXPECT_EQ(runner.NextDueIn(), -1.0);
  auto sleeper = [](double seconds) -> Routine { co_await WaitSeconds{seconds}; };
  runner.Start(sleeper(3.0));
  runner.Start(sleeper(2.0));
  EXPECT_DOUBLE_EQ(runner.NextDueIn(), 2.0);
  runner.Update(0.5);
  runner.Update(0.5);
  EXPECT_DOUBLE_EQ(runner.NextDueIn(), 1.0);
  bool go = false;
  // The lambda object is gone after this statement, and a coroutine reaches its captures through
  // that object. So flag comes in as a parameter, which the coroutine's frame keeps.
  const RoutineHandle waiting = runner.Start([](bool& flag) -> Routine { co_await WaitUntil{[&flag] { return flag; }}; }(go));
  EXPECT_EQ(runner.NextDueIn(), 0.0);
  go = true;
  // A zero step checks the condition without moving the clock, so the 2 s sleeper still has 1.0 s
  // left afterwards.
  runner.Update(0.0);
  EXPECT_TRUE(waiting.IsDone());
  EXPECT_DOUBLE_EQ(runner.NextDueIn(), 1.0);
  runner.Start([]() -> Routine { co_await NextFrame{}; }());
  EXPECT_EQ(runner.NextDueIn(), 0.0);
}

TEST(Routines, WaitUntilAndAwaitedHandlesResumeOnceTheyHold) {
  RoutineRunner runner;
  bool flag = false;
  int first = 0, second = 0;
  auto h = runner.Start(WaitsFor(flag, first));
  runner.Start(WaitsForHandle(h, second));
  runner.Update(0.016);
  runner.Update(0.016);
  EXPECT_EQ(first + second, 0);
  flag = true;
  runner.Update(0.016);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(h.IsDone());
  // The waiter is given one more frame; whether it already resumed in the update that finished h
  // is left open.
  runner.Update(0.016);
  EXPECT_EQ(second, 1);
}

// Lives inside a coroutine's frame, so its count shows when that frame is really destroyed.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

Routine Forever(int& destroyed, int& ticks) {
  Guard g{&destroyed};
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

Routine StopsItself(RoutineRunner& runner, RoutineHandle* self, int& destroyed) {
  Guard g{&destroyed};
  // This wait comes first because *self is assigned only after Start returns; before that the
  // handle is still empty.
  co_await NextFrame{};
  // A running coroutine can't have its frame destroyed under it. Stop therefore only marks it
  // here, and the frame goes once control leaves at the next co_await.
  runner.Stop(*self);  // its frame goes as soon as it is no longer running
  co_await NextFrame{};
  ADD_FAILURE() << "resumed after being stopped";
}

TEST(Routines, StoppingIsSafeFromOutsideFromInsideAndThroughTheOwner) {
  RoutineRunner runner;
  int destroyed = 0, ticks = 0;
  auto h = runner.Start(Forever(destroyed, ticks));
  runner.Update(0.1);
  runner.Stop(h);
  // Stopping twice is harmless: the guard is counted once.
  runner.Stop(h);
  runner.Update(0.1);
  EXPECT_EQ(destroyed, 1);
  // One tick from Start and one from the single Update before the stop.
  EXPECT_EQ(ticks, 2);

  RoutineHandle self;
  self = runner.Start(StopsItself(runner, &self, destroyed));
  runner.Update(0.1);
  runner.Update(0.1);
  EXPECT_EQ(destroyed, 2);

  auto owner = Node::Create("owner");
  runner.Start(Forever(destroyed, ticks), *owner);
  auto hidden = Node::Create("hidden");
  runner.Start(Forever(destroyed, ticks), *hidden);
  // Hiding an owner ends its routines just as destroying it does. Both guards go by the next
  // Update, which takes the count from 2 to 4.
  hidden->SetActive(false);
  owner.reset();
  runner.Update(0.1);
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(runner.Count(), 0);
}

Routine Throws() {
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

TEST(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
  std::vector<std::string> lines;
  SetLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  RoutineRunner runner;
  int destroyed = 0, ticks = 0;
  runner.Start(Throws());
  runner.Start(Forever(destroyed, ticks));
  runner.Update(0.1);
  // Removed before the checks: the sink refers to the local lines, and a failing ASSERT would
  // leave the function early with it still installed.
  SetLogSink(nullptr);
  // The routine started after the throwing one is still there, so the exception didn't break off
  // the update.
  EXPECT_EQ(runner.Count(), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST(DelayCalls, ZeroMeansNextFrameAndSecondsCountAfterThatFrame) {
  DelayCalls delays;
  std::vector<int> order;
  delays.DelayCall(0.0, [&] { order.push_back(1); });
  // The first Update only serves as the next frame, and the 0.2 s are counted from there. The call
  // therefore runs in the third Update, after the nested one that pushes 4.
  delays.DelayCall(0.2, [&] { order.push_back(3); });
  delays.DelayCall(0.0, [&] {
    order.push_back(2);
    delays.DelayCall(0.0, [&] { order.push_back(4); });  // waits for the next frame
  });
  EXPECT_TRUE(order.empty());
  delays.Update(0.1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  delays.Update(0.1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
  delays.Update(0.1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(delays.Pending(), 0);
}

TEST(DelayCalls, CancelledAndOrphanedCallsNeverRun) {
  DelayCalls delays;
  int calls = 0;
  const auto id = delays.DelayCall(0.0, [&] { ++calls; });
  auto owner = std::make_shared<int>(0);
  delays.DelayCall(0.0, [&] { ++calls; }, owner);
  delays.Cancel(id);
  // The delayed call only watches its owner and doesn't keep it alive, so this really ends it.
  owner.reset();
  delays.Update(0.1);
  delays.Update(0.1);
  EXPECT_EQ(calls, 0);
}

// What a dropped call holds is let go when it is dropped, not at some later frame: the rules
// keep their input lock in it.
TEST(DelayCalls, DroppedCallsLetGoOfWhatTheyHoldAtOnce) {
  DelayCalls delays;
  int calls = 0;
  auto held = std::make_shared<int>(0);
  // Only the addresses serve as group keys; the equal values play no part.
  const int me = 0, other = 0;
  delays.DelayCall(0.0, [&, held] { ++calls; }, {}, &me);
  delays.DelayCall(0.5, [&, held] { ++calls; }, {}, &me);
  delays.DelayCall(0.0, [&] { ++calls; }, {}, &other);
  const auto single = delays.DelayCall(0.0, [&, held] { ++calls; });
  // The local pointer plus one copy in each of the three functions that capture it.
  EXPECT_EQ(held.use_count(), 4);
  delays.CancelGroup(&me);
  EXPECT_EQ(held.use_count(), 2) << "a cancelled group's functions are destroyed at once";
  delays.Cancel(single);
  EXPECT_EQ(held.use_count(), 1);

  auto owner = std::make_shared<int>(0);
  delays.DelayCall(0.0, [&, held] { ++calls; }, owner);
  // Nothing tells the delays that the owner is gone; the orphan is discovered and dropped in the
  // next Update.
  owner.reset();
  delays.Update(0.1);
  EXPECT_EQ(held.use_count(), 1) << "an orphan's function is destroyed when it is found";
  EXPECT_EQ(calls, 1) << "only the other group's call ran";
  EXPECT_EQ(delays.Pending(), 0);
}

}  // namespace
}  // namespace spider::engine

namespace spider::engine {
namespace {

// The completion is taken by value and so lives in the coroutine's frame. Stopping the routine
// destroys it uncalled, and a NeverLost one has to run from that destruction.
Routine FliesUntilStopped(std::function<void()> onLanded) {
  for (;;) co_await NextFrame{};
  onLanded();  // never reached: the routine is stopped from outside
}

// The flights the rules wait for: whichever way an animation is ended from outside, a
// NeverLost completion runs exactly once, a plain one never, and both are let go.
TEST(NeverLost, ACompletionRunsOnceHoweverItsAnimationEnds) {
  struct Case {
    const char* name;
    std::function<void(std::function<void()> completion, std::function<void()> plain)> run;
  };
  const Case cases[] = {
      {"tween killed with its node",
       [](auto completion, auto plain) {
         TweenManager tweens;
         auto card = Node::Create("card");
         tweens.AnchorPosX(*card, 100, 1.0f).OnComplete(completion);
         tweens.AnchorPosY(*card, 100, 1.0f).OnComplete(plain);
         tweens.Update(0.1f);
         // The tween learns of the dead card only in the next Update, which must drop it without
         // touching the node.
         card.reset();
         tweens.Update(0.1f);
       }},
      {"tween killed",
       [](auto completion, auto plain) {
         TweenManager tweens;
         auto card = Node::Create("card");
         auto a = tweens.AnchorPosX(*card, 100, 1.0f).OnComplete(completion);
         tweens.AnchorPosY(*card, 100, 1.0f).OnComplete(plain);
         // Two ways to kill are covered: the handle ends the first tween, and KillTarget whatever
         // still runs on the card.
         a.Kill();
         tweens.KillTarget(*card);
       }},
      {"tween that lands",
       [](auto completion, auto) {
         TweenManager tweens;
         auto card = Node::Create("card");
         tweens.AnchorPosX(*card, 100, 0.2f).OnComplete(completion);
         // Half a second in all, well past the 0.2 s flight, so a second run in a later update or
         // at teardown would show. The plain completion is left out because a normal landing would
         // rightly run it.
         for (int i = 0; i < 5; ++i) tweens.Update(0.1f);
       }},
      {"routine of a view gone back to its pool",
       [](auto completion, auto plain) {
         RoutineRunner runner;
         auto card = Node::Create("card");
         runner.Start(FliesUntilStopped(completion), *card);
         runner.Start(FliesUntilStopped(plain), *card);
         runner.Update(0.1);
         card->SetActive(false);
         runner.Update(0.1);
       }},
      {"delayed call whose owner died",
       [](auto completion, auto plain) {
         DelayCalls delays;
         auto owner = std::make_shared<int>(0);
         delays.DelayCall(0.5, completion, owner);
         delays.DelayCall(0.5, plain, owner);
         owner.reset();
         // Only 0.1 s of the 0.5 s has passed, so the calls end because of the dead owner and not
         // because they came due.
         delays.Update(0.1);
       }},
      {"manager torn down with the flight pending",
       [](auto completion, auto plain) {
         // The card is declared first so that the manager is destroyed before it, with the target
         // still alive and both tweens pending.
         auto card = Node::Create("card");
         TweenManager tweens;
         tweens.AnchorPosX(*card, 100, 1.0f).OnComplete(completion);
         tweens.AnchorPosY(*card, 100, 1.0f).OnComplete(plain);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int landed = 0, plainRuns = 0;
    auto held = std::make_shared<int>(0);
    // The cases copy the completion into managers and routines. The counts are read only after run
    // has returned, when every copy is gone, so landed == 1 also means that several copies share a
    // single run.
    c.run(NeverLost([&landed, held] { ++landed; }), [&plainRuns, held] { ++plainRuns; });
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(plainRuns, 0);
    EXPECT_EQ(held.use_count(), 1) << "what the completions held is let go";
  }
}

}  // namespace
}  // namespace spider::engine
