/*
 * Draws the celebration pictures in software and hands them to the texture cache. Shapes are given
 * as distance functions, negative inside, which Fill samples at pixel centres and turns into
 * coverage; Blend then lays the colour over what is already there. Later shapes therefore cover
 * earlier ones, and Make packs the finished float canvas into 32-bit pixels. Work grows with the
 * picture's area, and each call draws its picture anew.
 */
#include "cinematic/figure_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/texture_cache.h"

namespace spider::cinematic {

namespace {

struct Canvas {
  int w, h;
  std::vector<float> r, g, b, a;  // straight colour, accumulated "over"
  Canvas(int width, int height)
      : w(width), h(height), r(size(), 0), g(size(), 0), b(size(), 0), a(size(), 0) {}
  size_t size() const { return static_cast<size_t>(w) * static_cast<size_t>(h); }
  // Composites one pixel with the "over" rule on colour that is not multiplied by alpha, hence the
  // division by the resulting alpha. Half-covered opaque white on an empty pixel stores white with
  // alpha 0.5, not grey.
  void Blend(int x, int y, engine::Color c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0) return;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    const float sa = std::clamp(coverage, 0.0f, 1.0f) * c.a;
    const float da = a[i];
    const float oa = sa + da * (1 - sa);
    // Both layers are fully transparent here, and going on would divide by zero.
    if (oa <= 0) return;
    r[i] = (c.r * sa + r[i] * da * (1 - sa)) / oa;
    g[i] = (c.g * sa + g[i] * da * (1 - sa)) / oa;
    b[i] = (c.b * sa + b[i] * da * (1 - sa)) / oa;
    a[i] = oa;
  }
  // Fills where dist(x, y) < 0, with a one-pixel soft edge.
  template <class Dist>
  void Fill(engine::Color c, Dist dist, float x0 = 0, float y0 = 0, float x1 = 1e9f, float y1 = 1e9f) {
    // The box only limits the work and is clipped to the canvas; it has to enclose the shape and
    // its soft edge, or the shape is cut off.
    const int ix0 = std::max(0, static_cast<int>(x0)), iy0 = std::max(0, static_cast<int>(y0));
    const int ix1 = std::min(w, static_cast<int>(x1) + 1), iy1 = std::min(h, static_cast<int>(y1) + 1);
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) Blend(x, y, c, 0.5f - dist(x + 0.5f, y + 0.5f));
  }
  void Ellipse(engine::Color c, float cx, float cy, float rx, float ry) {
    Fill(c, [&](float x, float y) {
      const float dx = (x - cx) / rx, dy = (y - cy) / ry;
      // Scaling by the smaller radius turns the normalised distance into pixels. It is exact for a
      // circle; on a long ellipse the edge gets softer towards the ends of the long axis.
      return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
    }, cx - rx - 2, cy - ry - 2, cx + rx + 2, cy + ry + 2);
  }
  void Segment(engine::Color c, float ax, float ay, float bx, float by, float width) {
    const float half = width / 2;
    Fill(c, [&](float x, float y) {
      const float vx = bx - ax, vy = by - ay;
      // The nearest point on the segment, clamped to its ends, which gives round caps. The small
      // constant keeps a segment of zero length from dividing by zero, so it draws as a dot.
      const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy + 1e-6f), 0.0f, 1.0f);
      const float dx = x - (ax + vx * t), dy = y - (ay + vy * t);
      return std::sqrt(dx * dx + dy * dy) - half;
    }, std::min(ax, bx) - half - 2, std::min(ay, by) - half - 2, std::max(ax, bx) + half + 2, std::max(ay, by) + half + 2);
  }
  std::shared_ptr<engine::Texture> Make(engine::TextureCache& textures) const {
    std::vector<uint32_t> px(size());
    for (size_t i = 0; i < px.size(); ++i) {
      auto u8 = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
      // Red goes in the highest byte and alpha in the lowest, with colour still not multiplied by
      // alpha.
      px[i] = u8(r[i]) << 24 | u8(g[i]) << 16 | u8(b[i]) << 8 | u8(a[i]);
    }
    return textures.FromPixels(px.data(), w, h);
  }
};

}  // namespace

std::shared_ptr<engine::Texture> SoftDisc(engine::TextureCache& textures, int diameter, engine::Color color) {
  const int d = std::max(2, diameter);
  Canvas c(d, d);
  const float rad = d / 2.0f;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      const float dx = (x + 0.5f - rad) / rad, dy = (y + 0.5f - rad) / rad;
      // Falls from 1 at the centre to 0 at the rim and stays 0 in the corners; the cubic below
      // flattens both ends and gives 0.5 at half the radius.
      const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      c.Blend(x, y, color, t * t * (3 - 2 * t));
    }
  return c.Make(textures);
}

std::shared_ptr<engine::Texture> Ring(engine::TextureCache& textures, int diameter, float thickness, engine::Color color) {
  const int d = std::max(4, diameter);
  Canvas c(d, d);
  // The pixel taken off the radius leaves room for the outer soft edge. With diameter 100 and
  // thickness 10 the band runs from radius 39 to 49, around a middle of 44.
  const float rad = d / 2.0f - 1.0f, mid = rad - thickness / 2;
  c.Fill(color, [&](float x, float y) {
    const float dx = x - d / 2.0f, dy = y - d / 2.0f;
    return std::abs(std::sqrt(dx * dx + dy * dy) - mid) - thickness / 2;
  });
  return c.Make(textures);
}

std::shared_ptr<engine::Texture> SpiderPicture(engine::TextureCache& textures, int w, int h, int pose) {
  Canvas c(std::max(8, w), std::max(8, h));
  const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
  const float cx = W / 2;
  const engine::Color leg = engine::Color::Hex(0x1B1B1F);
  const engine::Color body = engine::Color::Hex(0x212121);
  const engine::Color sheen = engine::Color::Hex(0x4A4A55);
  const engine::Color mark = engine::Color::Hex(0xC62828);
  const float thick = std::max(2.0f, W * 0.028f);
  // Four legs a side: hip on the front body, knee out and up, foot further out; the pose
  // swings alternate legs forward and back.
  const float hipY[4] = {0.40f, 0.45f, 0.50f, 0.55f};
  const float baseAngle[4] = {-55.0f, -18.0f, 18.0f, 52.0f};
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 4; ++i) {
      // Neighbouring legs, and the two legs of a pair, swing in opposite directions. The front
      // left leg turns by +9 degrees in pose 0 and -4 in pose 1, its right partner by -9 and +4.
      const float swing = ((i + pose + (side > 0 ? 1 : 0)) % 2 == 0 ? 1.0f : -1.0f) * (pose % 2 == 0 ? 9.0f : 4.0f);
      const float a = (baseAngle[i] + swing) * 0.017453292f;
      const float hx = cx + side * W * 0.06f, hy = H * hipY[i];
      const float kx = hx + side * std::cos(a) * W * 0.22f, ky = hy + std::sin(a) * H * 0.16f - H * 0.07f;
      const float fx = kx + side * std::cos(a) * W * 0.15f, fy = ky + std::sin(a) * H * 0.22f + H * 0.08f;
      // Legs are drawn before the body so that the ellipses cover the hip ends.
      c.Segment(leg, hx, hy, kx, ky, thick);
      c.Segment(leg, kx, ky, fx, fy, thick * 0.8f);
    }
  // Abdomen below, head and front body above (the spider climbs upwards).
  c.Ellipse(body, cx, H * 0.70f, W * 0.16f, H * 0.17f);
  c.Ellipse(sheen, cx - W * 0.05f, H * 0.64f, W * 0.05f, H * 0.05f);
  c.Ellipse(mark, cx, H * 0.74f, W * 0.045f, H * 0.06f);
  c.Ellipse(body, cx, H * 0.46f, W * 0.10f, H * 0.09f);
  c.Ellipse(body, cx, H * 0.35f, W * 0.065f, H * 0.055f);
  const engine::Color eye = engine::Color::Hex(0xFAFAFA);
  c.Ellipse(eye, cx - W * 0.025f, H * 0.33f, W * 0.014f, W * 0.014f);
  c.Ellipse(eye, cx + W * 0.025f, H * 0.33f, W * 0.014f, W * 0.014f);
  return c.Make(textures);
}

}  // namespace spider::cinematic
