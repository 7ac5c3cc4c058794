#pragma once

#include "engine/geometry.h"

namespace spider::engine {

class Node;
struct DrawContext;

// The passes the frame loop runs over a scene root, whose rectangle is the screen: pivot and
// position at world (0, 0), size the screen in pixels. World space is output pixels, y-up.

// Sizes the root to the screen and applies the canvas scalers under it.
void PrepareRoot(Node& root, Vec2 screenPixels);
// Ticks the active, enabled components that ask for it (layouts, emitters), parents first.
void TickTree(Node& root, float dt);
// Draws the active tree: parents before children, children in order. Opacity groups multiply
// alpha down the tree; masks clip to their rectangle's screen bounds. Allocates nothing.
void DrawTree(DrawContext& ctx, Node& root);
// The topmost touch target under a world point, in reverse draw order: inactive nodes, parts
// clipped away by masks and groups that do not block raycasts are skipped. nullptr if none.
Node* Raycast(Node& root, Vec2 world);

}  // namespace spider::engine
