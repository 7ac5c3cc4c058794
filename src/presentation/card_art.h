#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/texture.h"
#include "presentation/board_layout.h"

namespace spider::content {
class LoadAssetBundles;
}
namespace spider::engine {
class App;
}

namespace spider::presentation {

// The pictures the board draws with, cut at their on-screen size: the 52 faces, the back,
// the pile marker, the glows and the shadow, and the table. They are asked for again only
// when the selection or the size changes. Cutting takes a decode, so while the window's size
// is changing the board keeps the pictures it has, drawn scaled, and new ones are cut once
// the size holds still.
class CardArt {
 public:
  using ArtFn = std::function<engine::Sprite(const std::string& name)>;
  struct Selection {
    int faceSet = 0, back = 0, theme = 0;
  };
  // What the board does when pictures arrive (on a later frame, or at once).
  struct Hooks {
    std::function<void()> onFaces;                          // a face: cards to refresh
    std::function<void()> onBack;                           // the back: the stock stacks too
    std::function<void()> onPileMarker;                     // the empty-pile marker
    std::function<void()> onInterface;                      // glows and shadow, cut at once
    std::function<void(const engine::Sprite&)> onTable;     // the table, at the window's size
  };

  CardArt(engine::App& app, content::LoadAssetBundles& bundles, ArtFn art, Hooks hooks);
  ~CardArt();
  CardArt(const CardArt&) = delete;
  CardArt& operator=(const CardArt&) = delete;

  // A new layout: cuts what the selection needs at its size now, or once a changing size
  // has held still for a moment.
  void Relayout(const BoardLayout& layout, engine::Vec2 screen, Selection selection);
  // Counts down a delayed cut; true while one is due (the board keeps drawing meanwhile).
  bool Tick(double dt, const BoardLayout& layout, engine::Vec2 screen, Selection selection);
  bool CutPending() const { return dueIn_ > 0; }
  // The selection changed or the renderer lost its textures: cut again at the next layout.
  void ForgetFaces() { faceSet_ = -1; }
  void ForgetBack() { back_ = -1; }
  void ForgetTable() { theme_ = -1; }

  // While the first face set or the back is on its way the cards wait out of sight, rather
  // than flash as plain cards first; after a short while a missing picture shows plain.
  bool Awaited() const { return facesAwaited_ > 0 || backArt_.Empty(); }
  bool KeepsCardsHidden(double dt);
  bool HasAll() const { return facesAwaited_ == 0 && !backArt_.Empty(); }

  const engine::Sprite& Face(int n) const { return faces_[static_cast<size_t>(n)]; }
  const engine::Sprite& Back() const { return backArt_; }
  const engine::Sprite& PileMarker() const { return pileMarker_; }
  const engine::Sprite& Shadow() const { return shadow_; }
  const engine::Sprite& Glow() const { return glow_; }
  const engine::Sprite& GlowIdle() const { return glowIdle_; }
  const engine::Sprite& PileGlow() const { return pileGlow_; }

 private:
  void CutCards(const BoardLayout& layout, Selection selection);
  void CutTable(engine::Vec2 screen, int theme);

  engine::App& app_;
  content::LoadAssetBundles& bundles_;
  ArtFn art_;
  Hooks hooks_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  std::array<engine::Sprite, 52> faces_{};
  engine::Sprite backArt_, pileMarker_, shadow_, glow_, glowIdle_, pileGlow_;
  int faceSet_ = -1, back_ = -1, cardW_ = 0;
  int theme_ = -1;
  engine::Vec2 tableSize_{0, 0};
  double dueIn_ = 0;
  int facesAwaited_ = 0;
  double facesWait_ = 0;
};

// A picture the theme loader already made at the drawn size (a downloaded theme's): drawn as
// it is. Anything else (a frame of a built-in sheet, a built-in table) gets a copy at that size.
bool WholeAtSize(const engine::Sprite& s, int w, int h);

}  // namespace spider::presentation
