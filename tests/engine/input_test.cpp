/*
 * Drives an EventSystem with hand-made pointer events over a 1000x1000 tree and checks who
 * receives them. The fixture's targets append "name:event" to one shared log, and the tests
 * compare that whole log, so a missing, extra or reordered event fails them. The button test reads
 * the button's click signal, pressed state and image colour instead. Positions are in root units,
 * and siblings added later lie on top of earlier ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/event_system.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/mask.h"
#include "engine/node.h"
#include "engine/tree_passes.h"

namespace spider::engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareRoot(*root, {1000, 1000});
    events.AddRoot(root);
  }
  // A touch target with a listener that records what it receives.
  Node& Target(Node& parent, const std::string& name, Rect r, bool drags = false) {
    Node& n = parent.AddChild(name);
    // Anchor and pivot are both the parent's lower-left corner, so r.x and r.y place the target's
    // own lower-left corner.
    n.SetRect({0, 0}, {0, 0}, {r.w, r.h}, {r.x, r.y});
    n.AddComponent<Image>();
    auto& l = n.AddComponent<PointerListener>();
    l.onDown = [this, name](const PointerEvent&) { log.push_back(name + ":down"); };
    l.onUp = [this, name](const PointerEvent&) { log.push_back(name + ":up"); };
    l.onClick = [this, name](const PointerEvent&) { log.push_back(name + ":click"); };
    if (drags) {
      // Shared because two separate handlers need it: begin stores the position, and each later
      // drag reads it.
      auto start = std::make_shared<Vec2>();
      l.onBeginDrag = [this, name, start, &n](const PointerEvent&) {
        *start = n.WorldPosition();
        log.push_back(name + ":begin");
      };
      l.onDrag = [this, name, start, &n](const PointerEvent& e) {
        // Adds the whole travel since the press to the stored start, not a step to the current
        // position, so repeated moves don't accumulate error.
        n.SetWorldPosition(*start + e.position - e.pressPosition);
        log.push_back(name + ":drag");
      };
      l.onEndDrag = [this, name](const PointerEvent&) { log.push_back(name + ":end"); };
    }
    return n;
  }

  std::shared_ptr<Node> root = Node::Create("root");
  EventSystem events;
  std::vector<std::string> log;
};

TEST_F(InputTest, TheTopmostTargetInDrawOrderTakesThePress) {
  Target(*root, "below", {0, 0, 500, 500});
  Target(*root, "above", {250, 250, 500, 500});
  // (300, 300) lies in both squares, as "above" spans 250 to 750; (100, 100) lies only in "below".
  events.PointerDown(kMousePointer, {300, 300});
  events.PointerUp(kMousePointer, {300, 300});
  events.PointerDown(kMousePointer, {100, 100});
  events.PointerUp(kMousePointer, {100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"above:down", "above:up", "above:click", "below:down", "below:up", "below:click"}));
}

TEST_F(InputTest, ReleaseElsewhereIsNoClick) {
  Target(*root, "a", {0, 0, 100, 100});
  Target(*root, "b", {200, 0, 100, 100});
  events.PointerDown(kMousePointer, {50, 50});
  events.PointerUp(kMousePointer, {250, 50});
  // The release goes to the node that took the press; "b", under the pointer by then, hears
  // nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"}));
}

TEST_F(InputTest, GroupsAndMasksDecideWhatCanBeTouched) {
  Target(*root, "back", {0, 0, 1000, 1000});
  // A faded panel that lets touches through.
  Node& ghost = Target(*root, "ghost", {0, 0, 400, 400});
  ghost.AddComponent<Group>().blocksRaycasts = false;
  // A blocker that stops touches but whose handlers are switched off.
  Node& blocked = Target(*root, "blocked", {500, 500, 400, 400});
  blocked.AddComponent<Group>().interactable = false;
  // A mask that clips its child to 100x100.
  Node& mask = root->AddChild("mask");
  mask.SetRect({0, 0}, {0, 0}, {100, 100}, {0, 600});
  mask.AddComponent<Mask>();
  // The child spans up to (300, 900), but the mask only 0 to 100 across and 600 to 700 up. So
  // (250, 650) is inside the child's rectangle and still falls through to "back".
  Target(mask, "clipped", {0, 0, 300, 300});

  auto press = [&](Vec2 p) {
    events.PointerDown(kMousePointer, p);
    events.PointerUp(kMousePointer, p);
  };
  press({100, 100});  // through the ghost
  press({600, 600});  // stopped by the blocker, no handler runs
  press({50, 650});   // inside the mask
  press({250, 650});  // child area clipped away by the mask
  EXPECT_EQ(log, (std::vector<std::string>{"back:down", "back:up", "back:click", "clipped:down", "clipped:up",
                                           "clipped:click", "back:down", "back:up", "back:click"}));
  // Switching off interactable silences the handlers but leaves the node a hit, which is why
  // "back" got nothing from the press at (600, 600).
  EXPECT_EQ(events.RaycastAll({600, 600})->Name(), "blocked");
}

TEST_F(InputTest, DragStartsPastTheThresholdAndFollowsThePointer) {
  Node& card = Target(*root, "card", {100, 100, 100, 140}, true);
  events.PointerDown(kMousePointer, {150, 150});
  events.PointerMove(kMousePointer, {155, 150});  // under the threshold
  // 20 units from the press passes the threshold, so this one move delivers both begin and the
  // first drag.
  events.PointerMove(kMousePointer, {170, 150});
  events.PointerMove(kMousePointer, {250, 350});
  events.PointerUp(kMousePointer, {250, 350});
  // A drag doesn't cancel the click here: the release at (250, 350) is over the card, which has
  // moved along. The end of the drag comes last, after up and click.
  EXPECT_EQ(log, (std::vector<std::string>{"card:down", "card:begin", "card:drag", "card:drag", "card:up", "card:click",
                                           "card:end"}));
  // The pointer travelled (100, 200) from its press, which takes the card's corner from (100, 100)
  // to (200, 300).
  EXPECT_NEAR(card.WorldRect().Min().x, 200, 1e-3f);
  EXPECT_NEAR(card.WorldRect().Min().y, 300, 1e-3f);
}

TEST_F(InputTest, ReleaseAllEndsHeldPressesWithoutClicksAndDestroyedTargetsAreSafe) {
  Target(*root, "a", {0, 0, 100, 100});
  Node& b = Target(*root, "b", {200, 0, 100, 100}, true);
  events.PointerDown(kMousePointer, {50, 50});
  events.ReleaseAll();
  EXPECT_FALSE(events.IsPointerHeld(kMousePointer));
  events.PointerDown(7, {250, 50});
  // The reference b dangles from here on and must not be used again in the test.
  b.SetParent(nullptr);  // the only reference goes: the view is destroyed mid-press
  // A travel of (30, 40) is 50 units, enough to begin a drag on a living target; the log must show
  // neither a begin nor an up for "b".
  events.PointerMove(7, {280, 90});
  events.PointerUp(7, {280, 90});
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up", "b:down"}));
}

TEST_F(InputTest, ButtonClicksOnlyWhileInteractableAndTintsWhilePressed) {
  Node& n = root->AddChild("button");
  n.SetRect({0, 0}, {0, 0}, {200, 80}, {10, 10});
  auto& image = n.AddComponent<Image>();
  auto& button = n.AddComponent<Button>();
  int clicks = 0;
  button.onClick.Connect([&] { ++clicks; });
  events.PointerDown(kMousePointer, {50, 50});
  EXPECT_TRUE(button.IsPressed());
  // The tint is applied during the pointer event itself; no tree tick runs in between.
  EXPECT_EQ(image.color, button.pressedColor);
  events.PointerUp(kMousePointer, {50, 50});
  EXPECT_EQ(image.color, Color::White());
  button.SetInteractable(false);
  events.PointerDown(kMousePointer, {50, 50});
  events.PointerUp(kMousePointer, {50, 50});
  // The second press and release must not count, so the total stays at the one click made before
  // the button was switched off.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image.color, button.disabledColor);
}

}  // namespace
}  // namespace spider::engine
