#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/texture.h"

namespace spider::engine {

// One texture cut into named frames.
class SpriteSheet {
 public:
  SpriteSheet() = default;
  explicit SpriteSheet(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  // False when the rectangle does not lie inside the texture.
  bool AddFrame(const std::string& name, SDL_Rect rect);
  // Cuts the texture into columns x rows equal cells named prefix + index, row by row from
  // the top-left; returns the number of frames added.
  int SliceGrid(int columns, int rows, std::string_view prefix);
  // Reads "name x y w h" lines ('#' starts a comment); returns false and adds nothing when a
  // line is malformed or a frame lies outside the texture.
  bool ParseFrames(std::string_view table);

  bool Has(const std::string& name) const { return frames_.count(name) > 0; }
  // An empty sprite when the frame is unknown.
  Sprite Frame(const std::string& name) const;
  std::vector<std::string> FrameNames() const;
  size_t FrameCount() const { return frames_.size(); }

 private:
  std::shared_ptr<Texture> texture_;
  std::map<std::string, SDL_Rect> frames_;
};

}  // namespace spider::engine
