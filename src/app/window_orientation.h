#pragma once

#include <cstdint>

#include "core/ports.h"

namespace spider::engine {
class App;
}

namespace spider::app {

class WindowMemory;

// The orientation choice on a desktop: portrait and landscape turn the window to that shape;
// free rotation leaves the window as the player sizes it. The layout follows the window's
// shape in every case.
namespace orientation {

inline constexpr int32_t kPortrait = 0;
inline constexpr int32_t kLandscape = 1;
inline constexpr int32_t kFree = 2;

// The stored choice; absent or unknown reads as portrait, the first start's shape.
int32_t StoredChoice(const IPreferences& preferences);
// A window size turned to the choice's shape (a square counts as landscape); a size that has
// the shape already, and the free choice, stay as they are.
void TurnedSize(int32_t choice, int& width, int& height);
// Turns the window to the choice's shape: out of full screen or maximised first, about its
// centre, shrunk to fit its display.
void TurnWindow(int32_t choice, engine::App& app, WindowMemory& memory);

}  // namespace orientation
}  // namespace spider::app
