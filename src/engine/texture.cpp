#include "engine/texture.h"

namespace spider::engine {

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> rendererAlive)
    : texture_(texture), width_(width), height_(height), rendererAlive_(std::move(rendererAlive)) {}

Texture::~Texture() {
  if (texture_ && !rendererAlive_.expired()) SDL_DestroyTexture(texture_);
}

Sprite Sprite::Whole(std::shared_ptr<Texture> texture) {
  Sprite s;
  if (texture) s.rect = {0, 0, texture->Width(), texture->Height()};
  s.texture = std::move(texture);
  return s;
}

}  // namespace spider::engine
