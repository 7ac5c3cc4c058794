#pragma once

#include <cstdint>
#include <vector>

namespace spider {

// One suggestion shown to the player.
struct HintData {
  int32_t IdCard = 0;
  int32_t IdPileTarget = 0;
  bool operator==(const HintData&) const = default;
};

enum class AutoHintType : int32_t { TYPE_CARD = 0, TYPE_STOCK = 1 };

// One automatic hint: a card to glow, or the stock.
struct AutoHintData {
  AutoHintType type = AutoHintType::TYPE_CARD;
  int32_t value = 0;
  bool operator==(const AutoHintData&) const = default;
};

// Spacing flag of one pile, kept for the board views.
struct PileUsing {
  int32_t Index = 0;
  bool IsScaled = false;
  bool operator==(const PileUsing&) const = default;
};

}  // namespace spider

namespace spider {

// One candidate of a move search: a card to lift (with the cards above it) and its targets.
struct StepData {
  int32_t Id = 0;
  int32_t IdCard = 0;
  int32_t IndexCardOnPile = 0;
  int32_t IdPile = 0;
  std::vector<int32_t> ListPileCanMove;
  bool IsStockCard = false;

  void InitData(int32_t id, int32_t idCard, int32_t index) {
    Id = id;
    IdCard = idCard;
    IndexCardOnPile = index;
    ListPileCanMove.clear();
  }
  void AddPileCanMove(int32_t idPile) { ListPileCanMove.push_back(idPile); }
  bool operator==(const StepData&) const = default;
};

}  // namespace spider
