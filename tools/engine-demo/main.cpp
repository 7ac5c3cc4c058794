// The engine's demo scene: `engine-demo` opens a window; `--headless --frames N --png FILE`
// runs N frames without a display and saves the last one.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/log.h"
#include "demo_scene.h"

int main(int argc, char** argv) {
  spider::SetLogSink(spider::StderrLogSink());
  spider::engine::AppConfig config;
  config.title = "Spider engine demo";
  int frames = -1;
  std::string png;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--headless")) {
      config.headless = true;
      config.fixedDeltaTime = 1.0 / 60.0;
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) {
      png = argv[++i];
    } else {
      spider::LogError("usage: engine-demo [--headless] [--frames N] [--png FILE]");
      return 2;
    }
  }
  spider::engine::App app(config);
  if (!app.Ok()) return 1;
  std::shared_ptr<spider::demo::DemoScene> scene;
  spider::demo::RegisterDemoScene(app, scene);
  app.LoadScene(spider::demo::kDemoSceneName);
  app.onBack.Connect([&app] { app.RequestQuit(); });
  if (frames < 0) return app.Run();
  for (int i = 0; i < frames && app.Frame(); ++i) {
  }
  if (!png.empty() && !app.Capture().SavePng(png)) return 1;
  return 0;
}
