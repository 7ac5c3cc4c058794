/*
 * Draws a string through a cached white texture, rendered by SDL_ttf at the pixel size the text
 * has on screen. The setters only mark the cache dirty; Draw decides whether to render again, then
 * places the texture in the node's rectangle and tints it. The rendered and pending fields carry
 * that decision from one draw to the next.
 */
#include "engine/text.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/draw_context.h"
#include "engine/font_cache.h"
#include "engine/node.h"

namespace spider::engine {
namespace {
constexpr int kStableDraws = 3;
}  // namespace

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void Text::SetFontPath(std::string path) {
  if (path == fontPath_) return;
  fontPath_ = std::move(path);
  dirty_ = true;
}

Vec2 Text::PreferredSize(FontCache& fonts) const {
  TTF_Font* font = fonts.Get(fontPath_, static_cast<int>(std::lround(fontSize_)));
  if (!font || text_.empty()) return {};
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, text_.c_str(), &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Text::Draw(DrawContext& ctx, const DrawItem& item) {
  if (text_.empty() || !ctx.fonts || !ctx.renderer) return;
  const float scale = item.world.AxisScale().y;
  if (scale <= 1e-4f) return;
  const int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
  if (pixelSize <= 0) return;
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(item.localRect.w * item.world.AxisScale().x)) : 0;
  // A new size is rendered once the scale itself has held for a few draws: while a scale
  // tween runs (a popup growing into place) it changes every frame, and the text is drawn
  // from the texture it has.
  bool resize = false;
  if (pixelSize != renderedPixelSize_ || wrapWidth != renderedWrap_) {
    // The exact scale is compared, not the rounded pixel size, since a slow tween can stay on one
    // pixel size for several draws. The draw that first sees a scale counts as 1, so the third in
    // a row with the same scale and wrap width renders.
    if (scale != pendingScale_ || wrapWidth != pendingWrap_) {
      pendingScale_ = scale;
      pendingWrap_ = wrapWidth;
      pendingDraws_ = 0;
    }
    resize = ++pendingDraws_ >= kStableDraws;
  } else {
    pendingDraws_ = 0;
  }
  // Handle() is null once the renderer that made the texture is gone, which forces a new one here.
  if (dirty_ || resize || !texture_ || !texture_->Handle()) {
    pendingDraws_ = 0;
    texture_.reset();
    // Cleared before rendering can fail: a failure leaves texture_ null, and that alone makes the
    // next draw try again.
    dirty_ = false;
    renderedPixelSize_ = pixelSize;
    renderedWrap_ = wrapWidth;
    renderedScale_ = scale;
    TTF_Font* font = ctx.fonts->Get(fontPath_, pixelSize);
    if (!font) return;
    // Rendered white so that the tint below gives the colour; a change of colour or alpha needs no
    // new texture.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white, static_cast<Uint32>(wrapWidth))
                                         : TTF_RenderUTF8_Blended(font, text_.c_str(), white);
    if (!surface) return;
    SDL_Texture* handle = SDL_CreateTextureFromSurface(ctx.renderer, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!handle) return;
    texture_ = std::make_unique<Texture>(handle, w, h, ctx.rendererAlive);
  }
  if (!texture_) return;
  // The block in node units, placed in the rectangle by the alignment (y-up: top is max y).
  const float w = static_cast<float>(texture_->Width()) / renderedScale_;
  const float h = static_cast<float>(texture_->Height()) / renderedScale_;
  const Vec2 align = AlignmentFraction(alignment);
  const Rect& r = item.localRect;
  // With a rectangle 100 high, a block 40 high and align.y 0.5, the block starts 30 above the
  // bottom edge.
  const Rect block{r.x + (r.w - w) * align.x, r.y + r.h - h - (r.h - h) * align.y, w, h};
  const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a * item.alpha)};
  DrawTextureRect(ctx, item.world, block, texture_.get(), SDL_Rect{0, 0, texture_->Width(), texture_->Height()}, tint);
}

}  // namespace spider::engine
