#pragma once

// Where everything of the board goes for a window of a given size, and how far apart the
// cards of a pile sit. Pure functions over numbers, so a table test can pin them down.
// Pixels, y down from the window's top-left corner.

#include <array>
#include <cstdint>
#include <vector>

#include "core/setting_config.h"

namespace spider::presentation {

// The art is drawn for a card 100 units wide; the spacing settings are in those units.
inline constexpr float kCardUnitsWide = 100.0f;
inline constexpr float kCardUnitsHigh = 140.0f;
inline constexpr int kPileCount = 10;
inline constexpr int kFoundationSlots = 8;

// Stock and foundation placement: 0 portrait left-handed, 1 portrait right-handed,
// 2 landscape left-handed, 3 landscape right-handed.
int LayoutCode(bool portrait, bool leftHanded);

struct PointF {
  float x = 0, y = 0;
  bool operator==(const PointF&) const = default;
};
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  PointF Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(PointF p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  bool Overlaps(const RectF& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

struct BoardLayout {
  float width = 0, height = 0;
  bool portrait = true;
  bool leftHanded = false;
  int code = 1;
  int cardW = 0, cardH = 0;  // whole pixels, so card pictures copy unscaled
  float unit = 1;            // pixels per card unit (cardW / 100)
  float gap = 0;             // between two piles
  std::array<float, kPileCount> pileX{};  // centre x of each pile
  float tableauTop = 0;      // top edge of the first card of a pile
  float tableauBottom = 0;   // a pile's last card must end above this
  // Stock: centre of the top stack (the one dealt from) and the step from one stack to the
  // one beneath it.
  PointF stockTop;
  PointF stockStep;
  std::array<PointF, kFoundationSlots> foundation{};  // slot centres, slot 0 first
  RectF hud;   // the one line of score, moves and time
  RectF bar;   // the buttons
  bool barVertical = false;
  // Card units above and below the tableau that a pile may not use.
  float reservedUnits = 0;
  // Card units of the whole window height.
  float heightUnits = 0;

  PointF StackCenter(int indexFromTop) const {
    return {stockTop.x + stockStep.x * indexFromTop, stockTop.y + stockStep.y * indexFromTop};
  }
  RectF CardRectAt(PointF center) const {
    return {center.x - cardW * 0.5f, center.y - cardH * 0.5f, static_cast<float>(cardW), static_cast<float>(cardH)};
  }
};

// The layout of a window of width x height pixels; portrait when taller than wide.
BoardLayout ComputeBoardLayout(float width, float height, bool leftHanded);

// One card of a pile as the spacing rule sees it.
struct SpacingCard {
  bool faceUp = false;
  bool canMove = false;
};

struct SpacingContext {
  bool landscape = false;
  bool compressed = false;
  float aspect = 0.5625f;  // window width over height
  float heightUnits = 1920;  // the window's height in card units
  float reservedUnits = 400; // of which the tableau may not use
};

// The distance in card units under one card (the spacing rule): by its state, the pile's
// compression, the pile's face-up count and the room left.
int CardSpacing(const SettingConfigManager& s, const SpacingContext& ctx, const SpacingCard& card, int openInPile);

// The spacing under every card of a pile, bottom first. The rule above, then, when the pile
// still runs past the bottom of the play area, every gap closes up evenly (face-down ones
// first) until it fits: a long pile always stays inside the window.
std::vector<int> PileSpacing(const SettingConfigManager& s, const SpacingContext& ctx, const std::vector<SpacingCard>& pile);
// Same, into a caller's vector (no allocation once it has grown).
void PileSpacingInto(const SettingConfigManager& s, const SpacingContext& ctx, const std::vector<SpacingCard>& pile,
                     std::vector<int>& out);

// Stacks shown for a stock of this many cards dealt onto this many piles.
int StockStackCount(int stockCards, int piles);

}  // namespace spider::presentation
