#include "engine/app.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/log.h"
#include "engine/data_folders.h"
#include "engine/draw_context.h"
#include "engine/node.h"
#include "engine/tree_passes.h"

namespace spider::engine {

// The surface must have four bytes a pixel, as the ones Capture makes do. Rows lie pitch bytes
// apart, which may be more than width times four.
SDL_Color FrameImage::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 255};
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  Uint32 value;
  SDL_memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, 4);
  SDL_Color c;
  SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

int64_t FrameImage::DifferingPixels(const FrameImage& other) const {
  const int64_t all = static_cast<int64_t>(std::max(Width(), other.Width())) * std::max(Height(), other.Height());
  if (!surface_ || !other.surface_ || Width() != other.Width() || Height() != other.Height() ||
      surface_->format->format != other.surface_->format->format)
    return all;
  int64_t differing = 0;
  for (int y = 0; y < surface_->h; ++y) {
    const auto* a = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch);
    const auto* b = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(other.surface_->pixels) + static_cast<ptrdiff_t>(y) * other.surface_->pitch);
    for (int x = 0; x < surface_->w; ++x) differing += a[x] != b[x];
  }
  return differing;
}

namespace {

// SDL_image writes a PNG through SDL_RWops and does not look at the result of each write, so
// a full disk would pass for a saved picture: the PNG is made in memory and written here.
size_t AppendToBuffer(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  const auto* first = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), first, first + size * count);
  return count;
}

Sint64 BufferSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size()); }

Sint64 BufferTell(SDL_RWops* rw, Sint64 offset, int whence) {
  if (offset != 0 || whence != RW_SEEK_CUR) return SDL_SetError("a PNG buffer only grows");
  return BufferSize(rw);
}

std::optional<std::vector<uint8_t>> EncodePng(SDL_Surface* surface) {
  std::vector<uint8_t> bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return std::nullopt;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = BufferSize;
  rw->seek = BufferTell;
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = AppendToBuffer;
  rw->close = [](SDL_RWops*) { return 0; };
  rw->hidden.unknown.data1 = &bytes;
  const bool ok = IMG_SavePNG_RW(surface, rw, 0) == 0;
  SDL_FreeRW(rw);
  if (!ok || bytes.empty()) return std::nullopt;
  return bytes;
}

// Every write, the flush and the close are checked.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *why = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  if (!ok) *why = std::strerror(errno);
  if (std::fclose(file) != 0 && ok) {
    *why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool FrameImage::SavePng(const std::string& path) const {
  if (!surface_) return false;
  const auto png = EncodePng(surface_.get());
  if (!png) {
    LogError("frames: cannot encode '{}': {}", path, IMG_GetError());
    return false;
  }
  std::string why;
  if (!WriteWholeFile(path, *png, &why)) {
    LogError("frames: cannot write '{}': {}", path, why);
    return false;
  }
  return true;
}

namespace {

// A GPU shows itself on Linux as a DRM render node; without one every GL driver draws in
// software.
bool HasGpu() {
#ifdef __linux__
  // With the error code, a missing /dev/dri gives an empty listing instead of an exception, so the
  // answer is false.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  // Elsewhere a GPU is assumed; if the accelerated renderer then cannot be made, the constructor
  // still falls back to the software one.
  return true;
#endif
}

// SDL_Init connects to the session bus (input methods, the screen saver), and libdbus waits
// there without a limit: on a bus that accepts and never answers, or on the one it
// autolaunches when no address is set. The game needs neither, so SDL starts with the bus
// switched off; the programs started later (the URL opener) see the address as it was.
class SessionBusOff {
 public:
  SessionBusOff() {
    if (const char* value = std::getenv(kAddress)) saved_ = value;
    setenv(kAddress, "disabled:", 1);
  }
  ~SessionBusOff() {
    if (saved_)
      setenv(kAddress, saved_->c_str(), 1);
    else
      unsetenv(kAddress);
  }
  SessionBusOff(const SessionBusOff&) = delete;
  SessionBusOff& operator=(const SessionBusOff&) = delete;

 private:
  static constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";
  std::optional<std::string> saved_;
};

// A window never outgrows the usable area of its display (a size from the command line, one
// remembered from a larger display): it shrinks to fit, keeping its shape.
void FitToDisplay(int display, int& width, int& height) {
  SDL_Rect usable;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const double scale = std::min({1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
  width = std::max(1, static_cast<int>(std::lround(width * scale)));
  height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

}  // namespace

App::App(AppConfig config) : config_(std::move(config)) {
  // Hints at normal priority: a driver named in the environment keeps precedence.
  const std::string video = !config_.videoDriver.empty() ? config_.videoDriver : config_.headless ? "dummy" : "";
  std::string audio = !config_.audioDriver.empty() ? config_.audioDriver : config_.headless ? "dummy" : "";
  if (!config_.audio) audio = "dummy";  // a silent player keeps the interface the same
  if (!video.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, video.c_str());
  if (!audio.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, audio.c_str());
  const bool software = config_.headless || config_.renderer == AppConfig::Renderer::Software ||
                        (config_.renderer == AppConfig::Renderer::Auto && !HasGpu());
  // The software renderer presents through the window's framebuffer, which SDL would otherwise
  // push through GL again.
  const std::optional<bool> acceleration =
      config_.framebufferAcceleration ? config_.framebufferAcceleration : software ? std::optional<bool>(false) : std::nullopt;
  // Hints outlive the app: an earlier app's choice must not stick to this one.
  if (acceleration)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, *acceleration ? "1" : "0");
  else
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (software)
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  else
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  bool started = false;
  {
    SessionBusOff noBus;
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
  }
  if (!started) {
    LogError("app: SDL could not start: {}", SDL_GetError());
    return;
  }
  sdlStarted_ = true;
  imageStarted_ = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) != 0;
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (config_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config_.headless) flags |= SDL_WINDOW_HIDDEN;
  int width = std::max(1, config_.width), height = std::max(1, config_.height);
  if (!config_.headless) FitToDisplay(0, width, height);  // centred on the first display
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    LogError("app: no window: {}", SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(window_, std::max(1, config_.minWidth), std::max(1, config_.minHeight));
  std::string icon = config_.iconPath;
  if (icon.empty() && DataFolders::Exists(DataFolders::PackagedDataFolder() / "icon.png"))
    icon = (DataFolders::PackagedDataFolder() / "icon.png").string();
  if (!icon.empty()) {
    if (SDL_Surface* s = IMG_Load(icon.c_str())) {
      SDL_SetWindowIcon(window_, s);
      SDL_FreeSurface(s);
    }
  }
  if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    LogError("app: no renderer: {}", SDL_GetError());
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  keepsPixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  rendererAlive_ = std::make_shared<int>(0);
  fonts_ = std::make_unique<FontCache>();
  textures_ = std::make_unique<TextureCache>(renderer_);
  audio_ = std::make_unique<Audio>();
  if (!config_.audio) audio_->SetMuted(true);
  RefreshScreenSize();
  lastCounter_ = SDL_GetPerformanceCounter();
  wakeEvent_ = SDL_RegisterEvents(1);
}

// No onQuit here: handlers may refer to objects already gone by the time the app is
// destroyed; quitting through the loop raises it.
App::~App() {
  // Workers first: they post to this loop. What they posted holds pictures, freed before SDL
  // goes.
  jobs_.Stop();
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(postedMutex_);
    posted.swap(posted_);
  }
  posted.clear();
  running_.clear();
  routines_.StopAll();
  delays_.CancelAll();
  tweens_.KillAll();
  for (auto& s : scenes_) events_.RemoveRoot(*s.root);
  scenes_.clear();
  audio_.reset();
  textures_.reset();
  fonts_.reset();
  rendererAlive_.reset();
  drawList_.Release();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (imageStarted_) IMG_Quit();
  if (sdlStarted_) SDL_Quit();
}

// Falls back to 96 without a window, or when SDL reports no usable density for the display.
float App::Dpi() const {
  float dpi = 96.0f;
  if (window_) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
  }
  return dpi;
}

void App::SetWindowSize(int width, int height) {
  if (!window_) return;
  width = std::max(1, width);
  height = std::max(1, height);
  if (!config_.headless) FitToDisplay(SDL_GetWindowDisplayIndex(window_), width, height);
  SDL_SetWindowSize(window_, width, height);
  RefreshScreenSize();
}

void App::RefreshScreenSize() {
  if (!renderer_) return;
  int w = 0, h = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_GetWindowSize(window_, &ww, &wh);
  pixelRatio_ = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
  const Vec2 size{static_cast<float>(w), static_cast<float>(h)};
  if (size == screen_) return;
  drawList_.Invalidate();
  screen_ = size;
  for (auto& s : scenes_) PrepareRoot(*s.root, screen_);
  onResize.Raise(screen_);
}

// With a ratio of 2 and a screen of 1080 x 1920, world (200, 1720) becomes window (100, 100).
// WindowToWorld takes that back to (200, 1720).
Vec2 App::WorldToWindow(Vec2 world) const {
  const float r = pixelRatio_ > 0 ? pixelRatio_ : 1.0f;
  return {world.x / r, (screen_.y - world.y) / r};
}

Vec2 App::WindowToWorld(Vec2 window) const { return {window.x * pixelRatio_, screen_.y - window.y * pixelRatio_}; }

// Registering a known name replaces its builder, so names stay unique in the list.
void App::RegisterScene(const std::string& name, SceneBuilder builder) {
  for (auto& [n, b] : builders_)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(name, std::move(builder));
}

// Only queued, so a scene can ask for its own replacement while its nodes are still running. An
// unknown name shows up later, as a logged error.
void App::LoadScene(const std::string& name, bool additive) { changes_.push_back({name, true, additive}); }

void App::UnloadScene(const std::string& name) { changes_.push_back({name, false, false}); }

Node& App::CreateScene(const std::string& name) {
  // The index steps back after a removal because the next scene moves into the freed place. At 0
  // it wraps around and the loop's increment brings it back to 0, which unsigned arithmetic
  // allows.
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) RemoveScene(i--);
  Scene scene{name, Node::Create(name)};
  PrepareRoot(*scene.root, screen_);
  events_.AddRoot(scene.root);
  scenes_.push_back(scene);
  return *scene.root;
}

Node* App::SceneRoot(const std::string& name) const {
  for (const auto& s : scenes_)
    if (s.name == name) return s.root.get();
  return nullptr;
}

// The local pointer keeps the root alive after the erase, until the event system and the routines
// have let go of it.
void App::RemoveScene(size_t index) {
  std::shared_ptr<Node> root = scenes_[index].root;
  scenes_.erase(scenes_.begin() + static_cast<ptrdiff_t>(index));
  events_.RemoveRoot(*root);
  routines_.StopAll(*root);
}

void App::ApplySceneChanges() {
  // Repeats until the queue is empty, so a load asked for by a builder happens in the same frame.
  // Builders must not keep asking for one another, or this would never end.
  while (!changes_.empty()) {
    std::vector<Change> changes;
    changes.swap(changes_);  // builders may ask for more changes
    for (const Change& c : changes) {
      if (!c.load) {
        for (size_t i = 0; i < scenes_.size(); ++i)
          if (scenes_[i].name == c.name) RemoveScene(i--);
        continue;
      }
      const SceneBuilder* builder = nullptr;
      for (const auto& [n, b] : builders_)
        if (n == c.name) builder = &b;
      // Checked before anything is unloaded, so a wrong name leaves the current scenes standing.
      if (!builder) {
        LogError("app: no scene named '{}'", c.name);
        continue;
      }
      if (!c.additive)
        while (!scenes_.empty()) RemoveScene(scenes_.size() - 1);
      // Runs a copy: the builder may call RegisterScene, which can move the list or replace the
      // very function being run.
      SceneBuilder build = *builder;
      Node& root = CreateScene(c.name);
      build(*this, root);
    }
  }
}

// Losing focus and being minimised can both arrive for one action; the comparison raises each
// signal once per change. The loop itself goes on running while paused.
void App::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    onPause.Raise();
  } else {
    // A touch held across the pause ends as a release.
    events_.ReleaseAll();
    onResume.Raise();
  }
}

void App::RequestQuit() { quit_ = true; }

void App::Post(std::function<void()> fn) {
  // Calling an empty function in Frame would throw, so it is dropped here.
  if (!fn) return;
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
  }
  // Wakes a sleeping loop.
  if (wakeEvent_ != static_cast<Uint32>(-1) && wakeEvent_ != 0) {
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }
}


Connection App::WatchMotion(std::function<bool()> moving) {
  if (!moving) return {};
  return motionWatch_.Connect([moving = std::move(moving)](bool& any) {
    if (!any && moving()) any = true;
  });
}

bool App::Busy(bool hadEvents) const {
  if (hadEvents || quit_ || !changes_.empty()) return true;
  if (tweens_.ActiveCount() > 0 || http_.Running() > 0) return true;
  bool moving = false;
  motionWatch_.Raise(moving);
  if (moving) return true;
  const double due = NextDueIn();
  return due >= 0.0 && due < 0.05;
}

double App::NextDueIn() const {
  const double delay = delays_.NextDueIn(), routine = routines_.NextDueIn();
  // Negative means nothing is waiting, so a plain minimum would be wrong: with -1 and 0.3 the
  // answer is 0.3.
  if (delay < 0.0) return routine;
  return routine < 0.0 ? delay : std::min(delay, routine);
}

// Sleeps until an event, the next delayed call or timed routine wait, the change asked for, or
// a second at most. Whole seconds of the loop's own time would be out of step with a clock on
// screen, which started at some other moment: it would wake once for each.
double App::SleepNeeded() const {
  double wait = 1.0;
  if (wakeIn_ >= 0.0) wait = std::min(wait, wakeIn_);
  const double due = NextDueIn();
  if (due >= 0.0) wait = std::min(wait, due);
  return wait;
}

void App::SleepUntilNeeded() {
  // Rounded up: a wake a fraction of a millisecond early finds nothing due and sleeps again.
  const int ms = std::clamp(static_cast<int>(std::ceil(SleepNeeded() * 1000.0)), 1, 1000);
  SDL_WaitEventTimeout(nullptr, ms);
}

void App::HandleEvent(const SDL_Event& e) {
  onEvent.Raise(e);
  switch (e.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      drawList_.Invalidate();
      break;
    case SDL_WINDOWEVENT:
      // The window's surface may have been made again (a new size) or shown anew.
      drawList_.Invalidate();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          SetPaused(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          RefreshScreenSize();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      events_.NoteKeyDown();
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) onBack.Raise();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
      if (e.button.button == SDL_BUTTON_LEFT)
        events_.PointerDown(kMousePointer, WindowToWorld({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      else if (e.button.button == SDL_BUTTON_X1)
        onBack.Raise();
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_LEFT)
        events_.PointerUp(kMousePointer, WindowToWorld({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      events_.PointerMove(kMousePointer, WindowToWorld({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const Vec2 world{e.tfinger.x * screen_.x, screen_.y - e.tfinger.y * screen_.y};
      const int64_t id = e.tfinger.fingerId < 0 ? 0 : e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN)
        events_.PointerDown(id, world);
      else if (e.type == SDL_FINGERUP)
        events_.PointerUp(id, world);
      else
        events_.PointerMove(id, world);
      break;
    }
    default:
      break;
  }
}

void App::Draw() {
  if (!renderer_) return;
  drawList_.Begin();
  DrawContext ctx;
  ctx.list = &drawList_;
  ctx.renderer = renderer_;
  ctx.fonts = fonts_.get();
  ctx.rendererAlive = textures_->RendererAlive();
  ctx.screenWidth = screen_.x;
  ctx.screenHeight = screen_.y;
  for (size_t i = 0; i < scenes_.size(); ++i) DrawTree(ctx, *scenes_[i].root);
  // Other renderers start each frame from an undefined back buffer.
  const SDL_Rect screen{0, 0, static_cast<int>(screen_.x), static_cast<int>(screen_.y)};
  drawList_.Draw(renderer_, screen, !keepsPixels_ || !config_.redrawChangesOnly);
}

FrameImage App::Capture() {
  if (!renderer_) return {};
  Draw();
  const int w = static_cast<int>(screen_.x), h = static_cast<int>(screen_.y);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return {};
  // Must come before the present, after which the back buffer's content is no longer defined.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    LogError("frames: cannot read pixels: {}", SDL_GetError());
    SDL_FreeSurface(s);
    return {};
  }
  SDL_RenderPresent(renderer_);
  return FrameImage(s);
}

// At 60 fps the budget is 16.67 ms; a frame that took 10 ms sleeps 6 ms, as the fraction is cut
// off. A fixed frame time or a target of 0 or less runs unpaced.
void App::Pace(uint64_t frameStart) {
  if (config_.fixedDeltaTime > 0 || config_.targetFps <= 0) return;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double budget = 1.0 / config_.targetFps;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
  // The software renderer reports vsync but does not wait: sleep the rest of the frame.
  if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
}

bool App::Frame() {
  if (!Ok()) return false;
  const uint64_t start = SDL_GetPerformanceCounter();
  events_.BeginFrame();
  SDL_Event e;
  bool hadEvents = false;
  while (SDL_PollEvent(&e)) {
    hadEvents = true;
    HandleEvent(e);
  }
  if (quit_) {
    if (!quitSignalled_) {
      quitSignalled_ = true;
      onQuit.Raise();
    }
    return false;
  }
  if (config_.fixedDeltaTime > 0) {
    dt_ = config_.fixedDeltaTime;
  } else {
    const uint64_t now = SDL_GetPerformanceCounter();
    // After a sleep nothing was moving, so the whole time passes at once (clocks stay true).
    // A long frame while things move (a large picture decoded) holds the animations back
    // instead: a card in flight never skips more than three frames' worth of its path.
    dt_ = std::min(idle_ ? 2.0 : 0.05, static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
  }
  ++frame_;
  time_ += dt_;
  // A delayed call or a timed routine wait that comes due in this frame changes something.
  const double due = NextDueIn();
  if (due >= 0.0 && due <= dt_) drawRequested_ = true;
  {
    std::lock_guard lock(postedMutex_);
    running_.swap(posted_);  // both keep their capacity: no allocation once warmed up
  }
  for (auto& fn : running_) fn();
  running_.clear();
  onUpdate.Raise(dt_);
  routines_.Update(dt_);
  delays_.Update(dt_);
  tweens_.Update(static_cast<float>(dt_));
  http_.Step();
  ApplySceneChanges();
  for (size_t i = 0; i < scenes_.size(); ++i) {
    PrepareRoot(*scenes_[i].root, screen_);
    TickTree(*scenes_[i].root, static_cast<float>(dt_));
  }
  audio_->Update(time_);
  onFrameEnd.Raise();
  // A fixed frame time (tests) draws every frame and never sleeps, but still tells whether a
  // real loop would have slept here.
  const bool idleMode = config_.idleWhenStill && config_.fixedDeltaTime <= 0;
  const bool busy = !config_.idleWhenStill || Busy(hadEvents);
  // One more frame is drawn after the last change, then a frame a second.
  if (busy) trailingDraws_ = 2;
  const bool draw = !idleMode || busy || drawRequested_ || trailingDraws_ > 0 || time_ - lastDrawTime_ >= 0.999;
  drawRequested_ = false;
  if (draw) {
    if (trailingDraws_ > 0 && !busy) --trailingDraws_;
    lastDrawTime_ = time_;
    Draw();
    SDL_RenderPresent(renderer_);
  }
  idle_ = !busy && trailingDraws_ == 0;
  if (idle_) lastSleep_ = SleepNeeded();
  const bool sleep = idle_ && idleMode && !quit_;
  if (sleep) SleepUntilNeeded();
  wakeIn_ = -1.0;
  if (!sleep) Pace(start);
  if (quit_ && !quitSignalled_) {
    quitSignalled_ = true;
    onQuit.Raise();
  }
  return !quit_;
}

// Status 1 means the app never started; a normal quit gives 0.
int App::Run() {
  if (!Ok()) return 1;
  while (Frame()) {
  }
  return 0;
}

}  // namespace spider::engine
