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

constexpr const char* kVariables[] = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "SDL_RENDER_DRIVER",
                                      "DBUS_SESSION_BUS_ADDRESS"};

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
  EXPECT_EQ(SdlEnvironment::Now(), std::vector<std::optional<std::string>>(std::size(kVariables)));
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

std::string RendererName(const App& app) {
  SDL_RendererInfo info{};
  return app.Renderer() && SDL_GetRendererInfo(app.Renderer(), &info) == 0 ? info.name : "";
}

// A windowed app asked for software draws in software on the window's own framebuffer; one
// made after it with the GPU's renderer does not inherit that choice. (GL itself stays out:
// Mesa leaks under the sanitizers.)
TEST(AppConfig, TheRendererChoiceHoldsForItsOwnAppOnly) {
  SdlEnvironment clean;
  AppConfig config;
  config.videoDriver = "dummy";
  config.audio = false;
  config.fixedDeltaTime = 1.0 / 60.0;
  config.renderer = AppConfig::Renderer::Software;
  {
    App app(config);
    ASSERT_TRUE(app.Ok());
    EXPECT_EQ(RendererName(app), "software");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "software");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
  }
  config.renderer = AppConfig::Renderer::Accelerated;
  App app(config);
  ASSERT_TRUE(app.Ok());  // the dummy driver has no GPU: the software renderer again
  EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), nullptr);
  EXPECT_EQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), nullptr);
}

// A window asked larger than its display opens at the largest size of its shape that fits,
// and so does a later resize; a headless picture keeps the size asked for.
TEST(AppConfig, AWindowShrinksToItsDisplayKeepingItsShape) {
  SdlEnvironment clean;
  AppConfig config;
  config.videoDriver = "dummy";
  config.audio = false;
  config.fixedDeltaTime = 1.0 / 60.0;
  config.renderer = AppConfig::Renderer::Software;
  config.width = 6000;
  config.height = 3000;
  {
    App app(config);
    ASSERT_TRUE(app.Ok());
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    ASSERT_LT(usable.w, 6000);
    auto fits = [&](int shapeW, int shapeH) {
      int w = 0, h = 0;
      SDL_GetWindowSize(app.Window(), &w, &h);
      EXPECT_LE(w, usable.w);
      EXPECT_LE(h, usable.h);
      EXPECT_TRUE(w == usable.w || h == usable.h) << w << "x" << h;
      EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(shapeW) / shapeH, 0.01) << w << "x" << h;
    };
    fits(6000, 3000);
    app.SetWindowSize(1000, 2000);
    fits(1000, 2000);
  }
  AppConfig headless = Headless();
  headless.width = 3000;
  headless.height = 2000;
  App app(headless);
  ASSERT_TRUE(app.Ok());
  EXPECT_EQ(app.ScreenSize(), (Vec2{3000, 2000}));
}

}  // namespace
}  // namespace spider::engine
