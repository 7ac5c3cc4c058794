/*
 * Translates between the text notation and a DeckData, using the position of a letter in kRanks
 * and kSuits as its rank and suit index. BoardFromText fills the piles as it reads them but holds
 * back the S and F lines, so that ids run in the same order wherever those lines stand.
 * BoardToText writes the same notation without ids, so a board read back is numbered afresh.
 */
#include "support/board_text.h"

#include <sstream>
#include <stdexcept>

namespace spider::test {

namespace {
const std::string kRanks = "A23456789TJQK";
const std::string kSuits = "sdhc";

std::string CardText(const CardData& c) {
  std::string s = c.Status == CardStatus::Close ? "#" : "";
  return s + kRanks[c.Rank()] + kSuits[c.GetTypeCard()];
}
}  // namespace

// Looks both letters up: "Qh" has Q at 11 and h at 2, giving MakeNumberId(11, 2). The '#' must be
// stripped before the call, as any text not two characters long throws.
int32_t Face(const std::string& card) {
  if (card.size() != 2 || kRanks.find(card[0]) == std::string::npos || kSuits.find(card[1]) == std::string::npos)
    throw std::invalid_argument("bad card: " + card);
  return MakeNumberId(static_cast<int32_t>(kRanks.find(card[0])), static_cast<int32_t>(kSuits.find(card[1])));
}

DeckData BoardFromText(const std::string& text) {
  DeckData deck;
  for (int p = 0; p < 10; ++p) deck.ListPile.emplace_back(p);
  std::istringstream lines(text);
  std::string line, stockLine, foundationLine;
  int32_t nextId = 0;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // Leading blanks are dropped so that a board can be indented in the test source.
    key.erase(0, key.find_first_not_of(" \t"));
    const std::string rest = line.substr(colon + 1);
    if (key == "S") {
      stockLine = rest;
      continue;
    }
    if (key == "F") {
      foundationLine = rest;
      continue;
    }
    // A key that does not start with a number throws in stoi, and one outside 0 to 9 throws in at.
    PileData& pile = deck.ListPile.at(std::stoi(key));
    std::istringstream cards(rest);
    std::string token;
    while (cards >> token) {
      const bool down = token[0] == '#';
      auto card = MakeCard(CardData(nextId++, Face(down ? token.substr(1) : token),
                                    down ? CardStatus::Close : CardStatus::Open, CardLocation::InPile));
      pile.AddCard(card);
    }
  }
  std::istringstream stock(stockLine);
  std::string token;
  while (stock >> token) deck.CardStock.AddCard(MakeCard(CardData(nextId++, Face(token), CardStatus::Open, CardLocation::InStock)));
  std::istringstream foundation(foundationLine);
  int slot = 0;
  // Each letter fills the next slot with a whole suit, rank 0 first: "s h" puts suit 0 in slot 0
  // and suit 2 in slot 1.
  while (foundation >> token) {
    const int32_t suit = static_cast<int32_t>(kSuits.find(token[0]));
    for (int32_t rank = 0; rank < kRankCount; ++rank)
      deck.ListFoundation.at(slot).ListCard.push_back(
          MakeCard(CardData(nextId++, MakeNumberId(rank, suit), CardStatus::Open, CardLocation::InFoundation)));
    ++slot;
  }
  return deck;
}

std::string BoardToText(const DeckData& deck) {
  std::ostringstream out;
  for (const auto& pile : deck.ListPile) {
    out << pile.Id << ":";
    for (const auto& c : pile.ListCardInPile) out << " " << CardText(*c);
    out << "\n";
  }
  out << "S:";
  for (const auto& c : deck.CardStock.ListCardInStock) out << " " << CardText(*c);
  out << "\nF:";
  // Empty slots leave no trace in the text, so runs read back move up to the first slots.
  for (const auto& slot : deck.ListFoundation)
    if (!slot.ListCard.empty()) out << " " << kSuits[slot.ListCard.front()->GetTypeCard()];
  out << "\n";
  return out.str();
}

}  // namespace spider::test
