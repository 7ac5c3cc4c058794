#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app.h"

namespace spider::engine {

class Node;

// Input pushed into an app's SDL queue as a player's would come, at world positions; taken in
// its next frame. For the harness, and for tests and benchmarks that drive a whole game.
void PushMouseButton(App& app, Uint32 type, Uint8 button, Vec2 world);
// buttons: the held buttons' mask (SDL_BUTTON_LMASK while dragging).
void PushMouseMotion(App& app, Vec2 world, Uint32 buttons = 0);

// Drives the real app loop without a display for end-to-end tests: dummy (or offscreen)
// video, the software renderer, dummy audio and a fixed frame time. Input is pushed through
// SDL's own queue, so it takes the same path as a player's; it is handled in the next frame.
//
// Points are world positions (pixels, y-up) or canvas points: a canvas node's own units.
class HeadlessHarness {
 public:
  explicit HeadlessHarness(int width = 540, int height = 960, double frameSeconds = 1.0 / 60.0);
  explicit HeadlessHarness(AppConfig config);

  App& GetApp() { return *app_; }
  bool Ok() const { return app_ && app_->Ok(); }

  void Step(int frames = 1);
  // Steps until the condition holds or the frames run out; returns whether it held.
  template <class F>
  bool StepUntil(F condition, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }

  static Vec2 CanvasToWorld(const Node& canvas, Vec2 canvasPoint);
  static Vec2 CenterOf(const Node& node);

  // Mouse (left button) at world positions.
  void MouseDown(Vec2 world);
  void MouseMove(Vec2 world);
  void MouseUp(Vec2 world);
  // Down, a frame, up, a frame.
  void Click(Vec2 world);
  // Down at from, `steps` moves with a frame each, up at to.
  void Drag(Vec2 from, Vec2 to, int steps = 10);
  void MouseBackButton();
  // Touch with a finger id.
  void FingerDown(int64_t finger, Vec2 world);
  void FingerMove(int64_t finger, Vec2 world);
  void FingerUp(int64_t finger, Vec2 world);
  void Key(SDL_Keycode key);
  void Quit();
  void FocusLost();
  void FocusGained();

  FrameImage Capture() { return app_->Capture(); }
  bool SaveFrame(const std::string& path) { return Capture().SavePng(path); }

 private:
  void PushFinger(Uint32 type, int64_t finger, Vec2 world);
  void PushWindowEvent(Uint8 event);

  std::unique_ptr<App> app_;
};

}  // namespace spider::engine
