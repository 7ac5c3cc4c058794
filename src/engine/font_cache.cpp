/*
 * Opens fonts on demand and keeps them, keyed by file and pixel size, until the cache is
 * destroyed. The cache owns the returned fonts, so callers must neither close them nor use them
 * after it is gone.
 */
#include "engine/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "base/log.h"
#include "engine/data_folders.h"

#ifndef SPIDER_SYSTEM_FONT
#define SPIDER_SYSTEM_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace spider::engine {

FontCache::FontCache() {
  ready_ = TTF_Init() == 0;
  if (!ready_) LogError("fonts: TTF_Init failed: {}", TTF_GetError());
  defaultPath_ = DefaultFontPath().string();
}

FontCache::~FontCache() {
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ready_) TTF_Quit();
}

std::filesystem::path FontCache::DefaultFontPath() {
  std::error_code ec;
  const auto packaged = DataFolders::PackagedDataFolder() / "fonts" / "DejaVuSans.ttf";
  if (std::filesystem::exists(packaged, ec)) return packaged;
  return SPIDER_SYSTEM_FONT;
}

TTF_Font* FontCache::Get(const std::string& path, int pixelSize) {
  if (!ready_) return nullptr;
  // Sizes are clamped before the key is built, so 0 and 1 share one font.
  pixelSize = std::clamp(pixelSize, 1, 1024);
  const std::string& file = path.empty() ? defaultPath_ : path;
  auto key = std::make_pair(file, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // Failure is remembered per file, so no further size of it is tried.
  if (failed_.count(file)) return nullptr;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    LogError("fonts: cannot open '{}': {}", file, TTF_GetError());
    failed_[file] = true;
    return nullptr;
  }
  fonts_.emplace(std::move(key), font);
  return font;
}

}  // namespace spider::engine
