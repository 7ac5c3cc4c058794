#include "presentation/board_layout.h"

#include <algorithm>
#include <cmath>

namespace spider::presentation {

namespace {
constexpr float kCanvasShort = 1080.0f;  // the art's canvas: 1080 units across in portrait
constexpr float kFoundationStepPortrait = 0.45f;  // of a card's width: each King's index shows
constexpr float kFoundationStepLandscape = 0.22f; // of a card's height
constexpr float kStockStepPortrait = 0.2f;
constexpr float kStockStepLandscape = 0.16f;
constexpr int kMinClosedGap = 6;
constexpr int kMinOpenGap = 4;
constexpr int kRuleFloor = 10;
}  // namespace

int LayoutCode(bool portrait, bool leftHanded) { return (portrait ? 0 : 2) + (leftHanded ? 0 : 1); }

BoardLayout ComputeBoardLayout(float width, float height, bool leftHanded) {
  BoardLayout l;
  l.width = std::max(1.0f, width);
  l.height = std::max(1.0f, height);
  l.portrait = l.height > l.width;
  l.leftHanded = leftHanded;
  l.code = LayoutCode(l.portrait, leftHanded);

  if (l.portrait) {
    const float s = l.width / kCanvasShort;
    // Ten piles fill the width; a short window also limits the card so the top row, a
    // few cards of pile and the bar still fit.
    const float byHeight = l.height / 7.5f / 1.4f;
    l.cardW = std::max(8, static_cast<int>(std::floor(std::min(100.0f * s, byHeight))));
    l.cardH = static_cast<int>(std::lround(l.cardW * 1.4f));
    l.gap = (l.width - 10.0f * l.cardW) / 11.0f;
    const float ui = std::min(s, l.cardW / 100.0f * 1.1f);
    l.hud = {0, 0, l.width, std::max(22.0f, std::round(56.0f * ui))};
    l.bar = {0, l.height - std::max(40.0f, std::round(124.0f * ui)), l.width, std::max(40.0f, std::round(124.0f * ui))};
    l.barVertical = false;
    const float rowY = l.hud.h + l.gap + l.cardH * 0.5f;
    const float edgeLeft = l.gap + l.cardW * 0.5f;
    const float edgeRight = l.width - l.gap - l.cardW * 0.5f;
    const float stockStep = kStockStepPortrait * l.cardW;
    const float slotStep = kFoundationStepPortrait * l.cardW;
    if (leftHanded) {
      l.stockTop = {edgeLeft, rowY};
      l.stockStep = {stockStep, 0};
      for (int i = 0; i < kFoundationSlots; ++i) l.foundation[i] = {edgeRight - slotStep * (kFoundationSlots - 1 - i), rowY};
    } else {
      l.stockTop = {edgeRight, rowY};
      l.stockStep = {-stockStep, 0};
      for (int i = 0; i < kFoundationSlots; ++i) l.foundation[i] = {edgeLeft + slotStep * i, rowY};
    }
    for (int p = 0; p < kPileCount; ++p) l.pileX[p] = l.gap * (p + 1) + l.cardW * (p + 0.5f);
    l.tableauTop = l.hud.h + l.gap * 3 + l.cardH;
    l.tableauBottom = l.bar.y - l.gap;
  } else {
    const float s = l.height / kCanvasShort;
    const float barW = std::max(44.0f, std::round(124.0f * s));
    // Ten piles, two gaps a pile, the side column and the bar across.
    const float byWidth = (l.width - barW) / (11.0f + 13.0f * 0.08f);
    // As wide as the piles may be across, as long as a card stays under a fifth of the height.
    l.cardW = std::max(8, static_cast<int>(std::floor(std::min(l.height * 0.2f, byWidth))));
    l.cardH = static_cast<int>(std::lround(l.cardW * 1.4f));
    l.gap = std::max(2.0f, std::round(0.08f * l.cardW));
    const float sideW = l.cardW + 2 * l.gap;
    const float tableauW = 10.0f * l.cardW + 11.0f * l.gap;
    // The piles sit in the middle of what the bar and the side column leave.
    float left = leftHanded ? sideW : barW;
    const float room = l.width - barW - sideW;
    left += std::max(0.0f, (room - tableauW) * 0.5f);
    for (int p = 0; p < kPileCount; ++p) l.pileX[p] = left + l.gap * (p + 1) + l.cardW * (p + 0.5f);
    l.hud = {left, 0, tableauW, std::max(22.0f, std::round(52.0f * s))};
    l.bar = {leftHanded ? l.width - barW : 0, 0, barW, l.height};
    l.barVertical = true;
    const float columnX = leftHanded ? l.gap + l.cardW * 0.5f : l.width - l.gap - l.cardW * 0.5f;
    const float firstSlotY = l.gap + l.cardH * 0.5f;
    for (int i = 0; i < kFoundationSlots; ++i) l.foundation[i] = {columnX, firstSlotY + kFoundationStepLandscape * l.cardH * i};
    l.stockTop = {columnX, l.height - l.gap - l.cardH * 0.5f};
    l.stockStep = {0, -kStockStepLandscape * l.cardH};
    l.tableauTop = l.hud.h + l.gap;
    l.tableauBottom = l.height - l.gap;
  }
  l.unit = l.cardW / kCardUnitsWide;
  l.heightUnits = l.height / l.unit;
  l.reservedUnits = l.heightUnits - (l.tableauBottom - l.tableauTop) / l.unit;
  return l;
}

int CardSpacing(const SettingConfigManager& s, const SpacingContext& ctx, const SpacingCard& card, int openInPile) {
  const bool land = ctx.landscape;
  if (!card.faceUp) {
    int base = ctx.compressed ? (land ? s.PaddingTopCardCloseScaledLandscape : s.PaddingTopCardCloseScaled)
                              : (land ? s.PaddingTopCardCloseNormalLandscape : s.PaddingTopCardCloseNormal);
    const int maxOpen = s.GetMaxCardAutoScale(ctx.aspect);
    if (openInPile > maxOpen) base = std::max(kRuleFloor, base - 5 * (openInPile - maxOpen));
    return base;
  }
  int base;
  if (card.canMove)
    base = land ? s.PaddingTopCardCanMoveNormalLandscape : s.PaddingTopCardCanMoveNormal;
  else
    base = ctx.compressed ? (land ? s.PaddingTopCardCantMoveScaledLandscape : s.PaddingTopCardCantMoveScaled)
                          : (land ? s.PaddingTopCardCantMoveNormalLandscape : s.PaddingTopCardCantMoveNormal);
  const float room = ctx.heightUnits - ctx.reservedUnits - kCardUnitsHigh;
  if (openInPile <= 0) return room > 0 ? base : kRuleFloor;
  const float share = room / static_cast<float>(openInPile);
  return static_cast<int>(std::clamp(share, static_cast<float>(kRuleFloor), static_cast<float>(std::max(base, kRuleFloor))));
}

void PileSpacingInto(const SettingConfigManager& s, const SpacingContext& ctx, const std::vector<SpacingCard>& pile,
                     std::vector<int>& out) {
  out.resize(pile.size());
  int open = 0;
  for (const auto& c : pile) open += c.faceUp ? 1 : 0;
  for (size_t i = 0; i < pile.size(); ++i) out[i] = CardSpacing(s, ctx, pile[i], open);
  if (pile.size() < 2) return;
  // Only the gaps under the cards below the top one take room.
  const int room = static_cast<int>(std::floor(ctx.heightUnits - ctx.reservedUnits - kCardUnitsHigh));
  auto used = [&] {
    int sum = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) sum += out[i];
    return sum;
  };
  // Close up one unit at a time from the widest gap of a kind: even, and never below its floor.
  auto shrink = [&](bool faceUp, int floorValue) {
    int excess = used() - room;
    while (excess > 0) {
      int widest = -1;
      for (size_t i = 0; i + 1 < out.size(); ++i)
        if (pile[i].faceUp == faceUp && out[i] > floorValue && (widest < 0 || out[i] > out[widest])) widest = static_cast<int>(i);
      if (widest < 0) return;
      --out[widest];
      --excess;
    }
  };
  if (used() <= room) return;
  shrink(false, kMinClosedGap);
  shrink(true, kMinOpenGap);
  // A window too short even for that: the cards only peek out, but the pile still fits.
  shrink(false, 1);
  shrink(true, 1);
}

std::vector<int> PileSpacing(const SettingConfigManager& s, const SpacingContext& ctx, const std::vector<SpacingCard>& pile) {
  std::vector<int> out;
  PileSpacingInto(s, ctx, pile, out);
  return out;
}

int StockStackCount(int stockCards, int piles) {
  if (stockCards <= 0 || piles <= 0) return 0;
  return (stockCards + piles - 1) / piles;
}

}  // namespace spider::presentation
