#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/texture.h"

namespace spider::engine {

// Makes textures from encoded pictures (PNG, JPEG) and keeps them by name. Textures hold the
// renderer weakly, so a view that outlives the renderer never frees a dead handle.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // nullptr (with a log line) when the bytes are not a picture SDL_image can read.
  std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes);
  // Decodes straight into a texture of exactly w x h that the picture covers (its CoverCrop,
  // scaled linearly), as a table is drawn: only the decoded picture and its crop are ever
  // held, never the whole picture as a texture and its 32-bit copy besides.
  std::shared_ptr<Texture> DecodeCover(std::span<const uint8_t> bytes, int w, int h);
  // Decodes a sprite sheet into a texture of exactly w x h per frame of its table ("name x y
  // w h" lines, as SpriteSheet reads them), each frame scaled linearly as PrescaledCopy
  // draws it; the sheet itself never becomes a texture. Empty (with a log line) when the
  // picture does not decode or a frame lies outside it.
  std::map<std::string, std::shared_ptr<Texture>> DecodeFramesAtSize(std::span<const uint8_t> bytes, std::string_view frames,
                                                                      int w, int h);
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
  std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
  // Takes the ARGB8888 surface, scaled linearly to w x h when it is not that size already.
  std::shared_ptr<Texture> AtSize(SDL_Surface* surface, int w, int h);

  SDL_Renderer* renderer_;
  std::shared_ptr<int> alive_;
  std::weak_ptr<void> aliveWeak_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace spider::engine
