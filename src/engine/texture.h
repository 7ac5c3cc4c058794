#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace spider::engine {

// A GPU (or software) texture. Textures may outlive the renderer that made them (a view
// still holding one at exit); they then skip destruction, which the renderer already did.
class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> rendererAlive);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* Handle() const { return rendererAlive_.expired() ? nullptr : texture_; }
  // Unique to this texture for the whole run (a handle's address may come back for another
  // one). Its pixels never change once it is made: drawing knows a picture by its serial.
  uint64_t Serial() const { return serial_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Every pixel fully opaque: drawn without blending when untinted, which is much cheaper.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool opaque) { opaque_ = opaque; }
  // Opaque white but for its four corners, this many pixels square (a rounded panel): drawn
  // larger or smaller as the corners and three fills, since the software renderer scales a
  // blended picture several times slower than it fills. A panel may be kept as its corners
  // only, its pixels standing for a panel of the given size.
  int FlatCorners() const { return flatCorners_; }
  void SetFlatCorners(int pixels) { SetFlatCorners(pixels, width_, height_); }
  void SetFlatCorners(int pixels, int panelWidth, int panelHeight) {
    flatCorners_ = pixels;
    panelWidth_ = panelWidth;
    panelHeight_ = panelHeight;
  }
  int PanelWidth() const { return flatCorners_ > 0 ? panelWidth_ : width_; }
  int PanelHeight() const { return flatCorners_ > 0 ? panelHeight_ : height_; }
  // Textures made so far in the process: a screen opened again should add none.
  static uint64_t Made();

 private:
  SDL_Texture* texture_;
  int width_;
  int height_;
  bool opaque_ = false;
  int flatCorners_ = 0;
  int panelWidth_ = 0;
  int panelHeight_ = 0;
  uint64_t serial_;
  std::weak_ptr<void> rendererAlive_;
};

// A region of a texture: a whole picture or a frame of a sprite sheet.
struct Sprite {
  std::shared_ptr<Texture> texture;
  SDL_Rect rect{0, 0, 0, 0};

  static Sprite Whole(std::shared_ptr<Texture> texture);
  bool Empty() const { return !texture || rect.w <= 0 || rect.h <= 0; }
};

// The part of a picture (source) that, scaled to w x h, covers it as a table covers the
// window: the middle at the aspect of w x h, moved by offset source pixels and kept inside.
SDL_Rect CoverCrop(const SDL_Rect& source, int w, int h, float offsetX = 0, float offsetY = 0);

}  // namespace spider::engine
