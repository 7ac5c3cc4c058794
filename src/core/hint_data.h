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

// One automatic hint: a card to glow, a pile, or the stock.
struct AutoHintData {
  static constexpr int32_t TYPE_CARD = 1;
  static constexpr int32_t TYPE_PILE = 2;
  static constexpr int32_t TYPE_STOCK = 3;

  int32_t type = TYPE_CARD;
  int32_t value = 0;

  static AutoHintData CreateFromCard(int32_t cardId) { return {TYPE_CARD, cardId}; }
  static AutoHintData CreateFromStock() { return {TYPE_STOCK, 0}; }
  int32_t Type() const { return type; }
  int32_t Value() const { return value; }
  bool operator==(const AutoHintData&) const = default;
};

// One planned card move of a shuffle.
struct ShuffData {
  int32_t CardId = 0;
  int32_t OldChild = 0;  // the card lying directly on it
  int32_t Index = 0;     // its position in its pile, 0 = bottom
  int32_t TargetPile = 0;
  bool operator==(const ShuffData&) const = default;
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
