#pragma once

#include <cstdint>

#include "core/card_data.h"
#include "engine/component.h"
#include "presentation/board_layout.h"

namespace spider::engine {
class Image;
class Text;
class Node;
}  // namespace spider::engine

namespace spider::presentation {

// What a card view is doing: resting where the board puts it, held by the player (or lifted
// from the keyboard), flying, or not shown (in the stock, or under the King of a completed
// run).
enum class CardMotion : uint8_t { Rest, Held, Flying, Hidden };

// One card on the screen, as a component of its pooled node. The board decides where it
// rests from the model; the view keeps what animates: its position, the gap under it, its
// flip and its tint. Fake views (hint copies) only ever fly.
class CardView : public engine::Component {
 public:
  int32_t Id = -1;
  bool isFake = false;
  CardMotion motion = CardMotion::Hidden;

  // Centre in window pixels, y down.
  PointF pos;
  // Gap under this card in pixels: animated from padFrom to padTo.
  float padNow = 0, padFrom = 0, padTo = 0, padT = 1;
  // Spacing rule inputs as last received.
  bool isCardScaled = false;
  int CardOpenInPile = 0;

  // Which side shows, and the running flip (flipT below 0: none). During the first half the
  // old side shows; the picture swaps at the middle.
  bool shownFace = false;
  bool forceBack = false;  // dealt or opening cards show their back until they land
  float flipT = -1;
  bool canMove = false;

  // The flight this card belongs to (index into the board's flights), its start and timing.
  int flight = -1;
  PointF flightFrom;
  float flightDelay = 0;
  bool departed = false;
  bool landed = false;

  float shakeT = -1;  // refused tap or drop: a short damped shake
  float holdT = 0;    // time spent held since the pointer let go
  bool visible = false;

  engine::Image* image = nullptr;
  engine::Text* fallback = nullptr;  // rank and suit, when the face picture is missing

  void ResetState();
  // Places the node at pos (scale for the flip).
  void Apply(float flipScale, float offsetX);
  bool Animating() const { return flipT >= 0 || padT < 1 || shakeT >= 0 || motion == CardMotion::Flying; }
};

// "Q♠": the rank and the suit of a face, for the plain card drawn when a picture is missing.
const char* RankText(int32_t numberId);
const char* SuitText(int32_t numberId);
bool IsRedSuit(int32_t numberId);

}  // namespace spider::presentation
