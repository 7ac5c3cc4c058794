/*
 * Decodes image bytes into ARGB8888 pictures, turns those into textures and keeps textures by
 * name. Decoding works on surfaces alone; the renderer is first needed in FromPicture, where the
 * texture paths meet. Cropping and scaling are also done on surfaces, so a picture can reach its
 * final size before it becomes a texture. Each texture made here carries a weak reference to the
 * cache's token, which tells it later whether its handle still exists. Failures give null or empty
 * results, not exceptions.
 */
#include "engine/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "base/log.h"
#include "engine/sprite_sheet.h"

namespace spider::engine {

TextureCache::TextureCache(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<int>(0)), aliveWeak_(alive_) {}

// The renderer is destroyed right after this cache: textures still held elsewhere must not
// touch their handles from now on.
TextureCache::~TextureCache() {
  // Order matters: textures held only by the cache must go while the token is alive, or they would
  // skip destroying their handles. Resetting the token then makes Handle() return null for those
  // held elsewhere.
  textures_.clear();
  alive_.reset();
}

// Takes over the surface: it is either kept or freed after conversion, so the caller must not free
// it. A null surface or a failed conversion leaves the picture empty.
Picture::Picture(SDL_Surface* surface) {
  if (!surface) return;
  // ARGB8888 is the software renderer's own format: blits from it take the fast paths.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
    if (!surface) return;
  }
  surface_.reset(surface);
  // Assumed opaque until one pixel has an alpha, the top 8 bits, below 255; the scan stops at the
  // first such pixel.
  opaque_ = true;
  for (int y = 0; y < surface->h && opaque_; ++y) {
    // The pitch is in bytes and may exceed the width times 4, so each row is located from the byte
    // address.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque_ = false;
        break;
      }
  }
}

std::shared_ptr<Texture> TextureCache::FromPicture(Picture picture) {
  SDL_Surface* surface = picture.surface_.get();
  if (!surface) return nullptr;
  SDL_Texture* handle = renderer_ ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (!handle) {
    LogError("textures: cannot make a texture: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  auto texture = std::make_shared<Texture>(handle, surface->w, surface->h, aliveWeak_);
  // The flag comes from the pixel scan, so drawing can leave out blending for fully opaque
  // pictures.
  texture->SetOpaque(picture.Opaque());
  return texture;
}

SDL_Surface* TextureCache::DecodeSurface(std::span<const uint8_t> bytes) {
  // SDL takes the length as an int, so larger data is refused before the cast. The caller owns the
  // surface returned.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    LogError("textures: no picture data");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, whether or not decoding succeeds.
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) LogError("textures: cannot decode picture: {}", IMG_GetError());
  return surface;
}

Picture TextureCache::DecodePicture(std::span<const uint8_t> bytes) { return Picture(DecodeSurface(bytes)); }

std::shared_ptr<Texture> TextureCache::Decode(std::span<const uint8_t> bytes) { return FromPicture(DecodePicture(bytes)); }

std::optional<SDL_Point> TextureCache::PngSize(std::span<const uint8_t> bytes) {
  // The signature, then the IHDR chunk (length 13) with the big-endian width and height.
  static constexpr uint8_t kHead[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // The 16 bytes of the head are followed by two 4-byte numbers, so at least 24 bytes are needed.
  // No pixel data is decoded.
  if (bytes.size() < sizeof(kHead) + 8 || !std::equal(std::begin(kHead), std::end(kHead), bytes.begin())) return std::nullopt;
  auto word = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  // The most significant byte comes first: 0, 0, 1, 44 gives 1 * 256 + 44 = 300.
  const uint32_t w = word(16), h = word(20);
  constexpr auto kMax = static_cast<uint32_t>(std::numeric_limits<int>::max());
  if (w == 0 || h == 0 || w > kMax || h > kMax) return std::nullopt;
  return SDL_Point{static_cast<int>(w), static_cast<int>(h)};
}

namespace {

// The rectangle of the picture in ARGB8888. Converting a view of the rows converts the same
// pixels as converting the whole picture; palettes and colour keys take the whole way.
SDL_Surface* ConvertPart(SDL_Surface* picture, const SDL_Rect& part) {
  const Uint32 format = picture->format->format;
  if (!SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_HasColorKey(picture) && picture->format->BytesPerPixel > 0) {
    // The view shares the picture's pixels and keeps its pitch, so each row step lands in the next
    // row of the full picture. With a pitch of 400 and 4 bytes per pixel, a part at x 10, y 2
    // starts at byte 840. The picture must stay alive until the conversion is done.
    auto* first = static_cast<uint8_t*>(picture->pixels) + part.y * picture->pitch + part.x * picture->format->BytesPerPixel;
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(first, part.w, part.h, picture->format->BitsPerPixel, picture->pitch, format);
    SDL_Surface* converted = view ? SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(view);
    return converted;
  }
  SDL_Surface* whole = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* converted = whole ? SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (converted) {
    // Without blending the blit copies colour and alpha unchanged; otherwise translucent pixels
    // would be mixed with the empty target.
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
    SDL_Rect from = part;
    if (SDL_BlitSurface(whole, &from, converted, nullptr) != 0) {
      SDL_FreeSurface(converted);
      converted = nullptr;
    }
  }
  SDL_FreeSurface(whole);
  return converted;
}

}  // namespace

Picture TextureCache::AtSize(SDL_Surface* part, int w, int h) {
  // AtSize owns part from here on: it is freed once scaled, or passed on to the Picture when the
  // size already fits. A null part skips the scaling and reaches the log line, so callers need not
  // check their conversion.
  if (part && (part->w != w || part->h != h)) {
    // The software renderer scales a linear copy with the same routine, so the board draws
    // the very pixels it drew when it scaled the whole picture itself.
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scaled && SDL_SoftStretchLinear(part, nullptr, scaled, nullptr) != 0) {
      SDL_FreeSurface(scaled);
      scaled = nullptr;
    }
    SDL_FreeSurface(part);
    part = scaled;
  }
  if (!part) LogError("textures: cannot make a {}x{} picture: {}", w, h, SDL_GetError());
  return Picture(part);
}

Picture TextureCache::DecodeCoverPicture(std::span<const uint8_t> bytes, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  SDL_Surface* picture = DecodeSurface(bytes);
  if (!picture) return {};
  // Cropping comes before scaling, so only the visible part is converted and the aspect of w x h
  // is already right when AtSize stretches it.
  SDL_Surface* part = ConvertPart(picture, CoverCrop(SDL_Rect{0, 0, picture->w, picture->h}, w, h));
  SDL_FreeSurface(picture);
  return AtSize(part, w, h);
}

std::map<std::string, Picture> TextureCache::DecodeFramesAtSizePictures(std::span<const uint8_t> bytes,
                                                                        std::string_view frames, int w, int h) {
  std::map<std::string, Picture> out;
  if (w <= 0 || h <= 0) return out;
  SDL_Surface* picture = DecodeSurface(bytes);
  if (!picture) return out;
  // The table is checked against the picture's size, as a sheet over its texture checks it.
  SpriteSheet sheet(std::make_shared<Texture>(nullptr, picture->w, picture->h, std::weak_ptr<void>{}));
  // A rejected table adds no frames, so the loop below has nothing to do and the result is empty.
  // The sheet's texture has no handle and only supplies the size for the bounds check.
  if (!sheet.ParseFrames(frames)) LogError("textures: the frame table does not fit the {}x{} sheet", picture->w, picture->h);
  for (const std::string& name : sheet.FrameNames()) {
    Picture frame = AtSize(ConvertPart(picture, sheet.Frame(name).rect), w, h);
    if (frame.Empty()) {
      // All or nothing: one failed frame empties the result, so a caller never gets a partial set.
      out.clear();
      break;
    }
    out[name] = std::move(frame);
  }
  SDL_FreeSurface(picture);
  return out;
}

std::shared_ptr<Texture> TextureCache::FromPixels(const uint32_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) return nullptr;
  // Each uint32_t holds red in its highest byte and alpha in its lowest, so 0xFF0000FF is opaque
  // red. Picture converts this to ARGB8888 afterwards.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
  if (!surface) return nullptr;
  // Copied row by row because the source rows are tightly packed while the surface's pitch may
  // include padding.
  for (int y = 0; y < height; ++y)
    SDL_memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, rgba + static_cast<size_t>(y) * width,
               static_cast<size_t>(width) * 4);
  return FromPicture(Picture(surface));
}

std::shared_ptr<Texture> TextureCache::Load(const std::string& name, std::span<const uint8_t> bytes) {
  auto texture = Decode(bytes);
  // After a failed decode, a texture stored earlier under this name stays in place.
  if (texture) textures_[name] = texture;
  return texture;
}

std::shared_ptr<Texture> TextureCache::Get(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::Put(const std::string& name, std::shared_ptr<Texture> texture) {
  // A null texture is ignored and does not clear the entry; Remove does that.
  if (texture) textures_[name] = std::move(texture);
}

// Drops only the cache's reference; a texture still held elsewhere stays usable.
bool TextureCache::Remove(const std::string& name) { return textures_.erase(name) > 0; }

void TextureCache::Clear() { textures_.clear(); }

}  // namespace spider::engine
