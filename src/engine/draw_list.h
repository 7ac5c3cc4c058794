#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace spider::engine {

// One draw call of a frame, as the renderer will be asked for it.
struct DrawCommand {
  enum class Kind : uint8_t { Copy, CopyRotated, Fill, FillQuad };
  Kind kind = Kind::Copy;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color tint{255, 255, 255, 255};  // colour and alpha modulation, or the fill colour
  uint64_t serial = 0;                 // the texture's identity (Texture::Serial)
  SDL_Texture* texture = nullptr;      // valid only while the frame that recorded it draws
  SDL_Rect source{0, 0, 0, 0};
  SDL_Rect dst{0, 0, 0, 0};            // Copy, Fill
  SDL_FRect dstF{0, 0, 0, 0};          // CopyRotated
  double angle = 0;                    // CopyRotated, degrees clockwise on screen
  SDL_FPoint quad[4]{};                // FillQuad, screen corners in order
  bool clipped = false;
  SDL_Rect clip{0, 0, 0, 0};
  SDL_Rect bounds{0, 0, 0, 0};         // the pixels it may touch, clip applied

  // Same pixels when drawn over the same pixels (the texture compared by serial).
  bool SameAs(const DrawCommand& o) const;
  // Cut by a clip rectangle, it draws the pixels it draws whole within it. Not so for scaled,
  // turned or mirrored copies (SDL moves their sampling to the clipped part) or turned fills.
  bool ClipsExactly() const;
};

// Issues one command now, with whatever clip the renderer has.
void ExecuteDrawCommand(SDL_Renderer* renderer, const DrawCommand& c);

// A frame's draw calls, kept until the next frame so that only what changed is drawn again.
//
// The software renderer draws into the window's own surface, which keeps its pixels from one
// frame to the next: a pixel that no changed command touches is already right, and redrawing
// the whole window (clear, table, every card) each frame is most of a frame's cost there. The
// frame is compared with the last one drawn, call by call in order; the calls that differ
// (moved, tinted, added, removed) mark their old and new rectangles, and only those regions
// are cleared and drawn again, with every call that reaches them, in order. A textures' pixels
// never change once made, so a call is known by its texture's serial and parameters.
//
// A layer put over a still frame (a popup's dim over the board) changes every pixel while it
// fades, which would draw the whole frame again each time. The frame beneath is read once
// into a backdrop when the layer arrives, and the regions start from it instead of from every
// call beneath, for as long as those calls stay the same.
class DrawList {
 public:
  DrawList();
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Starts recording a frame; the last frame drawn is kept to compare with.
  void Begin();
  // Records a call; its bounds are worked out here.
  void Add(DrawCommand c);
  // Draws the frame recorded since Begin onto the screen rectangle: all of it when `whole`
  // (or after Invalidate), else only the regions that differ from the last frame drawn.
  void Draw(SDL_Renderer* renderer, SDL_Rect screen, bool whole);
  // The next Draw draws everything (the target lost its pixels: a new size, an expose).
  void Invalidate();
  // Lets the backdrop and its memory go; before the renderer it was drawn with is destroyed.
  void Release();

  const std::vector<DrawCommand>& Commands() const { return current_; }
  // Pixels cleared and drawn again by the last Draw.
  int64_t RedrawnPixels() const { return redrawn_; }
  // The regions the last Draw drew again.
  const std::vector<SDL_Rect>& Regions() const { return regions_; }
  // The number of calls beneath the backdrop; 0 when there is none.
  size_t BackdropCalls() const { return hasBackdrop_ ? backdropCalls_ : 0; }

 private:
  void Damage(const SDL_Rect& r);
  void FindDamage();
  bool TakeInWholeCalls();
  void DrawRegion(SDL_Renderer* renderer, const SDL_Rect& region) const;
  void KeepBackdrop(SDL_Renderer* renderer);

  // Lets the backdrop go, keeping its memory for the next one.
  void Drop();
  bool CanvasFits() const;
  void CopyBackdrop(SDL_Renderer* renderer, const SDL_Rect& region, int dimAlpha) const;

  // The pixels beneath the layer, and a window-sized texture the regions are copied through.
  std::vector<uint32_t> backdrop_;
  bool hasBackdrop_ = false;
  SDL_Texture* canvas_ = nullptr;
  size_t backdropCalls_ = 0;

  std::vector<DrawCommand> current_, previous_;
  std::vector<SDL_Rect> regions_;
  SDL_Rect screen_{0, 0, 0, 0};
  bool valid_ = false;
  int64_t redrawn_ = 0;
};

}  // namespace spider::engine
