/*
 * Turns the desktop window to the player's stored orientation choice. TurnedSize works on plain
 * numbers, and TurnWindow applies its result to the SDL window, then moves it back about its old
 * centre within the display's usable area.
 */
#include "app/window_orientation.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/window_memory.h"
#include "core/game_model.h"
#include "engine/app.h"

namespace spider::app::orientation {

int32_t StoredChoice(const IPreferences& preferences) {
  const int32_t stored = preferences.GetInt(PrefKey::Orientation, kPortrait);
  return stored == kLandscape || stored == kFree ? stored : kPortrait;
}

void TurnedSize(int32_t choice, int& width, int& height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (choice == kLandscape && width < height) std::swap(width, height);
  if (choice != kPortrait || width < height) return;
  // In portrait, 900x900 becomes 506x900, since 900 * 9 / 16 is 506.25.
  if (width == height)
    width = static_cast<int>(std::lround(height * 9.0 / 16.0));  // a square turned stays square
  else
    std::swap(width, height);
}

void TurnWindow(int32_t choice, engine::App& app, WindowMemory& memory) {
  SDL_Window* window = app.Window();
  if (!window || (choice != kPortrait && choice != kLandscape)) return;
  const Uint32 flags = SDL_GetWindowFlags(window);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (flags & SDL_WINDOW_FULLSCREEN) {
    // Full screen has the display's shape: a window of the game's own size instead.
    memory.ToggleFullscreen(window);
    w = 540;
    h = 960;
  } else if (flags & SDL_WINDOW_MAXIMIZED) {
    SDL_RestoreWindow(window);
  }
  int tw = w, th = h;
  TurnedSize(choice, tw, th);
  // The flags predate the switch, so a window leaving full screen is resized even when 540x960
  // already suits the choice.
  if (tw == w && th == h && !(flags & SDL_WINDOW_FULLSCREEN)) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  const int cx = x + w / 2, cy = y + h / 2;
  app.SetWindowSize(tw, th);
  if (app.Config().headless) return;
  // Centring needs the size the window really got, which may differ from the one requested.
  SDL_GetWindowSize(window, &tw, &th);
  SDL_Rect usable;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  // The inner max keeps clamp's upper bound from falling below its lower one when the window is
  // wider than the usable area; the left edge then stays visible.
  const int nx = std::clamp(cx - tw / 2, usable.x, std::max(usable.x, usable.x + usable.w - tw));
  const int ny = std::clamp(cy - th / 2, usable.y, std::max(usable.y, usable.y + usable.h - th));
  SDL_SetWindowPosition(window, nx, ny);
}

}  // namespace spider::app::orientation
