/*
 * Draws a white rounded rectangle whose shape lies only in its alpha, so a tint can colour it, and
 * caches it by size and radius.
 */
#include "presentation/rounded_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/texture_cache.h"

namespace spider::presentation {

std::shared_ptr<engine::Texture> RoundedTexture(engine::TextureCache& textures, int w, int h, int radius) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  // The shell's panels use the same names, so a shape made by either is made once.
  const std::string name = "kit/rounded_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(radius);
  if (auto cached = textures.Get(name)) return cached;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  const float r = static_cast<float>(radius);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The nearest point of the rectangle inset by the radius; the distance to it, less the
      // radius, is negative inside the shape.
      const float cx = std::clamp(x + 0.5f, r, static_cast<float>(w) - r);
      const float cy = std::clamp(y + 0.5f, r, static_cast<float>(h) - r);
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
      // Softens the edge over one pixel: a distance of 0 gives alpha 128, 0.5 gives 0.
      const auto a = static_cast<uint32_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0xFFFFFF00u | a;
    }
  }
  auto texture = textures.FromPixels(pixels.data(), w, h);
  if (texture) textures.Put(name, texture);
  return texture;
}

}  // namespace spider::presentation
