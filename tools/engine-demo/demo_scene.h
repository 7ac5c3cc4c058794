#pragma once

#include <memory>
#include <vector>

#include "engine/app.h"
#include "engine/tween.h"

namespace spider::engine {
class Node;
class Text;
}  // namespace spider::engine

namespace spider::demo {

// A small scene that exercises the engine end to end: cards that can be dragged onto slots
// (they snap to the nearest slot under them or fly back), a card on a looping jump, a button
// that counts clicks into a text, and a line of Vietnamese text.
struct DemoScene {
  engine::Node* canvas = nullptr;
  engine::Node* background = nullptr;
  std::vector<engine::Node*> slots;
  std::vector<engine::Node*> cards;
  std::vector<int> landedSlot;  // per card: the slot it was dropped on, -1 none
  engine::Node* flyer = nullptr;
  engine::Node* button = nullptr;
  engine::Text* counter = nullptr;
  engine::Text* greeting = nullptr;
  int clicks = 0;
  int backPresses = 0;
  engine::Tween flight;
};

inline constexpr const char* kDemoSceneName = "demo";

// Registers the scene under kDemoSceneName; `out` receives the scene's parts when it loads.
void RegisterDemoScene(engine::App& app, std::shared_ptr<DemoScene>& out);

}  // namespace spider::demo
