/*
 * Supplies the building blocks of the panels: rounded plates drawn in code, translated wording and
 * centred text nodes. Plates are white so that an image's colour can tint them, and are shared
 * through the texture cache.
 */
#include "app/panel_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/localization_manager.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/texture_cache.h"

namespace spider::app::PanelArt {

std::shared_ptr<engine::Texture> RoundedRect(engine::TextureCache& textures, int w, int h, int radius) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // At most half the shorter side: 80x80 with 40 is a full circle.
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  // Named after the clamping, so requests that end in the same shape share one texture.
  const std::string name = "app/rounded_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(radius);
  if (auto cached = textures.Get(name)) return cached;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Distance outside the rounded corner's circle, for a one-pixel soft edge.
      const float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(w - radius));
      const float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(h - radius));
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - static_cast<float>(radius);
      // A pixel centred on the arc has d = 0 and gets half coverage, alpha 128; half a pixel
      // further in it is opaque.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      const auto a = static_cast<uint32_t>(coverage * 255.0f + 0.5f);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0xFFFFFF00u | a;
    }
  }
  auto texture = textures.FromPixels(pixels.data(), w, h);
  if (texture) textures.Put(name, texture);
  return texture;
}

// Wording without an entry comes back unchanged, so callers can pass either a key or finished
// text.
std::string Tr(const std::string& key) {
  auto* localization = SingleInstance<content::LocalizationManager>::TryInstance();
  if (!localization || !localization->ContainsKeyLocalized(key)) return key;
  return localization->GetLocalizedValue(key);
}

engine::Text& AddText(engine::Node& parent, const std::string& name, const std::string& text, float size,
                      engine::Color color, engine::Vec2 rectSize, engine::Vec2 position) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, rectSize, position);
  auto& label = node.AddComponent<engine::Text>(text, size);
  label.color = color;
  // Long text wraps by default; callers with one-line labels switch it off on the returned
  // component.
  label.wrap = true;
  return label;
}

}  // namespace spider::app::PanelArt
