#pragma once

#include <memory>
#include <string>

#include "engine/graphic.h"
#include "engine/layout_types.h"
#include "engine/texture.h"

namespace spider::engine {

class FontCache;

// A line (or wrapped lines) of UTF-8 text in the node's rectangle. The text is rendered at
// the pixel size it has on screen, so a scaled canvas keeps it sharp; it is rendered again
// only when the text, the size or the font changes.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string text, float fontSize = 36.0f) : text_(std::move(text)), fontSize_(fontSize) {
    raycastTarget = false;
  }

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  // Empty: the shipped font.
  void SetFontPath(std::string path);
  Alignment alignment = Alignment::MiddleCenter;
  bool wrap = false;  // break lines at the rectangle's width

  // Size of the rendered block in canvas units at scale 1 (0, 0 without a font).
  Vec2 PreferredSize(FontCache& fonts) const;

  void Draw(DrawContext& ctx, const DrawItem& item) override;

 private:
  std::string text_;
  std::string fontPath_;
  float fontSize_ = 36.0f;
  // Rendered state.
  std::unique_ptr<Texture> texture_;
  bool dirty_ = true;
  int renderedPixelSize_ = 0;
  // A new on-screen size is rendered once it holds for a few draws, so that a scale tween
  // draws the old texture scaled instead of rendering the text every frame.
  float pendingScale_ = 0;
  int pendingWrap_ = 0;
  int pendingDraws_ = 0;
  int renderedWrap_ = 0;
  float renderedScale_ = 1.0f;
};

}  // namespace spider::engine
