#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"

namespace spider::engine {
namespace {

constexpr const char* kVariables[] = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_FRAMEBUFFER_ACCELERATION"};

// Clears the SDL variables for a test and puts back what the test program had.
class SdlEnvironment {
 public:
  SdlEnvironment() {
    for (const char* name : kVariables) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  ~SdlEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  static std::vector<std::optional<std::string>> Now() {
    std::vector<std::optional<std::string>> out;
    for (const char* name : kVariables) {
      const char* v = std::getenv(name);
      out.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

AppConfig Headless() {
  AppConfig config;
  config.headless = true;
  config.fixedDeltaTime = 1.0 / 60.0;
  config.audio = false;
  return config;
}

TEST(AppConfig, AHeadlessAppRunsOnTheDummyDriverWithoutTouchingTheEnvironment) {
  SdlEnvironment clean;
  {
    App app(Headless());
    ASSERT_TRUE(app.Ok());
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    EXPECT_TRUE(app.Frame());
  }
  EXPECT_EQ(SdlEnvironment::Now(), std::vector<std::optional<std::string>>(3));
}

TEST(AppConfig, ADriverNamedInTheEnvironmentWinsOverTheOption) {
  SdlEnvironment clean;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  AppConfig config = Headless();
  config.videoDriver = "dummy";
  App app(config);
  ASSERT_TRUE(app.Ok());
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");
  EXPECT_EQ(std::getenv("SDL_AUDIODRIVER"), nullptr);
}

}  // namespace
}  // namespace spider::engine
