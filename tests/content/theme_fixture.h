#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "content/load_asset_bundles.h"
#include "content_fixture.h"
#include "engine/texture_cache.h"

namespace spider::content::test {

// A content test with a software renderer (textures need one) and a content server on
// 127.0.0.1 that serves a folder, counts hits and can answer some files damaged or not at all.
class ThemeTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    ASSERT_EQ(SDL_Init(0), 0);
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_TRUE(renderer_);
    cache_ = std::make_unique<engine::TextureCache>(renderer_);
    textures = cache_.get();
    serverRoot = folder / "server";
    server.server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string path = req.matches[1];
      bool stall = false, huge = false;
      {
        std::lock_guard lock(mutex_);
        ++hits_[path];
        if (missing.count(path)) {
          res.status = 404;
          return;
        }
        stall = silent.count(path) > 0;
        huge = oversized.count(path) > 0;
      }
      if (stall) {
        while (!server.stopping) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return;
      }
      if (huge) {
        // 200 MB declared, made only as fast as the client takes it.
        res.set_content_provider(200'000'000, "application/octet-stream", [this](size_t, size_t length, httplib::DataSink& sink) {
          const std::string chunk(std::min<size_t>(length, 65536), 'x');
          return !server.stopping && sink.write(chunk.data(), chunk.size());
        });
        return;
      }
      std::ifstream in(serverRoot / path, std::ios::binary);
      if (!in) {
        res.status = 404;
        return;
      }
      std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      {
        std::lock_guard lock(mutex_);
        if (damaged.count(path)) body.assign(body.size(), 'x');
      }
      res.set_content(body, "application/octet-stream");
    });
    server.Start();
  }
  void TearDown() override {
    bundles.reset();
    resources.reset();
    cache_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
    ContentTest::TearDown();
  }
  // The content system pointed at the local server (or at baseUrl).
  Resources2& StartContent(std::shared_ptr<ResourceArchive> archive = nullptr, std::string baseUrl = "") {
    R2_Config config;
    config.urlConfig = std::make_shared<R2_URLConfig>();
    config.urlConfig->assetBundlePath = baseUrl.empty() ? server.Url("/") : baseUrl;
    // The manifest's time-out is wall-clock: on a loaded machine the local server may take
    // seconds to answer, and no theme test waits one out (a server that is not there refuses).
    config.manifestLimits.totalSeconds = 120;
    config.manifestLimits.stallSeconds = 120;
    config.packageLimits = packageLimits;
    return Make(std::move(archive), config);
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  static std::string ServerFile(const std::string& name) { return "unc/Linux/" + name + ".z"; }

  // A PNG of w x h pixels, so a test can tell pictures apart by size (or by colour).
  std::vector<uint8_t> Png(int w, int h, SDL_Color colour = {40, 120, 60, 255}) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, colour.r, colour.g, colour.b, colour.a));
    const std::string file = (folder / "picture.png").string();
    EXPECT_EQ(IMG_SavePNG(picture, file.c_str()), 0);
    SDL_FreeSurface(picture);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::unique_ptr<LoadAssetBundles> bundles;
  std::filesystem::path serverRoot;
  // Paths under the server root: not found, answered with garbage, never answered, answered
  // with 200 MB.
  std::set<std::string> missing, damaged, silent, oversized;
  R2_DownloadLimits packageLimits = R2_DownloadLimits::Package();
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<engine::TextureCache> cache_;
  std::mutex mutex_;
  std::map<std::string, int> hits_;
  LocalServer server;  // last: it stops before what its handler reads goes
};

}  // namespace spider::content::test
