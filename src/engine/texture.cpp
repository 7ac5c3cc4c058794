/*
 * Ties an SDL texture's lifetime to its renderer, numbers and counts the textures made, and works
 * out which part of a picture to show.
 */
#include "engine/texture.h"

#include <atomic>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace spider::engine {

namespace {
// Incremented before use, so the first texture gets serial 1 and 0 is never handed out.
std::atomic<uint64_t> lastSerial{0};
std::atomic<uint64_t> made{0};
}  // namespace

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> rendererAlive)
    : texture_(texture), width_(width), height_(height), serial_(++lastSerial), rendererAlive_(std::move(rendererAlive)) {
  made.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Texture::Made() { return made.load(std::memory_order_relaxed); }

Texture::~Texture() {
  if (texture_ && !rendererAlive_.expired()) SDL_DestroyTexture(texture_);
}

Sprite Sprite::Whole(std::shared_ptr<Texture> texture) {
  Sprite s;
  // The size is read before the move below empties the pointer; a null texture leaves an empty
  // sprite.
  if (texture) s.rect = {0, 0, texture->Width(), texture->Height()};
  s.texture = std::move(texture);
  return s;
}

SDL_Rect CoverCrop(const SDL_Rect& r, int w, int h, float offsetX, float offsetY) {
  if (r.w <= 0 || r.h <= 0 || w <= 0 || h <= 0) return r;
  // The larger ratio makes both sides cover. A 200x100 source for 100x100 has ratios 0.5 and 1, so
  // the crop is 100x100 starting 50 in from the left; an offsetX of 80 would give 130 and is
  // clamped to 100.
  const float scale = std::max(static_cast<float>(w) / r.w, static_cast<float>(h) / r.h);
  const int cw = std::min(r.w, static_cast<int>(std::ceil(w / scale)));
  const int ch = std::min(r.h, static_cast<int>(std::ceil(h / scale)));
  const int cx = std::clamp(static_cast<int>(r.x + (r.w - cw) / 2 + offsetX), r.x, r.x + r.w - cw);
  const int cy = std::clamp(static_cast<int>(r.y + (r.h - ch) / 2 - offsetY), r.y, r.y + r.h - ch);
  return SDL_Rect{cx, cy, cw, ch};
}

}  // namespace spider::engine
