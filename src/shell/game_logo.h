#pragma once

#include <memory>

#include "engine/color.h"

namespace spider::engine {
class Node;
class Texture;
class TextureCache;
}  // namespace spider::engine

namespace spider::shell {

// The game's mark, shared by the loading and home screens: a fan of three cards (a back, the
// Ace of spades, a heart), 560 x 300 canvas units, centred on its node.
engine::Node& AddGameLogo(engine::TextureCache& textures, engine::Node& parent);

// A white disc that fades out to its rim, kept in the cache: a soft light on a table.
std::shared_ptr<engine::Texture> SoftGlow(engine::TextureCache& textures);

// The felt of the loading screen and the home screen's fallback: a dark edge with a lighter
// middle.
inline constexpr engine::Color kTableFelt = engine::Color::Hex(0x1E5631);
inline constexpr engine::Color kTableEdge = engine::Color::Hex(0x123B20);

}  // namespace spider::shell
