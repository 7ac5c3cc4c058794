/*
 * Draws a sprite, or a plain colour, over a node's rectangle. A partial fill trims the rectangle
 * and the texture source by the same fraction, so the picture is cut off rather than squeezed.
 */
#include "engine/image.h"

#include <algorithm>

#include "engine/draw_context.h"
#include "engine/node.h"

namespace spider::engine {

void Image::SetNativeSize() {
  if (!sprite_.Empty()) GetNode().SetSizeDelta({static_cast<float>(sprite_.rect.w), static_cast<float>(sprite_.rect.h)});
}

void Image::Draw(DrawContext& ctx, const DrawItem& item) {
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return;
  const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a * item.alpha)};
  if (tint.a == 0) return;
  Rect local = item.localRect;
  SDL_Rect source = sprite_.rect;
  if (fill < 1.0f) {
    if (fillMethod == FillMethod::Horizontal) {
      const float keptW = local.w * fill;
      // Rounds to the nearest texel, while the drawn width stays fractional: 101 texels at fill
      // 0.5 keep 51.
      const int keptSrc = static_cast<int>(static_cast<float>(source.w) * fill + 0.5f);
      if (fillFromEnd) {
        local.x += local.w - keptW;
        source.x += source.w - keptSrc;
      }
      local.w = keptW;
      source.w = keptSrc;
    } else {
      // Local y is up, texture rows run down: the bottom of the picture is its last rows.
      const float keptH = local.h * fill;
      const int keptSrc = static_cast<int>(static_cast<float>(source.h) * fill + 0.5f);
      if (fillFromEnd) {
        local.y += local.h - keptH;
      } else {
        // Skips the first rows to keep the bottom ones: 100 rows at fill 0.25 start 75 rows
        // further down.
        source.y += source.h - keptSrc;
      }
      local.h = keptH;
      source.h = keptSrc;
    }
  }
  // Tested after the trimming, so a plain colour obeys fillAmount too.
  if (sprite_.Empty()) {
    FillRect(ctx, item.world, local, tint);
    return;
  }
  DrawTextureRect(ctx, item.world, local, sprite_.texture.get(), source, tint, sprite_.texture->Opaque());
}

}  // namespace spider::engine
