/*
 * Adds coin and star pictures to a parent node, both through one helper that centres the image,
 * keeps it from catching clicks and falls back to a plain colour.
 */
#include "shell/result_parts.h"

#include "engine/color.h"
#include "engine/image.h"
#include "engine/node.h"

namespace spider::shell {

namespace {

engine::Node& AddPicture(engine::Node& parent, const char* name, const presentation::ArtReader& art,
                         const char* picture, engine::Color fallback, float size, engine::Vec2 position) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size, size}, position);
  auto& image = node.AddComponent<engine::Image>();
  image.raycastTarget = false;
  if (art) image.SetSprite(art(picture));
  // Covers both a missing reader and a reader that returned no picture. The colour is set only
  // then, because it would otherwise tint the drawn sprite.
  if (image.GetSprite().Empty()) image.color = fallback;
  return node;
}

}  // namespace

engine::Node& AddCoinImage(engine::Node& parent, const presentation::ArtReader& art, float size, engine::Vec2 position) {
  return AddPicture(parent, "Coin", art, "ui/coin", engine::Color::Hex(0xFFC107), size, position);
}

engine::Node& AddStarImage(engine::Node& parent, const presentation::ArtReader& art, bool full, float size,
                           engine::Vec2 position) {
  return AddPicture(parent, full ? "Star" : "StarSlot", art, full ? "ui/star_full" : "ui/star_empty",
                    full ? engine::Color::Hex(0xFFC107) : engine::Color::Hex(0xB0BEC5), size, position);
}

}  // namespace spider::shell
