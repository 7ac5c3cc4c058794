/*
 * Tests the named node pools and the box overlap query. The pool test follows nodes through
 * taking, returning and taking again, and counts factory calls and log lines to tell reuse from
 * creation and misuse from normal use. The collider test compares hits with hand-placed
 * rectangles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "engine/box_collider.h"
#include "engine/node.h"
#include "engine/object_pool.h"

namespace spider::engine {
namespace {

// The sink holds a pointer to this object, so the destructor must remove it before the captured
// lines go away.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    SetLogSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
  }
  ~LogCapture() { SetLogSink(nullptr); }
};

TEST(ObjectPool, TakeReturnReusesAndCatchesMisuse) {
  // Declared before the pools so that it is destroyed after them and still stands when they are
  // torn down.
  LogCapture log;
  ObjectPools pools;
  int made = 0;
  pools.Create("Card", [&] { return Node::Create("Card" + std::to_string(made++)); }).Prewarm(2);
  auto parent = Node::Create("board");
  ObjectPool* pool = pools.GetPool("Card");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pools.GetPool("Nope"), nullptr);

  auto a = pools.Take("Card", parent.get());
  auto b = pools.Take("Card", parent.get());
  auto c = pools.Take("Card", parent.get());  // beyond the prewarmed two
  EXPECT_EQ(made, 3);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_EQ(a->Parent(), parent.get());
  EXPECT_EQ(pool->CountOut(), 3);

  EXPECT_TRUE(pools.Return(*b));
  EXPECT_FALSE(b->ActiveSelf());
  // A returned node is switched off and parked under the pool's storage node, no longer under the
  // board.
  EXPECT_EQ(b->Parent(), &pool->Storage());
  EXPECT_FALSE(pools.Return(*b));  // twice
  auto stranger = Node::Create("stranger");
  EXPECT_FALSE(pools.Return(*stranger));
  // One line for each of the two refused returns.
  EXPECT_EQ(log.lines.size(), 2u);

  auto again = pool->Take(parent.get());
  EXPECT_EQ(again, b);  // reused, not made
  EXPECT_EQ(made, 3);
  EXPECT_EQ(pools.Take("Nope"), nullptr);
}

TEST(BoxCollider, OverlapFindsLayerMatchesNearestFirst) {
  auto root = Node::Create("root");
  root->SetRect({0, 0}, {0, 0}, {2000, 2000});
  auto pile = [&](const std::string& name, float x, const std::string& layer) -> Node& {
    Node& n = root->AddChild(name);
    n.SetRect({0, 0}, {0.5f, 0.5f}, {100, 400}, {x, 500});
    n.SetTag("Pile");
    n.AddComponent<BoxCollider>(layer);
    return n;
  };
  pile("p0", 100, "Card");
  pile("p1", 190, "Card");
  pile("p2", 400, "Card");
  pile("ui", 150, "UI");
  Node& off = pile("off", 160, "Card");
  off.SetActive(false);

  // The box spans 125 to 225 across. p0 (50 to 150) and p1 (140 to 240) overlap it, and p2 starts
  // at 350. p1's centre is 15 away and p0's 75, so the result reverses the order of creation.
  auto hits = OverlapBox(*root, {175, 500}, {100, 140}, "Card");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].node->Name(), "p1");
  EXPECT_EQ(hits[1].node->Name(), "p0");
  EXPECT_EQ(hits[0].node->Tag(), "Pile");
  EXPECT_EQ(OverlapBox(*root, {175, 500}, {100, 140}, "").size(), 3u);
  EXPECT_TRUE(OverlapBox(*root, {1500, 1500}, {10, 10}, "Card").empty());
}

}  // namespace
}  // namespace spider::engine
