#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "engine/audio.h"
#include "engine/background_jobs.h"
#include "engine/delay_call.h"
#include "engine/draw_list.h"
#include "engine/event_system.h"
#include "engine/font_cache.h"
#include "engine/geometry.h"
#include "engine/http_client.h"
#include "engine/routine_runner.h"
#include "engine/texture_cache.h"
#include "engine/tween_manager.h"

namespace spider::engine {

class Node;

// A drawn frame read back from the renderer, in output pixels, y-down.
class FrameImage {
 public:
  FrameImage() = default;
  explicit FrameImage(SDL_Surface* surface) : surface_(surface, SDL_FreeSurface) {}
  bool Empty() const { return !surface_; }
  int Width() const { return surface_ ? surface_->w : 0; }
  int Height() const { return surface_ ? surface_->h : 0; }
  // Opaque black outside the picture.
  SDL_Color Pixel(int x, int y) const;
  // Pixels that differ from another picture of the same size (all of them when the sizes differ).
  int64_t DifferingPixels(const FrameImage& other) const;
  // False (and an error logged) when the picture or any write of it fails.
  bool SavePng(const std::string& path) const;

 private:
  std::shared_ptr<SDL_Surface> surface_;
};

struct AppConfig {
  std::string title = "Spider Solitaire";
  int width = 540;   // window size in screen coordinates; a window shrinks to fit its display
  int height = 960;
  int minWidth = 320;
  int minHeight = 320;
  bool resizable = true;
  // No display: the software renderer and a hidden window, with the drivers below.
  bool headless = false;
  // SDL's drivers, given to SDL as hints before it starts; the process environment is left as
  // it was, and SDL_VIDEODRIVER / SDL_AUDIODRIVER set there still win (tests choose
  // offscreen that way). Empty: "dummy" when headless, else SDL's own choice.
  std::string videoDriver;
  std::string audioDriver;
  // Headless runs default to an unaccelerated framebuffer.
  std::optional<bool> framebufferAcceleration;
  // Auto: the GPU's renderer when the machine has a GPU, else SDL's software renderer on the
  // window's own framebuffer. Without a GPU, GL is a software rasteriser too (Mesa llvmpipe):
  // loading it doubles the start-up time and its threads wake at every present. The
  // environment's SDL_RENDER_DRIVER still wins.
  enum class Renderer { Auto, Accelerated, Software };
  Renderer renderer = Renderer::Auto;
  // Seconds a frame when above 0 (tests and benchmarks); else measured time, capped.
  double fixedDeltaTime = 0.0;
  int targetFps = 60;
  bool audio = true;
  // Between changes the loop draws nothing and sleeps until an event, a due delayed call, a
  // change asked for (App::WakeIn, a clock's next second) or a second at most. Off with a fixed
  // frame time.
  bool idleWhenStill = true;
  // The software renderer keeps the window's pixels between frames: draw again only the
  // regions that changed since the last frame (off: every frame whole, to compare).
  bool redrawChangesOnly = true;
  std::string iconPath;  // PNG; empty for packaged "icon.png" when present
};

// The app loop: window, renderer, input, the per-frame services and the scenes.
//
// A frame: poll input (pointer and key events go to the event system, Escape and the mouse
// back button raise onBack), onUpdate, routines, delayed calls, tweens, HTTP, the scene
// changes asked for during the frame, layouts and scalers, then drawing. Drawing never
// changes state.
class App {
 public:
  explicit App(AppConfig config = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  bool Ok() const { return renderer_ != nullptr; }
  const AppConfig& Config() const { return config_; }

  // ---- services ----
  TweenManager& Tweens() { return tweens_; }
  RoutineRunner& Routines() { return routines_; }
  DelayCalls& Delays() { return delays_; }
  EventSystem& Events() { return events_; }
  FontCache& Fonts() { return *fonts_; }
  TextureCache& Textures() { return *textures_; }
  Audio& GetAudio() { return *audio_; }
  HttpClient& Http() { return http_; }
  // Worker threads for slow work (picture decoding); results come back through Post.
  BackgroundJobs& Jobs() { return jobs_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Window* Window() const { return window_; }

  // ---- screen ----
  Vec2 ScreenSize() const { return screen_; }  // output pixels
  bool IsPortrait() const { return screen_.y > screen_.x; }
  float Dpi() const;
  // Output pixels per window coordinate (2 on a high-density display).
  float PixelRatio() const { return pixelRatio_; }
  void SetWindowSize(int width, int height);
  // World (pixels, y-up) to window coordinates (y-down) and back.
  Vec2 WorldToWindow(Vec2 world) const;
  Vec2 WindowToWorld(Vec2 window) const;

  // ---- scenes ----
  using SceneBuilder = std::function<void(App&, Node& root)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  // Applied between frames; not additive unloads every other scene first.
  void LoadScene(const std::string& name, bool additive = false);
  void UnloadScene(const std::string& name);
  // A scene made now, drawn above the others.
  Node& CreateScene(const std::string& name);
  Node* SceneRoot(const std::string& name) const;
  bool IsSceneLoaded(const std::string& name) const { return SceneRoot(name) != nullptr; }

  // ---- loop ----
  // Runs frames until quit; returns the exit status.
  int Run();
  // One frame; false once quit was asked for.
  bool Frame();
  void RequestQuit();
  // Views that move themselves each frame (outside the tweens and routines) answer here
  // whether they are moving. The loop asks after the frame's work, so motion started anywhere
  // in a frame (an input handler, a delayed call, a routine) keeps the next frame awake.
  Connection WatchMotion(std::function<bool()> moving);
  // Draws this frame though nothing moves (a still change: a text, a picture that arrived),
  // and then sleeps again at once. A frame in which a delayed call or a timed routine wait
  // comes due is drawn so already.
  void RequestDraw() { drawRequested_ = true; }
  // A still change falls due in `seconds` (a clock on screen turns to its next second): the
  // sleep after this frame ends no later, so the change shows on time without a frame of its
  // own between. Asked again each frame that needs it.
  void WakeIn(double seconds) { wakeIn_ = wakeIn_ < 0.0 ? seconds : std::min(wakeIn_, seconds); }
  // Whether the last frame slept instead of drawing (with a fixed frame time: would have),
  // and for how long at most (until an event, a due call, a WakeIn or a second).
  bool IdleLastFrame() const { return idle_; }
  double LastSleepSeconds() const { return idle_ ? lastSleep_ : 0.0; }
  // From any thread: runs fn on the frame loop at the start of the next frame. Platform
  // callbacks come back to the main thread this way before they touch the game.
  void Post(std::function<void()> fn);
  bool QuitRequested() const { return quit_; }
  bool Paused() const { return paused_; }
  double DeltaTime() const { return dt_; }
  double Time() const { return time_; }
  uint64_t FrameCount() const { return frame_; }

  Signal<> onPause;   // focus lost or minimised: save here
  Signal<> onResume;
  Signal<> onQuit;    // once, when the loop ends on a quit: save here
  Signal<> onBack;    // Escape or the mouse back button
  Signal<Vec2> onResize;  // output size changed
  Signal<double> onUpdate;  // per-frame work of the game, before routines and tweens
  Signal<const SDL_Event&> onEvent;  // every event, for what the engine does not handle
  Signal<> onFrameEnd;  // after the frame's work and scene changes, before drawing

  // ---- frames as pictures ----
  // Draws the current state into the back buffer; no time passes.
  void Draw();
  // Draws the current state and reads it back (empty when the renderer cannot).
  FrameImage Capture();
  // The last frame's draw calls and what of the window they drew again.
  const DrawList& LastDraw() const { return drawList_; }
  // The next draw covers the whole window, changed or not.
  void DrawWholeNext() { drawList_.Invalidate(); }

 private:
  struct Scene {
    std::string name;
    std::shared_ptr<Node> root;
  };
  void HandleEvent(const SDL_Event& e);
  void SetPaused(bool paused);
  void RefreshScreenSize();
  void ApplySceneChanges();
  void RemoveScene(size_t index);
  void Pace(uint64_t frameStart);
  bool Busy(bool hadEvents) const;
  // Until the next delayed call or timed routine wait; -1 with neither.
  double NextDueIn() const;
  double SleepNeeded() const;
  void SleepUntilNeeded();

  AppConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool sdlStarted_ = false;
  bool imageStarted_ = false;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<Audio> audio_;
  std::shared_ptr<int> rendererAlive_;
  TweenManager tweens_;
  RoutineRunner routines_;
  DelayCalls delays_;
  EventSystem events_;
  HttpClient http_;

  Signal<bool&> motionWatch_;

  std::vector<Scene> scenes_;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  struct Change {
    std::string name;
    bool load;
    bool additive;
  };
  std::vector<Change> changes_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;
  BackgroundJobs jobs_{[this](std::function<void()> fn) { Post(std::move(fn)); }};

  DrawList drawList_;
  bool keepsPixels_ = false;  // the renderer draws into a surface that keeps its pixels
  Vec2 screen_{0, 0};
  float pixelRatio_ = 1.0f;
  bool quit_ = false;
  bool quitSignalled_ = false;
  bool paused_ = false;
  double dt_ = 0.0;
  double time_ = 0.0;
  uint64_t frame_ = 0;
  uint64_t lastCounter_ = 0;
  bool idle_ = false;
  int trailingDraws_ = 0;
  bool drawRequested_ = false;
  double wakeIn_ = -1.0;
  double lastSleep_ = 0.0;
  double lastDrawTime_ = 0.0;
  Uint32 wakeEvent_ = 0;
};

}  // namespace spider::engine
