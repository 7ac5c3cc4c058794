/*
 * Builds, inverts and measures the 2D transforms that place nodes, mapping x to a*x + c*y + tx and
 * y to b*x + d*y + ty.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <numbers>

namespace spider::engine {

// Scales first, then rotates, then translates.
Affine Affine::Compose(Vec2 translation, float rotationDegrees, Vec2 scale) {
  Affine m;
  if (rotationDegrees == 0.0f) {
    m.a = scale.x;
    m.d = scale.y;
  } else {
    const float r = rotationDegrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(r);
    const float sn = std::sin(r);
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
  }
  m.tx = translation.x;
  m.ty = translation.y;
  return m;
}

Affine Affine::Inverse() const {
  const float det = a * d - b * c;
  // A zero scale on either axis cannot be undone, so a default Affine is returned.
  if (std::fabs(det) < 1e-12f) return Affine{};
  const float inv = 1.0f / det;
  Affine m;
  m.a = d * inv;
  m.b = -b * inv;
  m.c = -c * inv;
  m.d = a * inv;
  // Uses the already inverted m: scale 2 with tx 10 gives m.a 0.5 and tx -5, taking 10 back to 0.
  m.tx = -(m.a * tx + m.c * ty);
  m.ty = -(m.b * tx + m.d * ty);
  return m;
}

float Affine::RotationDegrees() const {
  return std::atan2(b, a) * 180.0f / std::numbers::pi_v<float>;
}

Rect TransformBounds(const Affine& m, const Rect& r) {
  // Rotation can make any corner the outermost, so all four are measured.
  const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                     m.Apply({r.x + r.w, r.y + r.h})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace spider::engine
