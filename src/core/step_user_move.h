#pragma once

#include <cstdint>
#include <vector>

#include "core/card_data.h"

namespace spider {

// Marks the undo record of a stock deal in StepUserMove::IdCard.
constexpr int32_t kDealMarker = -99;

// One card moved by a shuffle.
struct StickMagicData {
  int32_t CardId = 0;
  int32_t ChildCardId = 0;  // the card that lay directly on it before the shuffle
  int32_t Index = 0;        // its position in its pile before the shuffle, 0 = bottom
  bool Flip = false;        // it was face down and the shuffle turned it up

  bool operator==(const StickMagicData&) const = default;
};

// One undo record: a move, a deal, a completed run or a shuffle.
struct StepUserMove {
  int32_t IdCard = 0;
  int32_t OldPile = 0;
  bool IsPack = false;
  bool IsMagicStick = false;
  bool IsReshuffling = false;
  std::vector<StickMagicData> magicStickData;
  CardStatus ParentStatus = CardStatus::Open;
  // Cards a deal put down, from pile 0 on; -1 in records that predate it, meaning a full row.
  int32_t DealtCount = -1;

  StepUserMove() = default;
  StepUserMove(int32_t idCard, int32_t oldPile, bool isPack, CardStatus parentStatus)
      : IdCard(idCard), OldPile(oldPile), IsPack(isPack), ParentStatus(parentStatus) {}

  bool IsDeal() const { return IdCard == kDealMarker && !IsPack && !IsMagicStick; }
  bool operator==(const StepUserMove&) const = default;
};

}  // namespace spider
