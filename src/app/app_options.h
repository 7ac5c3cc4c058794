#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace spider {
class IClock;
}

namespace spider::app {

// What the command line asks of the game.
struct AppOptions {
  std::string dataDir;  // empty: the XDG folders
  bool fullscreen = false;
  bool windowed = false;  // wins over a remembered full screen
  int width = 0, height = 0;  // 0: the remembered size, else the default
  std::optional<uint64_t> seed;
  std::string screenshot;  // render the board headless to this PNG and exit
  // With the screenshot: a won board showing this celebration (0 to 9; -1 none) this many
  // seconds in.
  int celebration = -1;
  double celebrationAt = 2.0;
  // For tests and benchmarks: no display, a fixed frame time, a frame limit, a line on
  // standard output when the first frame that takes input is shown.
  bool headless = false;
  int frames = 0;  // 0: run until quit
  bool reportReady = false;
  // The theme's pictures decode on worker threads; unset: only with a window (headless frames
  // then come out the same every run).
  std::optional<bool> decodeOnWorkers;
  bool verbose = false;  // plain log lines too
  // The admin panel of the people who prepare deals (Ctrl+Shift+A, and an entry in the
  // menu); a debug build offers it without this.
  bool admin = false;
  // For tests: the local date and time the game reads (the daily calendar's today); unset:
  // the system's.
  std::shared_ptr<IClock> clock;
};

// Parses argv; answers the exit status when the program should stop now (--help, an error,
// with its text written to out or err), else nothing.
std::optional<int> ParseAppOptions(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                   std::ostream& err);

// "WxH" with both in 1..16384; false when it is not. A window larger than the display
// shrinks to fit it when it opens.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// A screenshot is drawn in memory at its full size: beyond this on a side it is refused.
constexpr int kMaxScreenshotSide = 4096;

// A plain decimal number in the seed's range; no sign, no spaces, no exponent.
std::optional<uint64_t> ParseSeed(const std::string& text);

}  // namespace spider::app
