/*
 * Draws textured and plain rectangles given in node space, taking them through the world transform
 * and then the y flip of ToScreen. Transforms without rotation or skew end in whole-pixel
 * rectangles that go through ScreenBounds and Snap. Others keep fractional positions: textures are
 * turned about their centre, while fills become two triangles. Draws that would show nothing
 * return before reaching the renderer.
 */
#include "engine/draw_context.h"

#include <cmath>

namespace spider::engine {
namespace {

bool Unrotated(const Affine& m) { return m.b == 0.0f && m.c == 0.0f; }

// Screen rectangle of an unrotated draw; also reports mirror flips.
SDL_FRect ScreenBounds(const DrawContext& ctx, const Affine& world, const Rect& local, SDL_RendererFlip* flip) {
  // p0 is the local bottom left and p1 the top right. With a screen height of 600, a 100x50
  // rectangle moved to (10, 20) gives p0 (10, 580) and p1 (110, 530), hence the result {10, 530,
  // 100, 50} without a flip.
  const Vec2 p0 = ctx.ToScreen(world.Apply({local.x, local.y}));
  const Vec2 p1 = ctx.ToScreen(world.Apply({local.x + local.w, local.y + local.h}));
  int f = SDL_FLIP_NONE;
  if (p1.x < p0.x) f |= SDL_FLIP_HORIZONTAL;
  if (p1.y > p0.y) f |= SDL_FLIP_VERTICAL;  // y-up local maps top to smaller screen y
  if (flip) *flip = static_cast<SDL_RendererFlip>(f);
  return {std::fmin(p0.x, p1.x), std::fmin(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

SDL_Rect Snap(const SDL_FRect& r, int sourceW, int sourceH) {
  const int x0 = static_cast<int>(std::lround(r.x));
  const int y0 = static_cast<int>(std::lround(r.y));
  // Edges are rounded, not the size, so neighbours sharing an edge leave no gap: x 10.4 and width
  // 20.3 give 10 to 31, and a rectangle starting at 30.7 also begins at 31.
  int w = static_cast<int>(std::lround(r.x + r.w)) - x0;
  int h = static_cast<int>(std::lround(r.y + r.h)) - y0;
  // A source width of 20 would turn that 21 back into 20, avoiding a scaled copy.
  if (std::fabs(r.w - static_cast<float>(sourceW)) < 0.5f) w = sourceW;
  if (std::fabs(r.h - static_cast<float>(sourceH)) < 0.5f) h = sourceH;
  return {x0, y0, w, h};
}

}  // namespace

void DrawTextureRect(const DrawContext& ctx, const Affine& world, const Rect& local, SDL_Texture* texture,
                     const SDL_Rect& source, SDL_Color tint, bool opaque) {
  if (!texture || source.w <= 0 || source.h <= 0 || tint.a == 0) return;
  // These settings stay on the texture between draws, so each draw sets them all again.
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_SetTextureBlendMode(texture, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (Unrotated(world)) {
    SDL_RendererFlip flip;
    const SDL_FRect bounds = ScreenBounds(ctx, world, local, &flip);
    const SDL_Rect dst = Snap(bounds, source.w, source.h);
    if (dst.w <= 0 || dst.h <= 0) return;
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopy(ctx.renderer, texture, &source, &dst);
    else
      SDL_RenderCopyEx(ctx.renderer, texture, &source, &dst, 0.0, nullptr, flip);
    return;
  }
  // Rotated: draw about the rectangle's centre with the node's world angle.
  const Vec2 center = ctx.ToScreen(world.Apply(local.Center()));
  const Vec2 axis = world.AxisScale();
  const float w = axis.x * local.w;
  const float h = axis.y * local.h;
  if (w <= 0.0f || h <= 0.0f) return;
  // A negative determinant means the node is mirrored. RotationDegrees follows the x axis, so a
  // mirror in x reads as a half turn plus a vertical flip.
  const float det = world.a * world.d - world.b * world.c;
  const SDL_FRect dst{center.x - w / 2, center.y - h / 2, w, h};
  // World angles run counterclockwise with y up, while SDL turns clockwise, hence the minus.
  const double angle = -static_cast<double>(world.RotationDegrees());
  SDL_RenderCopyExF(ctx.renderer, texture, &source, &dst, angle, nullptr,
                    det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void FillRect(const DrawContext& ctx, const Affine& world, const Rect& local, SDL_Color color) {
  if (color.a == 0) return;
  if (Unrotated(world)) {
    const SDL_FRect bounds = ScreenBounds(ctx, world, local, nullptr);
    // No width or height is within half a pixel of -1, so the source size match never applies to
    // fills.
    const SDL_Rect dst = Snap(bounds, -1, -1);
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(ctx.renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(ctx.renderer, &dst);
    return;
  }
  const Vec2 corners[4] = {{local.x, local.y}, {local.x + local.w, local.y},
                           {local.x + local.w, local.y + local.h}, {local.x, local.y + local.h}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 s = ctx.ToScreen(world.Apply(corners[i]));
    v[i].position = {s.x, s.y};
    v[i].color = color;
    v[i].tex_coord = {0, 0};
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(ctx.renderer, nullptr, v, 4, indices, 6);
}

}  // namespace spider::engine
