#include "presentation/sprite_scaler.h"

#include <algorithm>
#include <cmath>

namespace spider::presentation {

namespace {

engine::Sprite Render(SDL_Renderer* renderer, const engine::Sprite& source, SDL_Rect from, int w, int h,
                      const std::weak_ptr<void>& alive, bool opaque) {
  if (!renderer || source.Empty() || w <= 0 || h <= 0 || !source.texture->Handle()) return source;
  SDL_Texture* src = source.texture->Handle();
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return source;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, target) != 0) {
    SDL_DestroyTexture(target);
    return source;
  }
  SDL_BlendMode oldBlend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(src, &oldBlend);
  SDL_ScaleMode oldScale = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(src, &oldScale);
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(src, &r, &g, &b);
  SDL_GetTextureAlphaMod(src, &a);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  // A straight copy: blending onto the cleared target would premultiply the edges.
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(src, SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(src, 255, 255, 255);
  SDL_SetTextureAlphaMod(src, 255);
  SDL_Rect to{0, 0, w, h};
  SDL_RenderCopy(renderer, src, &from, &to);
  SDL_SetTextureBlendMode(src, oldBlend);
  SDL_SetTextureScaleMode(src, oldScale);
  SDL_SetTextureColorMod(src, r, g, b);
  SDL_SetTextureAlphaMod(src, a);
  SDL_SetRenderTarget(renderer, previous);
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  auto texture = std::make_shared<engine::Texture>(target, w, h, alive);
  texture->SetOpaque(opaque);
  return engine::Sprite::Whole(std::move(texture));
}

}  // namespace

engine::Sprite PrescaledCopy(SDL_Renderer* renderer, const engine::Sprite& source, int w, int h,
                             const std::weak_ptr<void>& alive, bool opaque) {
  if (source.Empty()) return source;
  return Render(renderer, source, source.rect, w, h, alive, opaque);
}

engine::Sprite PrescaledCover(SDL_Renderer* renderer, const engine::Sprite& source, int w, int h,
                              const std::weak_ptr<void>& alive, float offsetX, float offsetY) {
  if (source.Empty() || w <= 0 || h <= 0) return source;
  const SDL_Rect r = source.rect;
  const float scale = std::max(static_cast<float>(w) / r.w, static_cast<float>(h) / r.h);
  const int cw = std::min(r.w, static_cast<int>(std::ceil(w / scale)));
  const int ch = std::min(r.h, static_cast<int>(std::ceil(h / scale)));
  const int cx = std::clamp(static_cast<int>(r.x + (r.w - cw) / 2 + offsetX), r.x, r.x + r.w - cw);
  const int cy = std::clamp(static_cast<int>(r.y + (r.h - ch) / 2 - offsetY), r.y, r.y + r.h - ch);
  return Render(renderer, source, SDL_Rect{cx, cy, cw, ch}, w, h, alive, true);
}

}  // namespace spider::presentation
