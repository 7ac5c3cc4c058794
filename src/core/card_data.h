#pragma once

#include <cstdint>
#include <memory>

namespace spider {

enum class CardStatus : int32_t { Open = 0, Close = 1 };
enum class CardLocation : int32_t { InStock = 0, InPile = 1, InFoundation = 2 };

constexpr int32_t kRankCount = 13;
constexpr int32_t kKingRank = 12;

// Face of a card: NumberID = rank * 4 + suit index, rank 0 the Ace and 12 the King.
constexpr int32_t RankOf(int32_t numberId) { return numberId / 4; }
constexpr int32_t SuitOf(int32_t numberId) { return numberId % 4; }
constexpr int32_t MakeNumberId(int32_t rank, int32_t suit) { return rank * 4 + suit; }
constexpr bool IsCardFace(int32_t numberId) { return numberId >= 0 && numberId < kRankCount * 4; }

struct CardData {
  int32_t ID = 0;
  int32_t NumberID = 0;
  CardStatus Status = CardStatus::Open;
  CardLocation Location = CardLocation::InStock;
  int32_t CurrentPileStay = -1;
  int32_t LastPileStay = -1;

  CardData() = default;
  CardData(const CardData&) = default;
  CardData& operator=(const CardData&) = default;
  // As the saved boards were made: LastPileStay starts at 0 with this form.
  CardData(int32_t id, int32_t numberId, CardStatus status, CardLocation location)
      : ID(id), NumberID(numberId), Status(status), Location(location), CurrentPileStay(-1), LastPileStay(0) {}

  void SetNewPileStay(int32_t index) {
    LastPileStay = CurrentPileStay;
    CurrentPileStay = index;
  }
  int32_t GetTypeCard() const { return SuitOf(NumberID); }
  int32_t Rank() const { return RankOf(NumberID); }
  bool IsOpen() const { return Status == CardStatus::Open; }
  bool IsKing() const { return Rank() == kKingRank; }
  bool IsAce() const { return Rank() == 0; }
  void ChangeStatusCard(CardStatus status) { Status = status; }
  void SetInStock() { Location = CardLocation::InStock; }
  void SetInPile() { Location = CardLocation::InPile; }
  void SetInFoundation() { Location = CardLocation::InFoundation; }

  bool operator==(const CardData&) const = default;
};

// The rules over two faces, written once. A card may be dropped on a card exactly one rank
// higher, of any suit.
inline bool CanStackOn(const CardData& card, const CardData& onto) { return card.Rank() + 1 == onto.Rank(); }
// `above` lying on `below` continues a run: one rank lower and the same suit (face state is
// the caller's to check).
inline bool ContinuesRun(const CardData& above, const CardData& below) {
  return CanStackOn(above, below) && above.GetTypeCard() == below.GetTypeCard();
}

// Every list of a board holds shared card records, so the card dictionary and the lists
// see the same record, and a card keeps its identity while it moves between lists.
using CardRef = std::shared_ptr<CardData>;

inline CardRef MakeCard(const CardData& data) { return std::make_shared<CardData>(data); }

}  // namespace spider
