/*
 * Turns the command line into AppOptions in two stages. CLI11 first fills the fields and enforces
 * single-option ranges; then hand-written checks parse the size and seed texts and test how
 * options combine. The first failure prints one message and yields an exit status, while an empty
 * result means the program should go on.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>

namespace spider::app {

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // Requiring end == last refuses trailing text, so "540x960x2" fails on its second half. An empty
  // half fails in from_chars, and a negative one fails the range.
  auto number = [](const char* first, const char* last, int& value) {
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc{} && end == last && value >= 1 && value <= 16384;
  };
  int w = 0, h = 0;
  if (!number(text.data(), text.data() + x, w) || !number(text.data() + x + 1, text.data() + text.size(), h)) return false;
  // Written only once both halves are good, so a failed parse leaves the caller's values alone.
  width = w;
  height = h;
  return true;
}

std::optional<uint64_t> ParseSeed(const std::string& text) {
  uint64_t value = 0;
  const char* last = text.data() + text.size();
  // For an unsigned type from_chars takes no minus sign, and a number above the 64-bit range comes
  // back as an error instead of wrapping.
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc{} || end != last) return std::nullopt;
  return value;
}

// The options are bound directly to the fields, so after a returned status the struct may be
// partly filled and should not be used.
std::optional<int> ParseAppOptions(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                   std::ostream& err) {
  CLI::App cli{"Spider solitaire"};
  cli.name("spider");
  // Taken as text so that ParseWindowSize and ParseSeed set the accepted form and the error
  // wording, not CLI11's own number conversion.
  std::string size, seed;
  cli.add_option("--data-dir", options.dataDir, "keep the saves and preferences in this folder");
  auto* fullscreen = cli.add_flag("--fullscreen", options.fullscreen, "start in full screen (F11 toggles)");
  auto* windowed = cli.add_flag("--windowed", options.windowed, "start in a window");
  fullscreen->excludes(windowed);
  cli.add_option("--size", size, "window size, for example 540x960");
  auto* seedOption = cli.add_option("--seed", seed, "seed of the deal choice, for a repeatable first deal");
  cli.add_option("--screenshot", options.screenshot, "draw the board to this PNG without a window and exit");
  auto* celebration = cli.add_option("--celebration", options.celebration, "with --screenshot: draw win celebration N (0-9) on a won board")
                          ->check(CLI::Range(0, 9));
  auto* at = cli.add_option("--at", options.celebrationAt, "with --celebration: this many seconds into it (0-60)")
                 ->check(CLI::Range(0.0, 60.0));
  cli.add_flag("-v,--verbose", options.verbose, "write every log line to standard error");
  cli.add_flag("--admin", options.admin, "offer the admin panel (Ctrl+Shift+A, and in the menu) for preparing deals");
  // An empty group name keeps an option out of the --help text while it still parses.
  cli.add_flag("--headless", options.headless, "run without a display (tests)")->group("");
  cli.add_option("--frames", options.frames, "quit after this many frames (tests)")->group("")->check(CLI::NonNegativeNumber);
  cli.add_flag("--report-ready", options.reportReady, "print lines as the game shows its first frame, takes input, and changes what is on top (benchmarks, tests)")->group("");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help also arrives as an exception; exit prints it to out with status 0, and real errors go
    // to err with a nonzero status.
    return cli.exit(e, out, err);
  }
  if (!size.empty() && !ParseWindowSize(size, options.width, options.height)) {
    err << "spider: --size wants WIDTHxHEIGHT, for example 540x960, not \"" << size << "\"\n";
    return 2;
  }
  // The window limit is 16384 but a screenshot's is lower, so 5000x5000 passes the check above and
  // fails here. Without --size both sides are still at their given values.
  if (!options.screenshot.empty() && (options.width > kMaxScreenshotSide || options.height > kMaxScreenshotSide)) {
    err << "spider: --screenshot draws at most " << kMaxScreenshotSide << "x" << kMaxScreenshotSide << ", not " << size << "\n";
    return 2;
  }
  if (seedOption->count()) {
    options.seed = ParseSeed(seed);
    if (!options.seed) {
      err << "spider: --seed wants a whole number from 0 to " << UINT64_MAX << ", not \"" << seed << "\"\n";
      return 2;
    }
  }
  // Counts are tested, not values: --at 2 would look the same as the default 2.0.
  if ((celebration->count() || at->count()) && options.screenshot.empty()) {
    err << "spider: --celebration and --at go with --screenshot FILE\n";
    return 2;
  }
  if (at->count() && !celebration->count()) {
    err << "spider: --at goes with --celebration N\n";
    return 2;
  }
  if (!options.screenshot.empty()) options.headless = true;
  return std::nullopt;
}

}  // namespace spider::app
