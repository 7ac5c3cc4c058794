#pragma once

#include <SDL.h>

#include <memory>

#include "engine/geometry.h"

namespace spider::engine {

class DrawList;
class FontCache;
class Texture;

// What the draw pass hands to each drawing component.
struct DrawContext {
  SDL_Renderer* renderer = nullptr;
  FontCache* fonts = nullptr;
  // Expires with the renderer; textures made while drawing (texts) hold it weakly.
  std::weak_ptr<void> rendererAlive;
  float screenWidth = 0.0f;
  float screenHeight = 0.0f;  // output pixels; world y-up becomes screen y-down
  bool clipping = false;
  SDL_Rect clip{0, 0, 0, 0};
  // Set: the calls are recorded here (with the clip) and drawn later; else drawn at once
  // with the renderer's clip.
  DrawList* list = nullptr;

  Vec2 ToScreen(Vec2 world) const { return {world.x, screenHeight - world.y}; }
};

struct DrawItem {
  Affine world;      // node space to world space
  Rect localRect;    // the node's rectangle in its own space
  float alpha = 1.0f;  // product of the opacity groups above
};

// Draws a region of a texture over a rectangle of node space. Unrotated draws whose size
// matches the source within half a pixel are snapped to an unscaled copy, which the software
// renderer does several times faster than a scaled one.
// An opaque texture drawn with full alpha skips blending.
void DrawTextureRect(const DrawContext& ctx, const Affine& world, const Rect& local, const Texture* texture,
                     const SDL_Rect& source, SDL_Color tint, bool opaque = false);
// Fills a rectangle of node space with a colour (blended).
void FillRect(const DrawContext& ctx, const Affine& world, const Rect& local, SDL_Color color);

}  // namespace spider::engine
