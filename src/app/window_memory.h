#pragma once

#include <SDL.h>

#include "core/ports.h"

namespace spider::app {

// The window's size, place and full-screen flag, kept in the preferences. Moves and resizes
// are noted as they come and written on Store (pause and quit), not once per event.
class WindowMemory {
 public:
  static constexpr const char* kX = "KEY_WINDOW_X";
  static constexpr const char* kY = "KEY_WINDOW_Y";
  static constexpr const char* kWidth = "KEY_WINDOW_W";
  static constexpr const char* kHeight = "KEY_WINDOW_H";
  static constexpr const char* kFullscreen = "KEY_WINDOW_FULLSCREEN";

  explicit WindowMemory(IPreferences& preferences) : preferences_(preferences) {}

  // The remembered size, or the default when none is kept or it is out of range.
  void RememberedSize(int& width, int& height) const;
  bool RememberedFullscreen() const { return preferences_.GetInt(kFullscreen, 0) == 1; }
  // Puts the window where it was (a place on no display is left to the system).
  void Restore(SDL_Window* window) const;

  void OnEvent(const SDL_Event& e, SDL_Window* window);
  void ToggleFullscreen(SDL_Window* window);
  void Store();

 private:
  void NoteWindowed(SDL_Window* window);

  IPreferences& preferences_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  bool known_ = false;
  bool fullscreen_ = false;
  bool fullscreenKnown_ = false;
};

}  // namespace spider::app
