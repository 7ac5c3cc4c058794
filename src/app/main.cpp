// The game's program: options, the composition root, the loop.
#include <iostream>

#include "app/app_options.h"
#include "app/spider_game.h"

// Parsing may end the program with its own status, and a failed boot or screenshot gives 1. A
// screenshot returns before Run, so the loop does not start for it.
int main(int argc, char** argv) {
  spider::app::AppOptions options;
  if (auto status = spider::app::ParseAppOptions(argc, argv, options, std::cout, std::cerr)) return *status;
  spider::app::SpiderGame game(options);
  if (!game.Boot()) {
    std::cerr << "spider: " << game.Error() << "\n";
    return 1;
  }
  if (!options.screenshot.empty()) {
    if (!game.SaveScreenshot(options.screenshot)) {
      std::cerr << "spider: " << game.Error() << "\n";
      return 1;
    }
    return 0;
  }
  return game.Run();
}
