/*
 * Resets a pooled card view, writes its position to its node, and turns a card number into rank
 * and suit text.
 */
#include "presentation/card_view.h"

#include <cmath>

#include "engine/node.h"

namespace spider::presentation {

void CardView::ResetState() {
  Id = -1;
  isFake = false;
  motion = CardMotion::Hidden;
  pos = {};
  padNow = padFrom = padTo = 0;
  // With padT at 1 and flipT and shakeT at -1 nothing is running, so a hidden view is not
  // Animating().
  padT = 1;
  isCardScaled = false;
  CardOpenInPile = 0;
  shownFace = false;
  forceBack = false;
  flipT = -1;
  canMove = false;
  flight = -1;
  flightDelay = 0;
  departed = landed = false;
  shakeT = -1;
  holdT = 0;
  visible = false;
}

void CardView::Apply(float flipScale, float offsetX) {
  engine::Node& n = GetNode();
  // pos counts y downwards and the node upwards, hence the minus; rounding keeps cards on whole
  // pixels.
  n.SetAnchoredPosition({std::round(pos.x + offsetX), std::round(-pos.y)});
  n.SetScale(engine::Vec2{flipScale, 1.0f});
}

const char* RankText(int32_t numberId) {
  static constexpr const char* kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  const int32_t rank = RankOf(numberId);
  // A rank outside 0 to 12 gives "?" instead of reading past the table.
  return rank >= 0 && rank < 13 ? kRanks[rank] : "?";
}

const char* SuitText(int32_t numberId) {
  static constexpr const char* kSuits[] = {"\xE2\x99\xA0", "\xE2\x99\xA6", "\xE2\x99\xA5", "\xE2\x99\xA3"};
  const int32_t suit = SuitOf(numberId);
  return suit >= 0 && suit < 4 ? kSuits[suit] : "?";
}

bool IsRedSuit(int32_t numberId) {
  const int32_t suit = SuitOf(numberId);
  return suit == 1 || suit == 2;
}

}  // namespace spider::presentation
