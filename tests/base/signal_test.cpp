/*
 * Pins down what Signal does when its handlers change it in the middle of a raise: they
 * disconnect, connect, raise again, destroy subscribers or destroy the signal itself. Most tests
 * raise twice, so that the second raise shows the state the first one left behind. The last part
 * covers who ends a connection, and that a raise does not allocate.
 */
#include "base/signal.h"

#include <gtest/gtest.h>

#include "support/allocation_counter.h"

#include <memory>
#include <string>
#include <vector>


namespace spider {
namespace {

TEST(Signal, AHandlerDisconnectedDuringARaiseIsNotCalledAfterwards) {
  Signal<int> signal;
  std::vector<std::string> seen;
  Connection later;
  signal.Connect([&](int v) {
    seen.push_back("first " + std::to_string(v));
    // later is still empty when this handler is connected; the capture by reference lets it see
    // the connection assigned afterwards.
    later.Disconnect();
  });
  later = signal.Connect([&](int v) { seen.push_back("later " + std::to_string(v)); });
  signal.Raise(1);
  signal.Raise(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "first 2"}));
  EXPECT_EQ(signal.Count(), 1);
}

TEST(Signal, AHandlerMayDisconnectItselfAndStillUseWhatItCaptured) {
  Signal<> signal;
  Connection self;
  std::string heard;
  const std::string words(100, 'w');  // long enough to live on the heap inside the capture
  self = signal.Connect([&self, &heard, words] {
    self.Disconnect();
    heard = words;  // the handler's storage must outlive its own disconnection
  });
  signal.Raise();
  signal.Raise();
  EXPECT_EQ(heard, words);
  EXPECT_TRUE(signal.Empty());
}

TEST(Signal, AHandlerConnectedDuringARaiseFirstRunsOnTheNextRaise) {
  Signal<int> signal;
  std::vector<int> seen;
  bool nested = false;
  signal.Connect([&](int v) {
    seen.push_back(v);
    if (v == 1) {
      // Raise(1) records 1 and connects this handler, the nested raise records just 9, and
      // Raise(2) records 2 and then 200. A handler visible too early would add 900 or 100.
      signal.Connect([&](int w) { seen.push_back(w * 100); });
      if (!nested) {
        nested = true;
        signal.Raise(9);  // a raise inside a raise does not see it either
      }
    }
  });
  signal.Raise(1);
  signal.Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 9, 2, 200}));
}

// A handler whose connection lives in the object it captures, so destroying the object also
// disconnects it.
struct Subscriber {
  // With a holder, the subscriber destroys itself from its own handler.
  Subscriber(Signal<>& signal, std::vector<std::string>& log, std::string name,
             std::unique_ptr<Subscriber>* holder = nullptr)
      : name(std::move(name)) {
    connection = signal.Connect([this, &log, holder] {
      // The name is logged first, because the reset below destroys this object together with its
      // name.
      log.push_back(this->name);
      if (holder) holder->reset();
    });
  }
  std::string name;
  // Declared after name, so it is destroyed first and the handler is disconnected while name still
  // exists.
  ScopedConnection connection;
};

TEST(Signal, ASubscriberDestroyedInsideARaiseIsNotCalled) {
  Signal<> signal;
  std::vector<std::string> log;
  std::unique_ptr<Subscriber> victim;
  ScopedConnection killer = signal.Connect([&] {
    log.push_back("killer");
    victim.reset();
  });
  victim = std::make_unique<Subscriber>(signal, log, "victim");
  signal.Raise();
  signal.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"killer", "killer"}));
}

TEST(Signal, ASubscriberMayDestroyItselfInsideItsHandler) {
  Signal<> signal;
  std::vector<std::string> log;
  std::unique_ptr<Subscriber> self;
  // The handler gets the address of the pointer that owns its subscriber. The first raise logs
  // self and empties that pointer, then goes on to after; the second reaches after alone.
  self = std::make_unique<Subscriber>(signal, log, "self", &self);
  Subscriber after(signal, log, "after");
  signal.Raise();
  signal.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"self", "after", "after"}));
  EXPECT_EQ(signal.Count(), 1);
}

TEST(Signal, TheSignalDestroyedByAHandlerEndsTheRaise) {
  auto signal = std::make_unique<Signal<>>();
  int laterCalls = 0;
  // The signal dies while this handler of its own is running, so the raise must not touch it again
  // on return.
  Connection first = signal->Connect([&] { signal.reset(); });
  Connection later = signal->Connect([&] { ++laterCalls; });
  signal->Raise();
  EXPECT_EQ(laterCalls, 0);
  // Connections may outlive their signal.
  EXPECT_FALSE(later.Connected());
  later.Disconnect();
  // Ending a scoped connection whose signal is already gone must do no harm either.
  ScopedConnection scoped = first;
}

TEST(Signal, AScopedConnectionEndsWithItsOwnerAndMovesWithIt) {
  Signal<> signal;
  int calls = 0;
  ScopedConnection moved;
  {
    ScopedConnection scoped = signal.Connect([&] { ++calls; });
    signal.Raise();
    // The handler now belongs to moved, so the end of the inner block does not disconnect it and
    // the next raise brings calls to 2.
    moved = std::move(scoped);
  }
  signal.Raise();
  EXPECT_EQ(calls, 2);
  // Assigning an empty connection ends the one held until now.
  moved = ScopedConnection();
  signal.Raise();
  EXPECT_EQ(calls, 2);
  signal.Connect([&] { ++calls; }).Disconnect();
  // Release takes the connection out of the temporary, whose end would otherwise disconnect it.
  // This handler alone is left, so calls goes from 2 to 3.
  Connection kept = ScopedConnection(signal.Connect([&] { ++calls; })).Release();
  signal.Raise();
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(kept.Connected());
}

TEST(Signal, DisconnectAllDuringARaiseStopsTheRest) {
  Signal<> signal;
  int calls = 0;
  signal.Connect([&] {
    ++calls;
    signal.DisconnectAll();
  });
  signal.Connect([&] { ++calls; });
  signal.Raise();
  signal.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(signal.Empty());
}

TEST(Signal, RaisingToAHundredCardViewsAllocatesNothing) {
  Signal<int, const std::string&> signal;
  long sum = 0;
  std::vector<ScopedConnection> views;
  for (int i = 0; i < 104; ++i) views.push_back(signal.Connect([&sum, i](int v, const std::string&) { sum += v + i; }));
  const std::string text = "a text too long for the small-string buffer";
  signal.Raise(1, text);
  // Counting starts after one raise, so anything set up on first use is not charged to the 60 that
  // follow.
  const long before = test::AllocationCount();
  for (int frame = 0; frame < 60; ++frame) signal.Raise(1, text);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // One raise adds 1 + i for i from 0 to 103, which is 104 + 5356 = 5460. The first raise and the
  // 60 counted ones make 61.
  EXPECT_EQ(sum, 61L * (104 + 103 * 104 / 2));
}

}  // namespace
}  // namespace spider
