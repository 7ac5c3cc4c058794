/*
 * Keeps the window's place and size across runs through the preferences. Events and the switch to
 * fullscreen note the windowed geometry in memory, and Store later writes it out. On the next
 * start RememberedSize supplies the size for creating the window, and Restore then moves the
 * existing window.
 */
#include "app/window_memory.h"

namespace spider::app {

namespace {
constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
constexpr int kMinSide = 320, kMaxSide = 16384;

// With one 1920 pixel wide display at 0, x = 1879 passes and 1880 does not.
bool OnSomeDisplay(int x, int y) {
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    // The title bar must stay reachable: its corner on a display.
    if (x >= bounds.x && x < bounds.x + bounds.w - 40 && y >= bounds.y && y < bounds.y + bounds.h - 40) return true;
  }
  return false;
}
}  // namespace

void WindowMemory::RememberedSize(int& width, int& height) const {
  const int w = preferences_.GetInt(kWidth, 0), h = preferences_.GetInt(kHeight, 0);
  // One side out of range drops both: 300 x 900 gives 540 x 960.
  const bool valid = w >= kMinSide && h >= kMinSide && w <= kMaxSide && h <= kMaxSide;
  width = valid ? w : kDefaultWidth;
  height = valid ? h : kDefaultHeight;
}

void WindowMemory::Restore(SDL_Window* window) const {
  if (!window || !preferences_.HasKey(kX) || !preferences_.HasKey(kY)) return;
  const int x = preferences_.GetInt(kX, 0), y = preferences_.GetInt(kY, 0);
  if (OnSomeDisplay(x, y)) SDL_SetWindowPosition(window, x, y);
}

void WindowMemory::NoteWindowed(SDL_Window* window) {
  // Geometry in these states is not the one to come back to, so the last noted values stay. The
  // fullscreen bit is also part of SDL_WINDOW_FULLSCREEN_DESKTOP.
  if (!window || (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
    return;
  SDL_GetWindowPosition(window, &x_, &y_);
  SDL_GetWindowSize(window, &width_, &height_);
  known_ = true;
}

void WindowMemory::OnEvent(const SDL_Event& e, SDL_Window* window) {
  if (e.type != SDL_WINDOWEVENT || !window || e.window.windowID != SDL_GetWindowID(window)) return;
  if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) NoteWindowed(window);
}

void WindowMemory::ToggleFullscreen(SDL_Window* window) {
  if (!window) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) NoteWindowed(window);  // the windowed place to come back to
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  fullscreen_ = !full;
  fullscreenKnown_ = true;
  preferences_.SetInt(kFullscreen, fullscreen_ ? 1 : 0);
}

void WindowMemory::Store() {
  // Without a noted geometry the stored values must survive.
  if (!known_) return;
  // The INT32_MIN fallback makes a missing key differ from a real position of 0, so that 0 still
  // gets written.
  if (preferences_.GetInt(kX, INT32_MIN) != x_) preferences_.SetInt(kX, x_);
  if (preferences_.GetInt(kY, INT32_MIN) != y_) preferences_.SetInt(kY, y_);
  if (preferences_.GetInt(kWidth, 0) != width_) preferences_.SetInt(kWidth, width_);
  if (preferences_.GetInt(kHeight, 0) != height_) preferences_.SetInt(kHeight, height_);
}

}  // namespace spider::app
