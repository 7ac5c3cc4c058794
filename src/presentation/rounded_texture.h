#pragma once

#include <memory>

namespace spider::engine {
class Texture;
class TextureCache;
}  // namespace spider::engine

namespace spider::presentation {

// A white rounded rectangle of w x h pixels with a soft one-pixel edge, kept in the cache by
// size (a radius of half the height makes a pill, of half a square's side a disc).
std::shared_ptr<engine::Texture> RoundedTexture(engine::TextureCache& textures, int w, int h, int radius);

}  // namespace spider::presentation
