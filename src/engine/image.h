#pragma once

#include <memory>

#include "engine/graphic.h"
#include "engine/texture.h"

namespace spider::engine {

// A picture (a texture or a sprite-sheet frame) stretched over the node's rectangle and
// tinted by its colour; without a picture it fills the rectangle with the colour.
// fillAmount (0..1) shows only part of it, from the fill origin along the fill direction.
class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical };

  Image() = default;
  explicit Image(Sprite sprite) : sprite_(std::move(sprite)) {}

  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool fillFromEnd = false;  // fill from the right (horizontal) or the top (vertical)

  const Sprite& GetSprite() const { return sprite_; }
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
  void SetTexture(std::shared_ptr<Texture> texture) { sprite_ = Sprite::Whole(std::move(texture)); }
  // Sizes the node to the picture's pixels.
  void SetNativeSize();

  void Draw(DrawContext& ctx, const DrawItem& item) override;

 private:
  Sprite sprite_;
};

}  // namespace spider::engine
