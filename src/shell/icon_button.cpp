/*
 * Adds a picture to a kit button and makes room for it. AddIconButton starts from the plain button
 * and places the icon through AddPicture, which also serves on its own. Icon measures follow the
 * button's height, so they scale with it.
 */
#include "shell/icon_button.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "shell/ui_kit.h"

namespace spider::shell::kit {

engine::Button& AddIconButton(engine::TextureCache& textures, engine::Node& parent, const std::string& name,
                              const std::string& label, const engine::Sprite& icon, engine::Vec2 size,
                              engine::Vec2 position, engine::Color color) {
  engine::Button& button = AddButton(textures, parent, name, label, size, position, color);
  if (icon.Empty()) return button;
  engine::Node& node = button.GetNode();
  const float side = size.y * 0.5f;
  const float inset = size.y * 0.4f;
  // For a 300 x 100 button the side is 50 and the inset 40, so the icon spans -110 to -60.
  AddPicture(node, "Icon", icon, {side, side}, {-size.x / 2 + inset + side / 2, 0});
  // The label keeps to the right of the icon, centred in what is left.
  if (engine::Node* text = node.FindChild("Label")) {
    // The same margin comes off both sides, keeping the label centred on the button: 300 - 180
    // leaves 120, from -60 to 60. The button must be wider than 1.8 times its height to leave any
    // room.
    const float left = inset + side;
    text->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x - left * 2, size.y}, {0, 0});
  }
  return button;
}

engine::Node& AddPicture(engine::Node& parent, const std::string& name, const engine::Sprite& sprite,
                         engine::Vec2 size, engine::Vec2 position, engine::Color tint) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
  auto& image = node.AddComponent<engine::Image>(sprite);
  // Lets the pointer through to the button beneath.
  image.raycastTarget = false;
  image.color = sprite.Empty() ? engine::Color::Clear() : tint;
  return node;
}

}  // namespace spider::shell::kit
