/*
 * Walks the node tree recursively for layout scaling, ticking, drawing and hit testing. DrawNode
 * and RaycastNode carry the world matrix and size down as arguments, so a node's geometry follows
 * from its parent's without climbing the tree again. An inactive node ends a walk for its whole
 * subtree. Drawing visits a node before its children, first to last, and hit testing runs the
 * opposite way, so the first hit is the one drawn on top.
 */
#include "engine/tree_passes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/canvas_scaler.h"
#include "engine/draw_context.h"
#include "engine/group.h"
#include "engine/node.h"

namespace spider::engine {
namespace {

// Children are kept alive while a pass visits them: a component hook may change the tree.
template <class F>
void ForChildren(Node& node, F f) {
  const auto& children = node.Children();
  for (size_t i = 0; i < children.size(); ++i) {
    Node* child = children[i].get();
    f(*child);
  }
}

void TickNode(Node& node, float dt) {
  if (!node.ActiveSelf()) return;
  // The node's trait is a quick test before its components are scanned; each component's own trait
  // and enabled state still decide.
  if (node.HasTrait(kTraitTick)) {
    const auto& comps = node.Components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i]->Enabled() && (comps[i]->Traits() & kTraitTick)) comps[i]->Tick(dt);
  }
  const auto& children = node.Children();
  for (size_t i = 0; i < children.size(); ++i) {
    // Holding a reference keeps the child alive through its own tick, even if a component removes
    // it from the tree meanwhile.
    std::shared_ptr<Node> hold = children[i];
    TickNode(*hold, dt);
  }
}

void ApplyScalers(Node& node, Vec2 screen) {
  if (!node.ActiveSelf()) return;
  if (node.HasTrait(kTraitScaler)) {
    if (auto* scaler = node.GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) scaler->Apply(screen);
  }
  ForChildren(node, [&](Node& child) { ApplyScalers(child, screen); });
}

SDL_Rect ScreenRectOf(const DrawContext& ctx, const Affine& world, const Rect& local) {
  const Rect b = TransformBounds(world, local);
  const float x0 = std::floor(b.x), x1 = std::ceil(b.x + b.w);
  // World y points up and SDL's y down, so the top comes from the upper edge. Rounding goes
  // outward: on a screen 600 high, y 100.5 with height 50 gives rows 449 to 500, 51 in all.
  const float top = std::floor(ctx.screenHeight - (b.y + b.h)), bottom = std::ceil(ctx.screenHeight - b.y);
  return {static_cast<int>(x0), static_cast<int>(top), static_cast<int>(x1 - x0), static_cast<int>(bottom - top)};
}

void DrawNode(DrawContext& ctx, Node& node, const Affine& world, Vec2 size, float alpha) {
  const Vec2 pivot = node.Pivot();
  // The pivot is the local origin: size 100x40 with pivot 0.5, 0.5 spans -50 to 50 and -20 to 20.
  const Rect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  const uint32_t traits = node.Traits();
  if (traits & kTraitGroup) {
    for (const auto& c : node.Components()) {
      auto* g = dynamic_cast<const Group*>(c.get());
      if (!g || !g->Enabled()) continue;
      // A group of 0.5 inside another of 0.5 draws at 0.25, or at 0.5 when it ignores its parents.
      alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    }
    if (alpha <= 0.0f) return;
  }
  const bool savedClipping = ctx.clipping;
  const SDL_Rect savedClip = ctx.clip;
  bool masked = false;
  if (traits & kTraitMask) {
    for (const auto& c : node.Components()) {
      if (!(c->Traits() & kTraitMask) || !c->Enabled()) continue;
      SDL_Rect r = ScreenRectOf(ctx, world, local);
      // A nested mask can only narrow the clip it inherits. Returning on an empty result is
      // possible without restoring anything, as ctx has not been changed yet.
      if (ctx.clipping) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&r, &ctx.clip, &both)) both = {r.x, r.y, 0, 0};
        r = both;
      }
      if (r.w <= 0 || r.h <= 0) return;  // everything below is clipped away
      ctx.clipping = true;
      ctx.clip = r;
      // With a draw list set, the clip is kept in ctx alone and the renderer's own is left as it
      // is.
      if (!ctx.list) SDL_RenderSetClipRect(ctx.renderer, &ctx.clip);
      masked = true;
      // One enabled mask is enough, since another on this node would clip to the same rectangle.
      break;
    }
  }
  if (traits & kTraitDraw) {
    DrawItem item{world, local, alpha};
    const auto& comps = node.Components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i]->Enabled() && (comps[i]->Traits() & kTraitDraw)) comps[i]->Draw(ctx, item);
  }
  const auto& children = node.Children();
  for (size_t i = 0; i < children.size(); ++i) {
    Node& child = *children[i];
    if (!child.ActiveSelf()) continue;
    const Affine childWorld = world * child.LocalMatrixIn(size, pivot);
    DrawNode(ctx, child, childWorld, child.SizeIn(size), alpha);
  }
  // The inherited clip is put back so that the siblings drawn next are not cut by this mask.
  if (masked) {
    ctx.clipping = savedClipping;
    ctx.clip = savedClip;
    if (!ctx.list) SDL_RenderSetClipRect(ctx.renderer, savedClipping ? &ctx.clip : nullptr);
  }
}

bool HasRaycastTarget(const Node& node) {
  if (!node.HasTrait(kTraitRaycast)) return false;
  for (const auto& c : node.Components())
    if ((c->Traits() & kTraitRaycast) && c->Enabled() && c->IsRaycastTarget()) return true;
  return false;
}

// Returns the deepest topmost hit in this subtree. Alpha plays no part: a fully transparent group
// still takes hits unless blocksRaycasts is off.
Node* RaycastNode(Node& node, const Affine& world, Vec2 size, Vec2 point) {
  const Vec2 pivot = node.Pivot();
  const Rect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  const uint32_t traits = node.Traits();
  if (traits & kTraitGroup) {
    for (const auto& c : node.Components()) {
      auto* g = dynamic_cast<const Group*>(c.get());
      if (g && g->Enabled() && !g->blocksRaycasts) return nullptr;
    }
  }
  bool inside = false;
  bool insideKnown = false;
  // Worked out at most once per node and only when asked for, which spares most nodes the matrix
  // inverse. A singular matrix, as from a zero scale, has no inverse and counts as a miss.
  auto isInside = [&] {
    if (!insideKnown) {
      insideKnown = true;
      inside = !world.IsSingular() && local.Contains(world.Inverse().Apply(point));
    }
    return inside;
  };
  if (traits & kTraitMask) {
    for (const auto& c : node.Components())
      if ((c->Traits() & kTraitMask) && c->Enabled() && !isInside()) return nullptr;
  }
  const auto& children = node.Children();
  // The index is unsigned, so it is tested before it is decremented: three children give 2, 1, 0.
  for (size_t i = children.size(); i-- > 0;) {
    Node& child = *children[i];
    if (!child.ActiveSelf()) continue;
    if (Node* hit = RaycastNode(child, world * child.LocalMatrixIn(size, pivot), child.SizeIn(size), point)) return hit;
  }
  // The node itself comes last because its children are drawn over it.
  if (HasRaycastTarget(node) && isInside()) return &node;
  return nullptr;
}

}  // namespace

void PrepareRoot(Node& root, Vec2 screenPixels) {
  // With both anchors at the same corner the size delta is the root's whole size.
  root.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  root.SetPivot({0.0f, 0.0f});
  root.SetAnchoredPosition({});
  root.SetSizeDelta(screenPixels);
  ApplyScalers(root, screenPixels);
}

void TickTree(Node& root, float dt) { TickNode(root, dt); }

void DrawTree(DrawContext& ctx, Node& root) {
  // DrawNode does not test its own node, as the parent loop does that for children, so the root is
  // tested here.
  if (!root.ActiveSelf()) return;
  DrawNode(ctx, root, root.LocalMatrix(), root.Size(), 1.0f);
  // DrawNode puts back the clip it found, so one still on here was not set by a mask of this tree;
  // it is dropped rather than left for later drawing.
  if (ctx.clipping) {
    ctx.clipping = false;
    if (!ctx.list) SDL_RenderSetClipRect(ctx.renderer, nullptr);
  }
}

Node* Raycast(Node& root, Vec2 world) {
  if (!root.ActiveSelf()) return nullptr;
  return RaycastNode(root, root.LocalMatrix(), root.Size(), world);
}

}  // namespace spider::engine
