/*
 * Makes textures at display size by rendering part of a source sprite into a new target texture.
 * The three public functions differ in the source rectangle they choose and in whether the result
 * is marked opaque; Render does the drawing. It borrows the renderer's target and the source
 * texture's settings, and puts both back before it returns.
 */
#include "presentation/sprite_scaler.h"

namespace spider::presentation {

namespace {

engine::Sprite Render(SDL_Renderer* renderer, const engine::Sprite& source, SDL_Rect from, int w, int h,
                      const std::weak_ptr<void>& alive, bool opaque) {
  // Every failure hands back the source sprite, so callers can draw the result without a check,
  // though its size may then not be w x h.
  if (!renderer || source.Empty() || w <= 0 || h <= 0 || !source.texture->Handle()) return source;
  SDL_Texture* src = source.texture->Handle();
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return source;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, target) != 0) {
    SDL_DestroyTexture(target);
    return source;
  }
  // The source texture may be shared with other sprites, so its blend, scale and colour settings
  // are saved here and restored after the copy.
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
  // A tint or fade left on the source would otherwise be baked into the copy for good.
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

engine::Sprite PrescaledPart(SDL_Renderer* renderer, const engine::Sprite& source, SDL_Rect part, int w, int h,
                             const std::weak_ptr<void>& alive) {
  if (source.Empty()) return source;
  // part counts from the sprite's own corner, Render from the texture's: with rect.x 100, a part
  // at x 10 is read from 110.
  part.x += source.rect.x;
  part.y += source.rect.y;
  return Render(renderer, source, part, w, h, alive, false);
}

engine::Sprite PrescaledCopy(SDL_Renderer* renderer, const engine::Sprite& source, int w, int h,
                             const std::weak_ptr<void>& alive, bool opaque) {
  if (source.Empty()) return source;
  return Render(renderer, source, source.rect, w, h, alive, opaque);
}

engine::Sprite PrescaledCover(SDL_Renderer* renderer, const engine::Sprite& source, int w, int h,
                              const std::weak_ptr<void>& alive, float offsetX, float offsetY) {
  if (source.Empty() || w <= 0 || h <= 0) return source;
  return Render(renderer, source, engine::CoverCrop(source.rect, w, h, offsetX, offsetY), w, h, alive, true);
}

}  // namespace spider::presentation
