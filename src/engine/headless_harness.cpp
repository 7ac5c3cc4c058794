/*
 * Builds an app that runs without a display and feeds it synthetic input. Each input method fills
 * an SDL_Event and pushes it to SDL's queue, where it waits until Step runs App::Frame, so a
 * caller sees no effect before stepping. Click and Drag step by themselves, while the single
 * presses, moves, touches, keys and window events leave that to the caller. Mouse positions go
 * through App::WorldToWindow, and touches are normalised against the screen size instead.
 */
#include "engine/headless_harness.h"

#include <cmath>

#include "engine/node.h"

namespace spider::engine {

namespace {

AppConfig HeadlessConfig(int width, int height, double frameSeconds) {
  AppConfig c;
  c.width = width;
  c.height = height;
  c.minWidth = 1;
  c.minHeight = 1;
  c.headless = true;
  c.fixedDeltaTime = frameSeconds;
  c.title = "Spider (headless)";
  return c;
}

}  // namespace

HeadlessHarness::HeadlessHarness(int width, int height, double frameSeconds)
    : HeadlessHarness(HeadlessConfig(width, height, frameSeconds)) {}

// Both constructors end here, so a caller's own config is forced headless too. A frame time of
// zero or less becomes 1/60 s, which keeps the step fixed.
HeadlessHarness::HeadlessHarness(AppConfig config) {
  config.headless = true;
  if (config.fixedDeltaTime <= 0) config.fixedDeltaTime = 1.0 / 60.0;
  app_ = std::make_unique<App>(std::move(config));
}

// A count of zero or less runs no frame.
void HeadlessHarness::Step(int frames) {
  for (int i = 0; i < frames; ++i) app_->Frame();
}

Vec2 HeadlessHarness::CanvasToWorld(const Node& canvas, Vec2 canvasPoint) { return canvas.LocalToWorld(canvasPoint); }

Vec2 HeadlessHarness::CenterOf(const Node& node) { return node.LocalToWorld(node.LocalRect().Center()); }

// A fresh event each time: SDL_PushEvent rewrites the one it is given.
void PushMouseButton(App& app, Uint32 type, Uint8 button, Vec2 world) {
  const Vec2 w = app.WorldToWindow(world);
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(app.Window());
  e.button.which = 0;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // SDL mouse positions are whole pixels. Rounding picks the nearest one, so 10.6 becomes 11 where
  // a plain cast would give 10.
  e.button.x = static_cast<Sint32>(std::lround(w.x));
  e.button.y = static_cast<Sint32>(std::lround(w.y));
  SDL_PushEvent(&e);
}

void PushMouseMotion(App& app, Vec2 world, Uint32 buttons) {
  const Vec2 w = app.WorldToWindow(world);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(app.Window());
  e.motion.which = 0;
  e.motion.state = buttons;
  e.motion.x = static_cast<Sint32>(std::lround(w.x));
  e.motion.y = static_cast<Sint32>(std::lround(w.y));
  SDL_PushEvent(&e);
}

void HeadlessHarness::MouseDown(Vec2 world) { PushMouseButton(*app_, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, world); }
void HeadlessHarness::MouseUp(Vec2 world) { PushMouseButton(*app_, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, world); }
void HeadlessHarness::MouseMove(Vec2 world) { PushMouseMotion(*app_, world); }

void HeadlessHarness::Click(Vec2 world) {
  MouseDown(world);
  // The frame between press and release makes the app take them in separate frames.
  Step();
  MouseUp(world);
  Step();
}

void HeadlessHarness::Drag(Vec2 from, Vec2 to, int steps) {
  MouseDown(from);
  Step();
  // Keeps the division below away from zero; a count of 0 or less gives a single move straight to
  // the end point.
  steps = std::max(1, steps);
  // Starts at 1 because the press already happened at from. With 10 steps from x 0 to x 200 the
  // moves land on 20, 40 and so on up to 200, where the release follows.
  for (int i = 1; i <= steps; ++i) {
    MouseMove(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    Step();
  }
  MouseUp(to);
  Step();
}

// Queues press and release together without a frame, so both are waiting at the caller's next
// Step.
void HeadlessHarness::MouseBackButton() {
  PushMouseButton(*app_, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, {});
  PushMouseButton(*app_, SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, {});
}

// SDL gives finger positions as fractions of the window with y growing downwards, so y is flipped
// here. On a 540 by 960 screen, world (270, 720) becomes (0.5, 0.25). A screen side of zero gives
// 0 instead of a division by zero.
void HeadlessHarness::PushFinger(Uint32 type, int64_t finger, Vec2 world) {
  const Vec2 size = app_->ScreenSize();
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = size.x > 0 ? world.x / size.x : 0.0f;
  e.tfinger.y = size.y > 0 ? (size.y - world.y) / size.y : 0.0f;
  e.tfinger.pressure = 1.0f;
  e.tfinger.windowID = SDL_GetWindowID(app_->Window());
  SDL_PushEvent(&e);
}

void HeadlessHarness::FingerDown(int64_t finger, Vec2 world) { PushFinger(SDL_FINGERDOWN, finger, world); }
void HeadlessHarness::FingerMove(int64_t finger, Vec2 world) { PushFinger(SDL_FINGERMOTION, finger, world); }
void HeadlessHarness::FingerUp(int64_t finger, Vec2 world) { PushFinger(SDL_FINGERUP, finger, world); }

void HeadlessHarness::Key(SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(app_->Window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
}

void HeadlessHarness::Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void HeadlessHarness::PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(app_->Window());
  e.window.event = event;
  SDL_PushEvent(&e);
}

void HeadlessHarness::FocusLost() { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }
void HeadlessHarness::FocusGained() { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }

}  // namespace spider::engine
