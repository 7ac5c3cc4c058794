// Every engine test runs without a display or a sound card: the dummy drivers, unless the
// caller chose others (offscreen, for instance).
#include <cstdlib>

namespace {
const bool kHeadless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
