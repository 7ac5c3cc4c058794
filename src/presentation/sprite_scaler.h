#pragma once

#include <SDL.h>

#include <memory>

#include "engine/texture.h"

namespace spider::presentation {

// Draws a picture once, filtered, into a texture of exactly w x h pixels. The board draws
// its cards and its table at their on-screen size every frame, and an unscaled copy costs
// the software renderer a fraction of a scaled one; it also keeps small cards smooth.
// Answers the source unchanged when the renderer cannot draw into textures.
engine::Sprite PrescaledCopy(SDL_Renderer* renderer, const engine::Sprite& source, int w, int h,
                             const std::weak_ptr<void>& rendererAlive, bool opaque = false);

// A part of a picture (in its pixels), scaled to w x h.
engine::Sprite PrescaledPart(SDL_Renderer* renderer, const engine::Sprite& source, SDL_Rect part, int w, int h,
                             const std::weak_ptr<void>& rendererAlive);

// Crops the middle of a picture to the aspect of w x h before scaling, as a table that
// covers the window does; offset moves the crop centre in source pixels.
engine::Sprite PrescaledCover(SDL_Renderer* renderer, const engine::Sprite& source, int w, int h,
                              const std::weak_ptr<void>& rendererAlive, float offsetX = 0, float offsetY = 0);

}  // namespace spider::presentation
