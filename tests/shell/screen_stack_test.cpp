// The screen stack: changes wait until no handler runs, only the top screen hears the keys
// and the back key, and every screen learns when it is covered and uncovered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless_harness.h"
#include "shell/screen_stack.h"

namespace spider::shell {
namespace {

struct Recorder : IScreen {
  Recorder(std::string n, std::vector<std::string>& l, bool usesBack = false) : name(std::move(n)), log(l), back(usesBack) {}
  void OnEnter() override { log.push_back(name + " enter"); }
  void OnCovered() override { log.push_back(name + " covered"); }
  void OnUncovered() override { log.push_back(name + " uncovered"); }
  void OnLeave() override { log.push_back(name + " leave"); }
  void OnKey(const SDL_Event& e) override {
    if (e.type == SDL_KEYDOWN) log.push_back(name + " key");
  }
  bool OnBack() override {
    log.push_back(name + " back");
    return back;
  }
  std::string name;
  std::vector<std::string>& log;
  bool back;
};

TEST(ScreenStack, ChangesWaitForTheFrameEndAndOnlyTheTopHearsTheKeys) {
  engine::HeadlessHarness h;
  std::vector<std::string> log;  // outlives the stack, whose end tells its screens they leave
  ScreenStack stack(h.GetApp());
  stack.SetBottom(std::make_shared<Recorder>("board", log, true));
  auto menu = std::make_shared<Recorder>("menu", log);
  h.Key(SDLK_d);
  h.Step();
  stack.Push(menu);
  EXPECT_EQ(stack.Count(), 1) << "not while a handler runs";
  h.Key(SDLK_d);  // the next key already goes to the screen asked for before it
  h.Step();
  EXPECT_EQ(stack.Top(), menu.get());
  EXPECT_EQ(log, (std::vector<std::string>{"board enter", "board key", "board covered", "menu enter", "menu key"}));

  // The back key: a screen that does not use it is popped; the bottom one is never.
  log.clear();
  h.Key(SDLK_ESCAPE);
  h.Step();
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"menu key", "menu back", "menu leave", "board uncovered"}));
  log.clear();
  h.Key(SDLK_ESCAPE);
  h.Step();
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"board key", "board back"}));

  // Popping a screen below the top uncovers nothing.
  auto first = std::make_shared<Recorder>("first", log), second = std::make_shared<Recorder>("second", log);
  stack.Push(first);
  stack.Push(second);
  h.Step();
  log.clear();
  stack.Pop(first.get());
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"first leave"}));
  EXPECT_FALSE(stack.IsCovered(*stack.Top()));
}

}  // namespace
}  // namespace spider::shell
