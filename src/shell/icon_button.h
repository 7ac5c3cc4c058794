#pragma once

#include <string>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/texture.h"

namespace spider::engine {
class Button;
class Node;
class TextureCache;
}  // namespace spider::engine

namespace spider::shell::kit {

// A kit button with a white icon before its label; without a picture it is the plain one.
engine::Button& AddIconButton(engine::TextureCache& textures, engine::Node& parent, const std::string& name,
                              const std::string& label, const engine::Sprite& icon, engine::Vec2 size,
                              engine::Vec2 position, engine::Color color);

// A picture child of `size` at `position`, tinted; an empty sprite draws nothing.
engine::Node& AddPicture(engine::Node& parent, const std::string& name, const engine::Sprite& sprite,
                         engine::Vec2 size, engine::Vec2 position, engine::Color tint = engine::Color::White());

}  // namespace spider::shell::kit
