/*
 * Builds the card-fan mark out of rounded plates and text, and computes a round glow texture.
 * AddGameLogo places three cards on one node, AddCard stacks the plates of a single card, and
 * AddPlate makes each plate as a tinted child that ignores the pointer. SoftGlow stands apart from
 * the cards: it shares its texture through the cache, so the pixels are computed only when the
 * cache has none.
 */
#include "shell/game_logo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/texture_cache.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Vec2 kLogoCard{168, 236};
constexpr int kLogoRadius = 14;

engine::Image& AddPlate(engine::TextureCache& textures, engine::Node& parent, const char* name, Vec2 size, Vec2 at,
                        int radius, Color color) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
  auto& image = node.AddComponent<engine::Image>();
  image.SetTexture(kit::RoundedRect(textures, static_cast<int>(size.x), static_cast<int>(size.y), radius));
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// One card: a soft shadow, a hairline edge, the face, and a suit in its middle (none: a back).
void AddCard(engine::TextureCache& textures, engine::Node& logo, Vec2 at, const char* suit, Color ink,
             bool withIndex = false) {
  AddPlate(textures, logo, "Shadow", kLogoCard, at + Vec2{6, -10}, kLogoRadius, Color::Black().WithAlpha(0.3f));
  // Four units larger than the card, so 2 show on each side; the radius grows by the same 2 to
  // keep the rim even round the corners.
  AddPlate(textures, logo, "Edge", kLogoCard + Vec2{4, 4}, at, kLogoRadius + 2, Color::Hex(0x37474F).WithAlpha(0.6f));
  engine::Image& face = AddPlate(textures, logo, "Card", kLogoCard, at, kLogoRadius, Color::Hex(0xFAFAF7));
  engine::Node& card = face.GetNode();
  if (!suit) {
    // Widths 168, 140 and 116 leave a 14-unit pale margin and then a 12-unit darker ring round the
    // inner plate.
    AddPlate(textures, card, "Inset", kLogoCard - Vec2{28, 28}, {0, 0}, 8, Color::Hex(0x1565C0));
    AddPlate(textures, card, "Inner", kLogoCard - Vec2{52, 52}, {0, 0}, 6, Color::Hex(0x1E88E5));
    return;
  }
  kit::AddText(card, "Suit", suit, 120, ink, kLogoCard, {0, -4}).wrap = false;
  // The corner index, as on the game's cards (only the front card shows its corner).
  if (withIndex)
    kit::AddText(card, "Index", "A", 44, ink, {60, 56}, {-kLogoCard.x / 2 + 30, kLogoCard.y / 2 - 30}).wrap = false;
}

}  // namespace

std::shared_ptr<engine::Texture> SoftGlow(engine::TextureCache& textures) {
  constexpr int kSize = 256;
  const std::string name = "shell/soft_glow";
  if (auto cached = textures.Get(name)) return cached;
  std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Sampled at pixel centres and mapped to -1..1: x = 0 gives about -0.996 and x = 255 about
      // 0.996, so the disc is symmetric.
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
      const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      const float t = 1.0f - d;
      const float a = t * t * (3.0f - 2.0f * t);  // smoothstep: no visible rim
      // White everywhere; only the low byte, the alpha, varies. d = 0.5 gives a = 0.5 and a byte
      // of 128; the corners, clamped to d = 1, give 0.
      pixels[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = 0xFFFFFF00u | static_cast<uint32_t>(a * 255.0f + 0.5f);
    }
  }
  auto texture = textures.FromPixels(pixels.data(), kSize, kSize);
  // A failed texture is not cached, so the next call tries again; the caller then gets null.
  if (texture) textures.Put(name, texture);
  return texture;
}

engine::Node& AddGameLogo(engine::TextureCache& textures, engine::Node& parent) {
  engine::Node& logo = parent.AddChild("GameLogo");
  logo.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {560, 300});
  AddCard(textures, logo, {-130, -6}, nullptr, {});
  AddCard(textures, logo, {130, -6}, "\u2665", Color::Hex(0xC62828));
  // Added last to lie over the side cards, whose inner edges reach 38 units under it (130 - 84 =
  // 46, against its half width of 84).
  AddCard(textures, logo, {0, 14}, "\u2660", Color::Hex(0x212121), true);
  return logo;
}

}  // namespace spider::shell
