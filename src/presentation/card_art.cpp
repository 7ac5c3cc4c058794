#include "presentation/card_art.h"

#include <algorithm>
#include <cmath>

#include "content/load_asset_bundles.h"
#include "engine/app.h"
#include "engine/texture_cache.h"
#include "presentation/sprite_scaler.h"

namespace spider::presentation {

namespace {

// How long the window's size must hold before the pictures are cut again at the new size.
constexpr double kSettleSeconds = 0.25;
// How long the cards wait out of sight for a new face set.
constexpr double kFacesWaitSeconds = 0.5;

}  // namespace

bool WholeAtSize(const engine::Sprite& s, int w, int h) {
  return s.texture && s.rect.x == 0 && s.rect.y == 0 && s.rect.w == w && s.rect.h == h && s.texture->Width() == w &&
         s.texture->Height() == h;
}

CardArt::CardArt(engine::App& app, content::LoadAssetBundles& bundles, ArtFn art, Hooks hooks)
    : app_(app), bundles_(bundles), art_(std::move(art)), hooks_(std::move(hooks)) {}

// Pictures still on their way find alive_ gone and are dropped.
CardArt::~CardArt() = default;

void CardArt::Relayout(const BoardLayout& layout, engine::Vec2 screen, Selection selection) {
  const bool resizing = cardW_ > 0 && tableSize_.x > 0 && (layout.cardW != cardW_ || screen != tableSize_);
  if (resizing) {
    dueIn_ = kSettleSeconds;
    return;
  }
  dueIn_ = 0;
  CutCards(layout, selection);
  CutTable(screen, selection.theme);
}

bool CardArt::Tick(double dt, const BoardLayout& layout, engine::Vec2 screen, Selection selection) {
  if (dueIn_ <= 0) return false;
  dueIn_ -= dt;
  if (dueIn_ > 0) return true;
  dueIn_ = 0;
  CutCards(layout, selection);
  CutTable(screen, selection.theme);
  return false;
}

bool CardArt::KeepsCardsHidden(double dt) {
  const bool awaited = Awaited();
  if (awaited && facesWait_ > 0) facesWait_ -= dt;
  return awaited && facesWait_ > 0;
}

void CardArt::CutCards(const BoardLayout& layout, Selection selection) {
  const int set = selection.faceSet, back = selection.back;
  if (set == faceSet_ && back == back_ && layout.cardW == cardW_) return;
  faceSet_ = set;
  back_ = back;
  cardW_ = layout.cardW;
  SDL_Renderer* renderer = app_.Renderer();
  const auto rendererAlive = app_.Textures().RendererAlive();
  const int w = layout.cardW, h = layout.cardH;
  std::weak_ptr<int> me = alive_;
  // The pictures the board has (another size, or the last set) stay until their
  // replacements arrive, which may take a few frames; only a board without any waits out
  // of sight.
  const bool hasFaces = std::any_of(faces_.begin(), faces_.end(), [](const engine::Sprite& f) { return !f.Empty(); });
  facesAwaited_ = 52;
  facesWait_ = hasFaces ? 0 : kFacesWaitSeconds;
  for (int n = 0; n < 52; ++n) {
    bundles_.GetFontCardAtSize(set, n, w, h, [this, me, n, renderer, rendererAlive, w, h, set](const engine::Sprite& s) {
      if (me.expired() || set != faceSet_ || w != cardW_) return;
      faces_[n] = WholeAtSize(s, w, h) ? s : PrescaledCopy(renderer, s, w, h, rendererAlive);
      if (facesAwaited_ > 0) --facesAwaited_;
      if (hooks_.onFaces) hooks_.onFaces();
    });
  }
  // Cut at the card's size: the sheet of every back is not kept.
  bundles_.GetBackCardAtSize(back, w, h, [this, me, renderer, rendererAlive, w, h, back](const engine::Sprite& s) {
    if (me.expired() || back != back_ || w != cardW_) return;
    backArt_ = WholeAtSize(s, w, h) ? s : PrescaledCopy(renderer, s, w, h, rendererAlive);
    if (hooks_.onBack) hooks_.onBack();
  });
  bundles_.GetFontCardAtSize(set, content::LoadAssetBundles::kPileMarker, w, h,
                             [this, me, renderer, rendererAlive, w, h, set](const engine::Sprite& s) {
    if (me.expired() || set != faceSet_ || w != cardW_) return;
    pileMarker_ = WholeAtSize(s, w, h) ? s : PrescaledCopy(renderer, s, w, h, rendererAlive);
    if (hooks_.onPileMarker) hooks_.onPileMarker();
  });
  // Interface pieces around the cards, at their drawn margins.
  auto scaled = [&](const char* name, float unitsW, float unitsH) {
    return PrescaledCopy(renderer, art_ ? art_(name) : engine::Sprite{}, static_cast<int>(std::lround(unitsW * layout.unit)),
                         static_cast<int>(std::lround(unitsH * layout.unit)), rendererAlive);
  };
  glow_ = scaled("ui/hint_glow", 132, 172);
  glowIdle_ = scaled("ui/hint_glow_idle", 132, 172);
  pileGlow_ = scaled("ui/pile_hint_glow", 132, 172);
  shadow_ = art_ ? art_("ui/card_shadow") : engine::Sprite{};
  if (hooks_.onInterface) hooks_.onInterface();
}

void CardArt::CutTable(engine::Vec2 size, int theme) {
  if (theme == theme_ && size == tableSize_) return;
  theme_ = theme;
  tableSize_ = size;
  std::weak_ptr<int> me = alive_;
  SDL_Renderer* renderer = app_.Renderer();
  const auto rendererAlive = app_.Textures().RendererAlive();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  // A downloaded table comes at the window's size already; a built-in one whole.
  bundles_.GetBackgroundCover(theme, w, h, [this, me, renderer, rendererAlive, theme, size, w, h](const engine::Sprite& s) {
    if (me.expired() || theme != theme_ || size != tableSize_) return;
    if (hooks_.onTable) hooks_.onTable(WholeAtSize(s, w, h) ? s : PrescaledCover(renderer, s, w, h, rendererAlive));
  });
}

}  // namespace spider::presentation
