/*
 * Gives the tests two depths of looking at a PNG: PngSize takes the size from the first bytes
 * without decoding, while Image decodes the file and converts it to one pixel layout that At and
 * Hash read straight from memory. A failed load throws nothing; At then gives transparent black
 * and Hash its start value, so callers check ok() first.
 */
#include "png_probe.h"

#include <cstdint>
#include <fstream>

namespace art_test {

std::optional<std::pair<int, int>> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (head[i] != kSignature[i]) return std::nullopt;
  }
  // The header chunk comes first in a PNG: its type is at bytes 12 to 15, the width at 16 and the
  // height at 20, both big-endian.
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
  auto be32 = [&](int at) {
    return static_cast<int>((uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
                            (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]});
  };
  return std::pair{be32(16), be32(20)};
}

Image::Image(const std::string& path) {
  surface_ = cairo_image_surface_create_from_png(path.c_str());
  ok_ = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  if (ok_) {
    // Cairo picks the surface format from the file, so the picture is copied to ARGB32 to give
    // four bytes per pixel.
    cairo_surface_t* argb =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface_),
                                   cairo_image_surface_get_height(surface_));
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface_);
    surface_ = argb;
    cairo_surface_flush(surface_);
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
  }
}

Image::~Image() { cairo_surface_destroy(surface_); }

Rgba Image::At(int x, int y) const {
  if (!ok_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  const double a = (p >> 24) / 255.0;
  if (a == 0) return {0, 0, 0, 0};
  // Cairo stores colour multiplied by alpha; dividing undoes it. A red byte of 64 under alpha 128
  // gives 0.5.
  return {((p >> 16) & 255) / 255.0 / a, ((p >> 8) & 255) / 255.0 / a, (p & 255) / 255.0 / a, a};
}

uint64_t Image::Hash() const {
  uint64_t h = 1469598103934665603ull;
  if (!ok_) return h;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    // Stops at the pixel bytes, leaving out row padding.
    for (int x = 0; x < width_ * 4; ++x) {
      h = (h ^ data[y * stride + x]) * 1099511628211ull;
    }
  }
  return h;
}

}  // namespace art_test
