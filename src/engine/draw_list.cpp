#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace spider::engine {
namespace {

constexpr size_t kMaxRegions = 6;
// How far ahead a changed call looks for the rest of the frame to line up again: a card view
// added or taken out must not mark everything drawn after it.
constexpr size_t kResync = 16;
// A backdrop is read only under a layer that would draw a quarter of the window again, over
// enough calls to be worth a copy of the window.
constexpr size_t kMinBackdropCalls = 16;
// The rows of the texture the backdrop's regions are copied through.
constexpr int kStripRows = 64;

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
int64_t Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<int64_t>(r.w) * r.h; }

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// The integer rectangle around points, with a margin for the rasteriser's rounding.
template <size_t N>
SDL_Rect Around(const SDL_FPoint (&p)[N], int margin) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const SDL_FPoint& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  const int left = static_cast<int>(std::floor(x0)) - margin, top = static_cast<int>(std::floor(y0)) - margin;
  return {left, top, static_cast<int>(std::ceil(x1)) + margin - left, static_cast<int>(std::ceil(y1)) + margin - top};
}

SDL_Rect RotatedBounds(const SDL_FRect& r, double degrees) {
  const double rad = degrees * M_PI / 180.0;
  const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  SDL_FPoint corners[4];
  const float dx[4] = {-r.w / 2, r.w / 2, r.w / 2, -r.w / 2};
  const float dy[4] = {-r.h / 2, -r.h / 2, r.h / 2, r.h / 2};
  for (int i = 0; i < 4; ++i) corners[i] = {cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c};
  return Around(corners, 2);
}

}  // namespace

bool DrawCommand::SameAs(const DrawCommand& o) const {
  if (kind != o.kind || blend != o.blend || flip != o.flip || serial != o.serial || clipped != o.clipped) return false;
  if (tint.r != o.tint.r || tint.g != o.tint.g || tint.b != o.tint.b || tint.a != o.tint.a) return false;
  if (clipped && !SameRect(clip, o.clip)) return false;
  if (!SameRect(source, o.source)) return false;
  switch (kind) {
    case Kind::Copy:
    case Kind::Fill:
      return SameRect(dst, o.dst);
    case Kind::CopyRotated:
      return dstF.x == o.dstF.x && dstF.y == o.dstF.y && dstF.w == o.dstF.w && dstF.h == o.dstF.h && angle == o.angle;
    case Kind::FillQuad:
      for (int i = 0; i < 4; ++i)
        if (quad[i].x != o.quad[i].x || quad[i].y != o.quad[i].y) return false;
      return true;
  }
  return false;
}

bool DrawCommand::ClipsExactly() const {
  if (kind == Kind::Fill) return true;
  return kind == Kind::Copy && flip == SDL_FLIP_NONE && dst.w == source.w && dst.h == source.h;
}

void ExecuteDrawCommand(SDL_Renderer* renderer, const DrawCommand& c) {
  switch (c.kind) {
    case DrawCommand::Kind::Copy:
    case DrawCommand::Kind::CopyRotated:
      SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
      SDL_SetTextureAlphaMod(c.texture, c.tint.a);
      SDL_SetTextureBlendMode(c.texture, c.blend);
      if (c.kind == DrawCommand::Kind::CopyRotated)
        SDL_RenderCopyExF(renderer, c.texture, &c.source, &c.dstF, c.angle, nullptr, c.flip);
      else if (c.flip == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer, c.texture, &c.source, &c.dst);
      else
        SDL_RenderCopyEx(renderer, c.texture, &c.source, &c.dst, 0.0, nullptr, c.flip);
      return;
    case DrawCommand::Kind::Fill:
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      SDL_SetRenderDrawColor(renderer, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
      SDL_RenderFillRect(renderer, &c.dst);
      return;
    case DrawCommand::Kind::FillQuad: {
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      SDL_Vertex v[4];
      for (int i = 0; i < 4; ++i) v[i] = {c.quad[i], c.tint, {0, 0}};
      const int indices[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer, nullptr, v, 4, indices, 6);
      return;
    }
  }
}

DrawList::DrawList() {
  // A board's frame is a few hundred calls: no allocation once the first frames are in.
  current_.reserve(512);
  previous_.reserve(512);
  regions_.reserve(kMaxRegions + 1);
}

DrawList::~DrawList() { Release(); }

void DrawList::Release() {
  Drop();
  std::vector<uint32_t>().swap(backdrop_);
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
}

void DrawList::Drop() {
  hasBackdrop_ = false;
  backdropCalls_ = 0;
}

void DrawList::Invalidate() {
  valid_ = false;
  Drop();
}

void DrawList::Begin() {
  std::swap(current_, previous_);
  current_.clear();
}

void DrawList::Add(DrawCommand c) {
  switch (c.kind) {
    case DrawCommand::Kind::Copy:
    case DrawCommand::Kind::Fill:
      c.bounds = c.dst;
      break;
    case DrawCommand::Kind::CopyRotated:
      c.bounds = RotatedBounds(c.dstF, c.angle);
      break;
    case DrawCommand::Kind::FillQuad:
      c.bounds = Around(c.quad, 1);
      break;
  }
  if (c.clipped && !SDL_IntersectRect(&c.bounds, &c.clip, &c.bounds)) return;  // clipped away
  if (Empty(c.bounds)) return;
  current_.push_back(c);
}

void DrawList::Damage(const SDL_Rect& area) {
  SDL_Rect r;
  if (!SDL_IntersectRect(&area, &screen_, &r)) return;
  // Overlapping regions become one, so that no pixel is drawn twice; past the limit the
  // region is joined to the one it grows least.
  for (;;) {
    auto overlap = std::find_if(regions_.begin(), regions_.end(), [&](const SDL_Rect& q) { return SDL_HasIntersection(&q, &r); });
    if (overlap == regions_.end() && regions_.size() < kMaxRegions) break;
    if (overlap == regions_.end()) {
      overlap = std::min_element(regions_.begin(), regions_.end(), [&](const SDL_Rect& a, const SDL_Rect& b) {
        return Area(Union(a, r)) - Area(a) < Area(Union(b, r)) - Area(b);
      });
    }
    r = Union(*overlap, r);
    regions_.erase(overlap);
  }
  regions_.push_back(r);
}

void DrawList::FindDamage() {
  regions_.clear();
  if (!valid_) {
    regions_.push_back(screen_);
    return;
  }
  const std::vector<DrawCommand>& old = previous_;
  const std::vector<DrawCommand>& now = current_;
  size_t i = 0, j = 0;
  while (i < old.size() && j < now.size()) {
    if (old[i].SameAs(now[j])) {
      ++i;
      ++j;
      continue;
    }
    // Calls taken out (old ones skipped) or put in (new ones skipped) before the frames agree
    // again; else this call changed in place.
    size_t skipOld = 0, skipNew = 0;
    for (size_t k = 1; k <= kResync && skipOld + skipNew == 0; ++k) {
      if (i + k < old.size() && old[i + k].SameAs(now[j]))
        skipOld = k;
      else if (j + k < now.size() && old[i].SameAs(now[j + k]))
        skipNew = k;
    }
    if (skipOld + skipNew == 0) {
      Damage(old[i++].bounds);
      Damage(now[j++].bounds);
      continue;
    }
    for (; skipOld > 0; --skipOld) Damage(old[i++].bounds);
    for (; skipNew > 0; --skipNew) Damage(now[j++].bounds);
  }
  for (; i < old.size(); ++i) Damage(old[i].bounds);
  for (; j < now.size(); ++j) Damage(now[j].bounds);
  while (TakeInWholeCalls()) {
  }
  // Past half the screen one pass over everything is cheaper than several.
  int64_t area = 0;
  for (const SDL_Rect& r : regions_) area += Area(r);
  if (area * 2 > Area(screen_)) {
    regions_.clear();
    regions_.push_back(screen_);
  }
}

// A region that cuts into a call which does not clip exactly grows to hold all of it, so that
// the call draws as it does in a whole frame. False once none does.
bool DrawList::TakeInWholeCalls() {
  for (size_t r = 0; r < regions_.size(); ++r) {
    for (const DrawCommand& c : current_) {
      SDL_Rect shown;
      if (c.ClipsExactly() || !SDL_IntersectRect(&c.bounds, &screen_, &shown)) continue;
      if (!SDL_HasIntersection(&shown, &regions_[r]) || Contains(regions_[r], shown)) continue;
      const SDL_Rect grown = Union(regions_[r], shown);
      regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(r));
      Damage(grown);
      return true;
    }
  }
  return false;
}

void DrawList::DrawRegion(SDL_Renderer* renderer, const SDL_Rect& region) const {
  size_t first = hasBackdrop_ ? backdropCalls_ : 0;
  // The first call that reaches the region: when it covers all of it opaquely (the table),
  // nothing shows through and the region need not be cleared.
  bool covered = false;
  for (const DrawCommand& c : current_) {
    if (!SDL_HasIntersection(&c.bounds, &region)) continue;
    covered = c.kind == DrawCommand::Kind::Copy && c.blend == SDL_BLENDMODE_NONE && Contains(c.dst, region) &&
              (!c.clipped || Contains(c.clip, region));
    break;
  }
  SDL_RenderSetClipRect(renderer, &region);
  if (hasBackdrop_) {
    // A dim straight over the backdrop (black, blended, over all of the region) is worked out
    // here with the backdrop's copy: the renderer's blended fill costs most of a popup's frame.
    int dim = 0;
    if (first < current_.size()) {
      const DrawCommand& c = current_[first];
      if (c.kind == DrawCommand::Kind::Fill && c.blend == SDL_BLENDMODE_BLEND && c.tint.r == 0 && c.tint.g == 0 &&
          c.tint.b == 0 && Contains(c.dst, region) && (!c.clipped || Contains(c.clip, region))) {
        dim = c.tint.a;
        ++first;
      }
    }
    CopyBackdrop(renderer, region, dim);
  } else if (!covered) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &region);
  }
  SDL_Rect clipSet = region;
  for (size_t i = first; i < current_.size(); ++i) {
    const DrawCommand& c = current_[i];
    if (!SDL_HasIntersection(&c.bounds, &region)) continue;
    SDL_Rect clip = region;
    if (c.clipped) SDL_IntersectRect(&region, &c.clip, &clip);
    if (!SameRect(clip, clipSet)) {
      SDL_RenderSetClipRect(renderer, &clip);
      clipSet = clip;
    }
    ExecuteDrawCommand(renderer, c);
  }
}

bool DrawList::CanvasFits() const {
  int w = 0, h = 0;
  return canvas_ && SDL_QueryTexture(canvas_, nullptr, nullptr, &w, &h) == 0 && w == screen_.w && h == kStripRows &&
         backdrop_.size() == static_cast<size_t>(screen_.w) * static_cast<size_t>(screen_.h);
}

void DrawList::CopyBackdrop(SDL_Renderer* renderer, const SDL_Rect& region, int dimAlpha) const {
  // The blended fill's own arithmetic (SDL's for ARGB8888), so the pixels match a full redraw.
  const uint32_t keep = 255u - static_cast<uint32_t>(dimAlpha), add = static_cast<uint32_t>(dimAlpha);
  SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
  // A strip at a time through one small texture: locking it again waits for the last copy.
  for (int top = 0; top < region.h; top += kStripRows) {
    const int rows = std::min(kStripRows, region.h - top);
    const SDL_Rect strip{0, 0, region.w, rows};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(canvas_, &strip, &pixels, &pitch) != 0) return;
    for (int y = 0; y < rows; ++y) {
      const uint32_t* from =
          backdrop_.data() + static_cast<size_t>(region.y + top + y) * static_cast<size_t>(screen_.w) + region.x;
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      if (dimAlpha == 0) {
        std::memcpy(to, from, static_cast<size_t>(region.w) * 4);
        continue;
      }
      // n / 255 is (n + (n >> 8) + 1) >> 8 for every n up to 255 * 255.
      int x = 0;
#if defined(__SSE2__)
      // Four pixels at a time, each channel in 16 bits.
      const __m128i k = _mm_set1_epi16(static_cast<short>(keep)), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
      const __m128i alpha = _mm_set1_epi32(static_cast<int>(add << 24));
      for (; x + 4 <= region.w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), k), hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), k);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), one), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), one), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_add_epi32(_mm_packus_epi16(lo, hi), alpha));
      }
#endif
      // Two channels to a word.
      constexpr uint32_t kLanes = 0x00FF00FFu;
      for (; x < region.w; ++x) {
        const uint32_t p = from[x];
        uint32_t rb = (p & kLanes) * keep, ag = ((p >> 8) & kLanes) * keep;
        rb = ((rb + ((rb >> 8) & kLanes) + 0x00010001u) >> 8) & kLanes;
        ag = ((ag + ((ag >> 8) & kLanes) + 0x00010001u) >> 8) & kLanes;
        to[x] = (rb | ag << 8) + (add << 24);
      }
    }
    SDL_UnlockTexture(canvas_);
    const SDL_Rect to{region.x, region.y + top, region.w, rows};
    SDL_RenderCopy(renderer, canvas_, &strip, &to);
  }
}

void DrawList::KeepBackdrop(SDL_Renderer* renderer) {
  size_t same = 0;
  while (same < previous_.size() && same < current_.size() && previous_[same].SameAs(current_[same])) ++same;
  if (hasBackdrop_ && same < backdropCalls_) Drop();  // the calls beneath it changed
  const bool wanted = valid_ && current_.size() >= kMinBackdropCalls;
  if (!hasBackdrop_ && !CanvasFits() && wanted && regions_.empty()) {
    // Made on a still frame, where its cost shows nowhere, rather than on the frame a popup opens.
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_.w, kStripRows);
    backdrop_.assign(canvas_ ? static_cast<size_t>(screen_.w) * static_cast<size_t>(screen_.h) : 0, 0);
    return;
  }
  if (hasBackdrop_ || !wanted || same != previous_.size() || same == current_.size()) return;
  int64_t area = 0;
  for (const SDL_Rect& r : regions_) area += Area(r);
  if (area * 4 < Area(screen_)) return;
  if (!CanvasFits()) {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_.w, kStripRows);
    if (!canvas_) return;
    backdrop_.assign(static_cast<size_t>(screen_.w) * static_cast<size_t>(screen_.h), 0);
  }
  // The window shows the last frame, which is exactly the calls beneath the new layer.
  SDL_RenderSetClipRect(renderer, nullptr);
  if (SDL_RenderReadPixels(renderer, &screen_, SDL_PIXELFORMAT_ARGB8888, backdrop_.data(), screen_.w * 4) != 0) return;
  hasBackdrop_ = true;
  backdropCalls_ = same;
}

void DrawList::Draw(SDL_Renderer* renderer, SDL_Rect screen, bool whole) {
  if (!SameRect(screen, screen_) || whole) Invalidate();
  screen_ = screen;
  FindDamage();
  KeepBackdrop(renderer);
  redrawn_ = 0;
  for (const SDL_Rect& region : regions_) {
    DrawRegion(renderer, region);
    redrawn_ += Area(region);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  valid_ = true;
  // Nothing above it any more: the window itself shows it.
  if (hasBackdrop_ && backdropCalls_ >= current_.size()) Drop();
}

}  // namespace spider::engine
