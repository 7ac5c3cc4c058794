/*
 * Turns rectangles of node space into DrawCommands in screen pixels. An unrotated draw goes
 * through ScreenBounds and Snap to a whole-pixel rectangle, and a flat-cornered picture may then
 * be split into corner copies and fills. A rotated one keeps float coordinates and becomes a
 * turned copy or a quad. Each path ends in Emit, which draws at once or records into the context's
 * list.
 */
#include "engine/draw_context.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.h"
#include "engine/texture.h"

namespace spider::engine {
namespace {

// Exact on purpose: negative scales still count as unrotated, and ScreenBounds turns them into
// flips.
bool Unrotated(const Affine& m) { return m.b == 0.0f && m.c == 0.0f; }

// Screen rectangle of an unrotated draw; also reports mirror flips.
SDL_FRect ScreenBounds(const DrawContext& ctx, const Affine& world, const Rect& local, SDL_RendererFlip* flip) {
  // Two opposite corners are enough, because without rotation the edges stay parallel to the axes.
  const Vec2 p0 = ctx.ToScreen(world.Apply({local.x, local.y}));
  const Vec2 p1 = ctx.ToScreen(world.Apply({local.x + local.w, local.y + local.h}));
  int f = SDL_FLIP_NONE;
  if (p1.x < p0.x) f |= SDL_FLIP_HORIZONTAL;
  if (p1.y > p0.y) f |= SDL_FLIP_VERTICAL;  // y-up local maps top to smaller screen y
  if (flip) *flip = static_cast<SDL_RendererFlip>(f);
  return {std::fmin(p0.x, p1.x), std::fmin(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

// Rounds the edges rather than the size, so rectangles sharing an edge meet without a gap. With x
// 10.4 and width 20.3 the edges are 10 and 31, giving 21; if the source is 20 wide, the difference
// of 0.3 makes it 20 and the copy stays unscaled.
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
  // The clip travels with the command, since the list draws later, when the renderer's clip may be
  // another.
  c.clipped = ctx.clipping;
  c.clip = ctx.clip;
  ctx.list->Add(c);
}

// A flat-cornered picture scaled: its corners copied into the corners of the snapped
// rectangle, the rest filled with the tint, no pixel drawn twice.
void EmitFlatCorners(const DrawContext& ctx, const DrawCommand& copy, int corner, int panelW, int panelH) {
  const SDL_Rect d = copy.dst;
  // The corner grows with the panel: corner 12 of a panel 100 wide, drawn 150 wide, gives 18. The
  // cap at half the size keeps opposite corners from overlapping.
  const int kx = std::min(d.w / 2, static_cast<int>(std::lround(static_cast<float>(corner) * d.w / panelW)));
  const int ky = std::min(d.h / 2, static_cast<int>(std::lround(static_cast<float>(corner) * d.h / panelH)));
  const SDL_Rect& s = copy.source;
  const SDL_Rect from[4] = {{s.x, s.y, corner, corner},
                            {s.x + s.w - corner, s.y, corner, corner},
                            {s.x, s.y + s.h - corner, corner, corner},
                            {s.x + s.w - corner, s.y + s.h - corner, corner, corner}};
  const SDL_Rect to[4] = {{d.x, d.y, kx, ky},
                          {d.x + d.w - kx, d.y, kx, ky},
                          {d.x, d.y + d.h - ky, kx, ky},
                          {d.x + d.w - kx, d.y + d.h - ky, kx, ky}};
  for (int i = 0; i < 4; ++i) {
    if (to[i].w <= 0 || to[i].h <= 0) continue;
    DrawCommand c = copy;
    c.source = from[i];
    c.dst = to[i];
    Emit(ctx, c);
  }
  // Top band between the corners, full-width middle, bottom band. For 150x80 with corners 18x10
  // these are 114x10, 150x60 and 114x10, which with the four corners make up all 12000 pixels. An
  // overlap would show at partial alpha, where it blends twice.
  const SDL_Rect fills[3] = {{d.x + kx, d.y, d.w - 2 * kx, ky},
                             {d.x, d.y + ky, d.w, d.h - 2 * ky},
                             {d.x + kx, d.y + d.h - ky, d.w - 2 * kx, ky}};
  for (const SDL_Rect& f : fills) {
    if (f.w <= 0 || f.h <= 0) continue;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.tint = copy.tint;
    c.blend = copy.tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.dst = f;
    Emit(ctx, c);
  }
}

}  // namespace

void DrawTextureRect(const DrawContext& ctx, const Affine& world, const Rect& local, const Texture* texture,
                     const SDL_Rect& source, SDL_Color tint, bool opaque) {
  SDL_Texture* handle = texture ? texture->Handle() : nullptr;
  if (!handle || source.w <= 0 || source.h <= 0 || tint.a == 0) return;
  DrawCommand c;
  c.texture = handle;
  // DrawCommand::SameAs compares this serial, not the handle, when frames are matched.
  c.serial = texture->Serial();
  c.source = source;
  c.tint = tint;
  // An unblended copy also lets DrawList::DrawRegion skip clearing a region that it covers.
  c.blend = opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (Unrotated(world)) {
    const SDL_FRect bounds = ScreenBounds(ctx, world, local, &c.flip);
    c.dst = Snap(bounds, source.w, source.h);
    if (c.dst.w <= 0 || c.dst.h <= 0) return;
    const int corner = texture->FlatCorners();
    const bool whole = source.x == 0 && source.y == 0 && source.w == texture->Width() && source.h == texture->Height();
    // Tinted, even an unscaled copy takes SDL's slow path: a large panel is cheaper filled.
    const bool scaled = c.dst.w != source.w || c.dst.h != source.h;
    const int panelW = texture->PanelWidth(), panelH = texture->PanelHeight();
    const bool large = panelW * panelH >= 128 * 128;
    // Only a whole, unflipped picture qualifies, because the corners are cut from the ends of the
    // source. The last test keeps those four cuts from overlapping.
    if (corner > 0 && whole && c.flip == SDL_FLIP_NONE && (scaled || large) && 2 * corner <= std::min(source.w, source.h)) {
      EmitFlatCorners(ctx, c, corner, panelW, panelH);
      return;
    }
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
  // Placed around the centre because ExecuteDrawCommand passes no pivot, and SDL then turns about
  // the middle of the rectangle.
  c.dstF = {center.x - w / 2, center.y - h / 2, w, h};
  // Negated because SDL turns clockwise for positive angles, while angles in the y-up world grow
  // anticlockwise.
  c.angle = -static_cast<double>(world.RotationDegrees());
  // A negative determinant means the transform mirrors. A mirror along either axis equals a
  // vertical flip plus a turn, so one flip is enough.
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
    // A fill has no source size to match: widths are never negative, so -1 is always at least 1
    // away and Snap keeps the rounded edges.
    c.dst = Snap(ScreenBounds(ctx, world, local, nullptr), -1, -1);
    if (c.dst.w <= 0 || c.dst.h <= 0) return;
    Emit(ctx, c);
    return;
  }
  c.kind = DrawCommand::Kind::FillQuad;
  // Listed in order around the rectangle, since ExecuteDrawCommand builds the triangles 0, 1, 2
  // and 0, 2, 3 from them; swapping two neighbours would leave part of the shape unfilled.
  const Vec2 corners[4] = {{local.x, local.y}, {local.x + local.w, local.y},
                           {local.x + local.w, local.y + local.h}, {local.x, local.y + local.h}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 s = ctx.ToScreen(world.Apply(corners[i]));
    c.quad[i] = {s.x, s.y};
  }
  Emit(ctx, c);
}

}  // namespace spider::engine
