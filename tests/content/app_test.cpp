/*
 * Loads one picture through Resources2 while a headless engine::App runs the frames. The test
 * writes a small PNG, packs its bytes into an in-memory archive, attaches the resource system to
 * the app and asks for the picture as a texture and as a sprite. Both must finish within a few
 * frames and keep the picture's size.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "content/resource_archive.h"
#include "content/resources2.h"
#include "content_fixture.h"
#include "engine/app.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace spider::content {
namespace {

// The content system on the real frame loop: the app's HTTP client, textures and routines.
TEST(ResourcesOnTheApp, LoadsRunFromTheFrameLoopAndPicturesBecomeTextures) {
  // The last argument 0 keeps a driver already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::AppConfig config;
  config.headless = true;
  config.fixedDeltaTime = 1.0 / 60;
  config.targetFps = 1000;
  config.audio = false;
  engine::App app(config);
  ASSERT_TRUE(app.Ok());

  // Width and height differ, so a mix-up of the two would show.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 3, 5, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* rw = SDL_RWFromFile((std::filesystem::temp_directory_path() / ("spider-content-pic-" + std::to_string(::getpid()) + ".png")).c_str(), "wb");
  // The final 1 makes SDL_image close rw, so the file is complete before it is read back.
  ASSERT_EQ(IMG_SavePNG_RW(picture, rw, 1), 0);
  SDL_FreeSurface(picture);
  auto png = engine::DataFolders::ReadFile(std::filesystem::temp_directory_path() / ("spider-content-pic-" + std::to_string(::getpid()) + ".png"));
  ASSERT_TRUE(png);
  ContentPackage package;
  package.Add({"ui/logo", PackageAssetKind::Texture, *png, ""});

  R2_Services services;
  services.http = &app.Http();
  services.textures = &app.Textures();
  services.resources = ResourceArchive::FromPackage(std::move(package));
  // Declared after app, so it is destroyed first, while the HTTP client and texture cache it was
  // pointed at still exist.
  Resources2 resources(services);
  resources.Attach(app);
  // The package names the picture ui/logo; the request must find it with the extension and, below,
  // without.
  auto texture = resources.Load_Resources<std::shared_ptr<engine::Texture>>("ui/logo.png");
  auto sprite = resources.Load_Resources<engine::Sprite>("ui/logo");
  // The limit of ten frames turns a load that never ends into a failed check instead of a hang.
  for (int i = 0; i < 10 && !(texture->isDone() && sprite->isDone()); ++i) app.Frame();
  ASSERT_TRUE(texture->isComplete()) << texture->error;
  EXPECT_EQ(texture->dataT->Width(), 3);
  EXPECT_EQ(texture->dataT->Height(), 5);
  ASSERT_TRUE(sprite->isComplete()) << sprite->error;
  EXPECT_EQ(sprite->dataT.rect.h, 5);
  std::filesystem::remove(std::filesystem::temp_directory_path() / ("spider-content-pic-" + std::to_string(::getpid()) + ".png"));
}

}  // namespace
}  // namespace spider::content
