#pragma once

// Reads what the tests need from a PNG: its size from the header, its pixels through Cairo.

#include <cairo.h>

#include <optional>
#include <string>
#include <utility>

namespace art_test {

// Width and height from the IHDR chunk; nullopt when the file is missing or not a PNG.
std::optional<std::pair<int, int>> PngSize(const std::string& path);

struct Rgba {
  double r, g, b, a;  // straight (not premultiplied) colour, 0..1
};

// A loaded image; `ok` is false when the file could not be read.
class Image {
 public:
  explicit Image(const std::string& path);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  bool ok() const { return ok_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgba At(int x, int y) const;
  // FNV-1a over the pixel data, to tell pictures apart.
  uint64_t Hash() const;

 private:
  cairo_surface_t* surface_ = nullptr;
  bool ok_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace art_test
