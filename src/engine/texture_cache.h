#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/texture.h"

namespace spider::engine {

// A decoded picture in the renderer's own pixel format, not yet a texture. Made on any
// thread (decoding is the slow part); only TextureCache::FromPicture, on the main thread,
// touches the renderer.
class Picture {
 public:
  Picture() = default;
  // Takes the surface, converted to ARGB8888 when it is not that already.
  explicit Picture(SDL_Surface* surface);
  bool Empty() const { return !surface_; }
  int Width() const { return surface_ ? surface_->w : 0; }
  int Height() const { return surface_ ? surface_->h : 0; }
  bool Opaque() const { return opaque_; }

 private:
  friend class TextureCache;
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> surface_;
  bool opaque_ = false;
};

// Makes textures from encoded pictures (PNG, JPEG) and keeps them by name. Textures hold the
// renderer weakly, so a view that outlives the renderer never frees a dead handle.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // ---- decoding, on any thread (SDL_image reads on any thread once the App has started it) ----
  // Empty (with a log line) when the bytes are not a picture SDL_image can read.
  static Picture DecodePicture(std::span<const uint8_t> bytes);
  // Exactly w x h, covered by the picture (its CoverCrop, scaled linearly), as a table is
  // drawn: only the decoded picture and its crop are ever held.
  static Picture DecodeCoverPicture(std::span<const uint8_t> bytes, int w, int h);
  // Each frame of a sprite sheet's table ("name x y w h" lines, as SpriteSheet reads them)
  // at exactly w x h, scaled linearly as PrescaledCopy draws it. Empty (with a log line) when
  // the picture does not decode or a frame lies outside it.
  static std::map<std::string, Picture> DecodeFramesAtSizePictures(std::span<const uint8_t> bytes, std::string_view frames,
                                                                   int w, int h);
  // The size a PNG's header states, without decoding it; nullopt for other bytes.
  static std::optional<SDL_Point> PngSize(std::span<const uint8_t> bytes);

  // ---- textures, on the main thread ----
  std::shared_ptr<Texture> FromPicture(Picture picture);
  // nullptr (with a log line) when the bytes are not a picture SDL_image can read.
  std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes);
  // A texture of straight (not premultiplied) RGBA8888 pixels, row by row.
  std::shared_ptr<Texture> FromPixels(const uint32_t* rgba, int width, int height);
  // Decodes and stores under the name, replacing what was there.
  std::shared_ptr<Texture> Load(const std::string& name, std::span<const uint8_t> bytes);
  std::shared_ptr<Texture> Get(const std::string& name) const;
  void Put(const std::string& name, std::shared_ptr<Texture> texture);
  bool Remove(const std::string& name);
  void Clear();
  size_t Count() const { return textures_.size(); }

  const std::weak_ptr<void>& RendererAlive() const { return aliveWeak_; }

 private:
  static SDL_Surface* DecodeSurface(std::span<const uint8_t> bytes);
  // Takes the ARGB8888 surface, scaled linearly to w x h when it is not that size already.
  static Picture AtSize(SDL_Surface* surface, int w, int h);

  SDL_Renderer* renderer_;
  std::shared_ptr<int> alive_;
  std::weak_ptr<void> aliveWeak_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace spider::engine
