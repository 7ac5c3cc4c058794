#include "engine/draw_context.h"

#include <cmath>

#include "engine/draw_list.h"
#include "engine/texture.h"

namespace spider::engine {
namespace {

bool Unrotated(const Affine& m) { return m.b == 0.0f && m.c == 0.0f; }

// Screen rectangle of an unrotated draw; also reports mirror flips.
SDL_FRect ScreenBounds(const DrawContext& ctx, const Affine& world, const Rect& local, SDL_RendererFlip* flip) {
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
  int w = static_cast<int>(std::lround(r.x + r.w)) - x0;
  int h = static_cast<int>(std::lround(r.y + r.h)) - y0;
  if (std::fabs(r.w - static_cast<float>(sourceW)) < 0.5f) w = sourceW;
  if (std::fabs(r.h - static_cast<float>(sourceH)) < 0.5f) h = sourceH;
  return {x0, y0, w, h};
}

void Emit(const DrawContext& ctx, DrawCommand& c) {
  if (!ctx.list) {
    ExecuteDrawCommand(ctx.renderer, c);
    return;
  }
  c.clipped = ctx.clipping;
  c.clip = ctx.clip;
  ctx.list->Add(c);
}

}  // namespace

void DrawTextureRect(const DrawContext& ctx, const Affine& world, const Rect& local, const Texture* texture,
                     const SDL_Rect& source, SDL_Color tint, bool opaque) {
  SDL_Texture* handle = texture ? texture->Handle() : nullptr;
  if (!handle || source.w <= 0 || source.h <= 0 || tint.a == 0) return;
  DrawCommand c;
  c.texture = handle;
  c.serial = texture->Serial();
  c.source = source;
  c.tint = tint;
  c.blend = opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (Unrotated(world)) {
    const SDL_FRect bounds = ScreenBounds(ctx, world, local, &c.flip);
    c.dst = Snap(bounds, source.w, source.h);
    if (c.dst.w <= 0 || c.dst.h <= 0) return;
    Emit(ctx, c);
    return;
  }
  // Rotated: draw about the rectangle's centre with the node's world angle.
  const Vec2 center = ctx.ToScreen(world.Apply(local.Center()));
  const Vec2 axis = world.AxisScale();
  float w = axis.x * local.w;
  float h = axis.y * local.h;
  if (w <= 0.0f || h <= 0.0f) return;
  // A picture turned at its own size: SDL truncates the size, and a pixel short makes the
  // software renderer rescale it into a scratch surface before turning it.
  if (std::fabs(w - static_cast<float>(source.w)) < 0.5f) w = static_cast<float>(source.w);
  if (std::fabs(h - static_cast<float>(source.h)) < 0.5f) h = static_cast<float>(source.h);
  const float det = world.a * world.d - world.b * world.c;
  c.kind = DrawCommand::Kind::CopyRotated;
  c.dstF = {center.x - w / 2, center.y - h / 2, w, h};
  c.angle = -static_cast<double>(world.RotationDegrees());
  c.flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  Emit(ctx, c);
}

void FillRect(const DrawContext& ctx, const Affine& world, const Rect& local, SDL_Color color) {
  if (color.a == 0) return;
  DrawCommand c;
  c.tint = color;
  c.blend = SDL_BLENDMODE_BLEND;
  if (Unrotated(world)) {
    c.kind = DrawCommand::Kind::Fill;
    c.dst = Snap(ScreenBounds(ctx, world, local, nullptr), -1, -1);
    if (c.dst.w <= 0 || c.dst.h <= 0) return;
    Emit(ctx, c);
    return;
  }
  c.kind = DrawCommand::Kind::FillQuad;
  const Vec2 corners[4] = {{local.x, local.y}, {local.x + local.w, local.y},
                           {local.x + local.w, local.y + local.h}, {local.x, local.y + local.h}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 s = ctx.ToScreen(world.Apply(corners[i]));
    c.quad[i] = {s.x, s.y};
  }
  Emit(ctx, c);
}

}  // namespace spider::engine
