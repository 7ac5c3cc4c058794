/*
 * Builds the shell's widgets as child nodes and paints their shapes pixel by pixel. The shapes are
 * white with only alpha varying, so one cached texture serves every colour and the image on the
 * node supplies the tint. Both button builders lay a rounded plate under a label made by AddText
 * and hand back the button. No state is kept here: textures live in the cache the caller passes
 * in, and nodes hang under the caller's parent.
 */
#include "shell/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/localization_manager.h"
#include "engine/button.h"
#include "engine/canvas_scaler.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/texture_cache.h"

namespace spider::shell::kit {

std::shared_ptr<engine::Texture> RoundedRect(engine::TextureCache& textures, int w, int h, int radius) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Capped at half the shorter side, so the lower bound of the clamps below never exceeds the
  // upper one, which std::clamp requires. The key is built from the clamped values, so an
  // oversized radius shares the entry of the largest one that fits.
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  const std::string name = "kit/rounded_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(radius);
  if (auto cached = textures.Get(name)) return cached;
  // A large panel keeps only its corners (and a flat middle): the rest is drawn as fills.
  const bool compact = w * h >= 128 * 128 && w > 2 * radius + 2 && h > 2 * radius + 2;
  const int panelW = w, panelH = h;
  // The key and panelW/panelH were taken before this, so they still describe the full panel. A 600
  // x 400 panel of radius 40 stores 82 x 82 pixels instead of 240000.
  if (compact) w = h = 2 * radius + 2;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Distance outside the rounded corner's circle, for a one-pixel soft edge.
      const float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(w - radius));
      const float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(h - radius));
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - static_cast<float>(radius);
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      const auto a = static_cast<uint32_t>(coverage * 255.0f + 0.5f);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0xFFFFFF00u | a;
    }
  }
  auto texture = textures.FromPixels(pixels.data(), w, h);
  // A failed texture is not cached, so the next call tries again; the caller gets the null.
  if (texture) {
    texture->SetFlatCorners(radius, panelW, panelH);
    textures.Put(name, texture);
  }
  return texture;
}

engine::Node& AddDim(engine::Node& popupRoot) {
  engine::Node& dim = popupRoot.AddChild("Dim");
  dim.Stretch();
  dim.AddComponent<engine::Image>().color = engine::Color::Black().WithAlpha(0.55f);
  return dim;
}

CanvasFit FitCanvas(engine::Node& canvas, engine::Vec2 screen) {
  CanvasFit fit;
  // A square window counts as landscape.
  fit.portrait = screen.x < screen.y;
  const engine::Vec2 reference = fit.portrait ? engine::Vec2{1080, 1920} : engine::Vec2{1080, 1300};
  if (auto* scaler = canvas.GetComponent<engine::CanvasScaler>()) scaler->SetReferenceResolution(reference);
  const float scale = engine::CanvasScaler::ScaleFactorFor(screen, reference, 0.5f);
  // Dividing pixels by the scale gives units: at scale 0.5 a 540 x 960 window is 1080 x 1920
  // units. A scale of zero falls back to the reference instead of dividing by it.
  fit.units = scale > 0 ? engine::Vec2{screen.x / scale, screen.y / scale} : reference;
  return fit;
}

// Every pixel is stored whatever the size, unlike a large RoundedRect. Keep thickness below
// radius: in the flat middle d is -radius, so an equal thickness leaves it half opaque instead of
// clear.
std::shared_ptr<engine::Texture> RoundedOutline(engine::TextureCache& textures, int w, int h, int radius, int thickness) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  const std::string name = "kit/outline_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(radius) +
                           "_" + std::to_string(thickness);
  if (auto cached = textures.Get(name)) return cached;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  const float t = static_cast<float>(thickness);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(w - radius));
      const float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(h - radius));
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - static_cast<float>(radius);
      // Inside the outer edge and outside the inner one, each with a soft pixel.
      const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
      // With thickness 4, d = -2 is fully opaque, d = -4 gives 0.5 (alpha 128) and d = -5 gives 0.
      const float inner = std::clamp(0.5f + d + t, 0.0f, 1.0f);
      const auto a = static_cast<uint32_t>(std::min(outer, inner) * 255.0f + 0.5f);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0xFFFFFF00u | a;
    }
  }
  auto texture = textures.FromPixels(pixels.data(), w, h);
  if (texture) textures.Put(name, texture);
  return texture;
}

engine::Button& AddButton(engine::TextureCache& textures, engine::Node& parent, const std::string& name,
                          const std::string& label, engine::Vec2 size, engine::Vec2 position, engine::Color color,
                          float fontSize) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
  auto& plate = node.AddComponent<engine::Image>();
  // Half the shorter side as radius makes the ends semicircles: 300 x 80 gets radius 40.
  plate.SetTexture(RoundedRect(textures, static_cast<int>(size.x), static_cast<int>(size.y),
                               static_cast<int>(std::min(size.x, size.y) / 2)));
  plate.color = color;
  // The button's state colour multiplies the plate's: white keeps the plate as it is.
  auto& button = node.AddComponent<engine::Button>();
  // The button's states multiply the plate's own colour: white keeps it as it is.
  button.normalColor = engine::Color::White();
  // A fifth of the way to black, leaving the plate at about 80% of its brightness.
  button.pressedColor = Lerp(engine::Color::White(), engine::Color::Black(), 0.2f);
  auto& text = AddText(node, "Label", label, fontSize, engine::Color::White(), {size.x - 24, size.y}, {0, 0});
  // AddText turns wrapping on, so a one-line label has to switch it off afterwards.
  text.wrap = false;
  return button;
}

engine::Button& AddCloseButton(engine::TextureCache& textures, engine::Node& panel) {
  engine::Node& close = panel.AddChild("Close");
  // The centre sits 56 units in from both edges, which leaves a 16-unit gap around a disc of
  // radius 40.
  close.SetRect({1, 1}, {0.5f, 0.5f}, {80, 80}, {-56, -56});
  auto& disc = close.AddComponent<engine::Image>();
  disc.SetTexture(RoundedRect(textures, 80, 80, 40));
  disc.color = engine::Color::Hex(0xECEFF1);
  auto& button = close.AddComponent<engine::Button>();
  button.normalColor = engine::Color::White();
  button.pressedColor = Lerp(engine::Color::White(), engine::Color::Black(), 0.15f);
  AddText(close, "Label", "\u2715", kBodySize, kMutedInk, {80, 80}, {0, 0}).wrap = false;
  return button;
}

std::string Tr(const std::string& key) {
  auto* localization = SingleInstance<content::LocalizationManager>::TryInstance();
  // A single missing key also comes back as itself, so a gap in the translations shows up as the
  // key on screen.
  if (!localization || !localization->ContainsKeyLocalized(key)) return key;
  return localization->GetLocalizedValue(key);
}

engine::Text& AddText(engine::Node& parent, const std::string& name, const std::string& text, float size,
                      engine::Color color, engine::Vec2 rectSize, engine::Vec2 position) {
  engine::Node& node = parent.AddChild(name);
  // Anchored at the parent's centre, so position {0, 0} centres the text's rectangle on it.
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, rectSize, position);
  auto& label = node.AddComponent<engine::Text>(text, size);
  label.color = color;
  label.wrap = true;
  return label;
}

}  // namespace spider::shell::kit
