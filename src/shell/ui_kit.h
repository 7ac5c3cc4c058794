#pragma once

#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/geometry.h"

namespace spider::engine {
class Button;
class Node;
class Texture;
class TextureCache;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// The look of the popups and screens of the shell: rounded panels, buttons and texts from
// one size scale (the popup canvas is 1080 units wide), made with the engine.
namespace kit {

inline constexpr float kTitleSize = 64.0f;
inline constexpr float kBodySize = 40.0f;
inline constexpr float kButtonSize = 40.0f;
inline constexpr float kSmallSize = 28.0f;
inline constexpr engine::Color kPanel = engine::Color::Hex(0xFAFAF7);
inline constexpr engine::Color kInk = engine::Color::Hex(0x263238);
inline constexpr engine::Color kMutedInk = engine::Color::Hex(0x607D8B);
inline constexpr engine::Color kAccent = engine::Color::Hex(0x2E7D32);
inline constexpr engine::Color kSecondary = engine::Color::Hex(0x78909C);

// A white rounded rectangle of w x h pixels with antialiased corners, kept by size.
std::shared_ptr<engine::Texture> RoundedRect(engine::TextureCache& textures, int w, int h, int radius);

// The text shown for a localization key (the key itself when no translations are loaded).
std::string Tr(const std::string& key);

// A child with a text of that size and colour filling the given rectangle.
engine::Text& AddText(engine::Node& parent, const std::string& name, const std::string& text, float size,
                      engine::Color color, engine::Vec2 rectSize, engine::Vec2 position);

// The shell's canvases are 1080 x 1920 units in a portrait window and 1080 x 1300 in a
// landscape one: a screen keeps its width in units and grows less tall. Sets the canvas's
// reference for the window's shape and answers the canvas's size in units.
struct CanvasFit {
  bool portrait = true;
  engine::Vec2 units{1080, 1920};
};
CanvasFit FitCanvas(engine::Node& canvas, engine::Vec2 screen);

// The dimmed layer under a popup's panel, over the whole canvas: it takes the board's touches.
engine::Node& AddDim(engine::Node& popupRoot);

// A ring of `thickness` pixels along the edge of a rounded rectangle: the keyboard focus.
std::shared_ptr<engine::Texture> RoundedOutline(engine::TextureCache& textures, int w, int h, int radius, int thickness);

// A rounded button of that size at position (from its parent's centre) with a one-line
// label; pressed, it darkens.
engine::Button& AddButton(engine::TextureCache& textures, engine::Node& parent, const std::string& name,
                          const std::string& label, engine::Vec2 size, engine::Vec2 position, engine::Color color,
                          float fontSize = kButtonSize);

// The round close button of a panel's top-right corner.
engine::Button& AddCloseButton(engine::TextureCache& textures, engine::Node& panel);

}  // namespace kit
}  // namespace spider::shell
