#pragma once

#include <memory>

#include "engine/color.h"

namespace spider::engine {
class Texture;
class TextureCache;
}  // namespace spider::engine

namespace spider::cinematic {

// The celebration's own pictures, drawn at the pixel size they are shown at, so the software
// renderer copies them unscaled.

// A soft round glow: full colour in the middle fading out to the rim.
std::shared_ptr<engine::Texture> SoftDisc(engine::TextureCache& textures, int diameter, engine::Color color);
// A ring of the given thickness with soft edges.
std::shared_ptr<engine::Texture> Ring(engine::TextureCache& textures, int diameter, float thickness, engine::Color color);
// The spider seen from above, w x h, legs in step `pose` (0 to 3 of a walking cycle).
std::shared_ptr<engine::Texture> SpiderPicture(engine::TextureCache& textures, int w, int h, int pose);

}  // namespace spider::cinematic
