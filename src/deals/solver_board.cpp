/*
 * Holds the search's compact board. FromDeck turns a game deck into a SolverBoard plus the
 * DealFacts that give its card indices a face and a game id. From there a position can be expanded
 * with GenerateMoves, changed with Apply, scored with Evaluate and compared with Hash, while
 * ToGameMove and the text functions carry a line of moves out. Piles lie end to end in cards_, so
 * a change in one pile's length shifts the piles after it.
 */
#include "deals/solver_board.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace spider::solver {

namespace {
// Weights of the evaluation, tuned on seeded random deals of each suit count.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDULL;
}
}  // namespace

// Cards are numbered in the order met, tableau first and stock after. facts is filled along the
// way, so it may be left half filled when the result is none.
std::optional<SolverBoard> SolverBoard::FromDeck(const DeckData& deck, DealRule rule, DealFacts& facts) {
  facts = DealFacts{};
  facts.rule = rule;
  if (deck.ListPile.size() != kPiles) return std::nullopt;
  SolverBoard b;
  auto add = [&](const CardRef& card) -> int {
    if (!card || !IsCardFace(card->NumberID) || facts.face.size() >= kMaxCards) return -1;
    facts.face.push_back(static_cast<uint8_t>(card->NumberID));
    facts.gameId.push_back(card->ID);
    return static_cast<int>(facts.face.size()) - 1;
  };
  int pos = 0;
  for (int p = 0; p < kPiles; ++p) {
    const auto& list = deck.ListPile[p].ListCardInPile;
    bool faceUpSeen = false;
    for (const auto& card : list) {
      const int c = add(card);
      if (c < 0) return std::nullopt;
      if (card->IsOpen()) {
        faceUpSeen = true;
      } else {
        if (faceUpSeen) return std::nullopt;
        ++b.down_[p];
      }
      b.cards_[pos++] = static_cast<uint8_t>(c);
    }
    b.len_[p] = static_cast<uint8_t>(list.size());
  }
  b.total_ = static_cast<uint8_t>(pos);
  for (const auto& card : deck.CardStock.ListCardInStock) {
    const int c = add(card);
    if (c < 0) return std::nullopt;
    facts.stock.push_back(static_cast<uint8_t>(c));
  }
  for (const auto& slot : deck.ListFoundation)
    if (!slot.ListCard.empty()) ++b.runs_;
  return b;
}

int SolverBoard::Start(int p) const {
  int s = 0;
  for (int i = 0; i < p; ++i) s += len_[i];
  return s;
}

bool SolverBoard::HasEmptyPile() const {
  return std::any_of(len_.begin(), len_.end(), [](uint8_t l) { return l == 0; });
}

bool SolverBoard::CanDeal(const DealFacts& f) const {
  if (StockLeft(f) <= 0) return false;
  return f.rule == DealRule::Unrestricted || !HasEmptyPile();
}

// Walks down from the top while the suit matches and the rank rises by one, stopping at the
// face-down part. With two cards down and 9, 5, 4 of one suit above them, it steps from index 4 to
// 3 and stops, because 9 is not next to 5.
int SolverBoard::RunBase(int p, const DealFacts& f) const {
  const int n = len_[p];
  if (n == 0 || n == down_[p]) return n;
  const uint8_t* pile = cards_.data() + Start(p);
  int i = n - 1;
  while (i > down_[p]) {
    const uint8_t below = pile[i - 1], above = pile[i];
    if (Suit(f, below) != Suit(f, above) || Rank(f, below) != Rank(f, above) + 1) break;
    --i;
  }
  return i;
}

void SolverBoard::GenerateMoves(const DealFacts& f, std::vector<Move>& out) const {
  out.clear();
  int firstEmpty = -1;
  std::array<int, kPiles> topRank{}, topSuit{};
  for (int p = 0; p < kPiles; ++p) {
    if (len_[p] == 0) {
      if (firstEmpty < 0) firstEmpty = p;
      topRank[p] = -1;
      continue;
    }
    if (len_[p] == down_[p]) {  // a face-down top left by the look-ahead takes nothing
      topRank[p] = -1;
      continue;
    }
    const uint8_t top = At(p, len_[p] - 1);
    topRank[p] = Rank(f, top);
    topSuit[p] = Suit(f, top);
  }
  for (int s = 0; s < kPiles; ++s) {
    const int n = len_[s];
    if (n == 0 || n == down_[s]) continue;
    const int base = RunBase(s, f);
    const int start = Start(s);
    const int topR = Rank(f, cards_[start + n - 1]);
    const int baseR = Rank(f, cards_[start + base]);
    const int suit = Suit(f, cards_[start + base]);
    for (int t = 0; t < kPiles; ++t) {
      if (t == s || topRank[t] < 0) continue;
      const int want = topRank[t] - 1;
      if (want < topR || want > baseR) continue;
      // Ranks fall by one per position. A run that starts at index 3 with rank 7 and ends at rank
      // 4, aimed at a 6, wants rank 5 and so lifts from 3 + (7 - 5) = 5.
      const int index = base + (baseR - want);
      const bool sameSuit = topSuit[t] == suit;
      // Splitting a one-suit run onto another suit only loses order.
      if (index > base && !sameSuit) continue;
      out.push_back({static_cast<uint8_t>(s), static_cast<uint8_t>(t), static_cast<uint8_t>(index)});
    }
    // Any part of the run may go to an empty pile, but only the first empty one is offered, which
    // keeps the list short.
    if (firstEmpty >= 0) {
      for (int index = base; index < n; ++index) {
        if (index == 0) continue;  // a whole pile into an empty one is the same board
        out.push_back({static_cast<uint8_t>(s), static_cast<uint8_t>(firstEmpty), static_cast<uint8_t>(index)});
      }
    }
  }
  if (CanDeal(f)) out.push_back(Move::Deal());
}

void SolverBoard::FlipTop(int p) {
  if (len_[p] > 0 && down_[p] == len_[p]) --down_[p];
}

void SolverBoard::FlipTops() {
  for (int p = 0; p < kPiles; ++p) FlipTop(p);
}

// Tests just the top kRankCount cards, which must all be face up, of one suit and descending from
// a king. The memmove closes the gap so that later piles stay adjacent.
void SolverBoard::RemoveRunIfComplete(int p, const DealFacts& f) {
  const int n = len_[p];
  if (n - down_[p] < kRankCount) return;
  const int start = Start(p);
  const uint8_t* top = cards_.data() + start + n - kRankCount;
  const int suit = Suit(f, top[0]);
  for (int i = 0; i < kRankCount; ++i)
    if (Suit(f, top[i]) != suit || Rank(f, top[i]) != kKingRank - i) return;
  std::memmove(cards_.data() + start + n - kRankCount, cards_.data() + start + n, total_ - (start + n));
  len_[p] = static_cast<uint8_t>(n - kRankCount);
  total_ = static_cast<uint8_t>(total_ - kRankCount);
  ++runs_;
}

void SolverBoard::Apply(const Move& m, const DealFacts& f, bool flip) {
  if (m.IsDeal()) {
    const int count = std::min(kPiles, StockLeft(f));
    // Insert from the last pile down so the earlier starts stay valid.
    for (int p = count - 1; p >= 0; --p) {
      const int at = Start(p) + len_[p];
      std::memmove(cards_.data() + at + 1, cards_.data() + at, total_ - at);
      cards_[at] = f.stock[stock_ + p];
      ++len_[p];
      ++total_;
    }
    stock_ = static_cast<uint8_t>(stock_ + count);
    // Runs are looked for once the whole row is down. Flipping comes after, because a removed run
    // can bare a face-down card.
    for (int p = 0; p < count; ++p) RemoveRunIfComplete(p, f);
    if (flip)
      for (int p = 0; p < count; ++p) FlipTop(p);
    return;
  }
  const int s = m.from, t = m.to;
  const int moved = len_[s] - m.index;
  uint8_t run[kMaxCards];
  const int from = Start(s) + m.index;
  std::memcpy(run, cards_.data() + from, moved);
  std::memmove(cards_.data() + from, cards_.data() + from + moved, total_ - from - moved);
  len_[s] = m.index;
  total_ = static_cast<uint8_t>(total_ - moved);
  // Start(t) is taken after the source has shrunk: when s comes before t, the target has moved
  // left by the number of cards lifted.
  const int at = Start(t) + len_[t];
  std::memmove(cards_.data() + at + moved, cards_.data() + at, total_ - at);
  std::memcpy(cards_.data() + at, run, moved);
  len_[t] = static_cast<uint8_t>(len_[t] + moved);
  total_ = static_cast<uint8_t>(total_ + moved);
  if (flip) FlipTop(s);
  RemoveRunIfComplete(t, f);
  if (flip) FlipTop(t);
}

// Call this before Apply plays the move, since the index is looked up in the piles as they stand
// now.
GameMove SolverBoard::ToGameMove(const Move& m, const DealFacts& f) const {
  if (m.IsDeal()) return {};
  return {f.gameId[At(m.from, m.index)], m.to};
}

// Mixes faces, not compact indices, so twin cards are interchangeable. Each pile's length goes in
// ahead of its cards: a part-filled word made of 0 and 5 equals one made of 5 alone, but the
// lengths 2 and 1 have already set them apart.
uint64_t SolverBoard::Hash(const DealFacts& f) const {
  uint64_t h = Mix(0x243F6A8885A308D3ULL, stock_);
  int pos = 0;
  for (int p = 0; p < kPiles; ++p) {
    h = Mix(h, (static_cast<uint64_t>(len_[p]) << 8) | down_[p]);
    uint64_t word = 0;
    int filled = 0;
    for (int i = 0; i < len_[p]; ++i, ++pos) {
      word = (word << 8) | f.face[cards_[pos]];
      if (++filled == 8) {
        h = Mix(h, word);
        word = 0;
        filled = 0;
      }
    }
    if (filled) h = Mix(h, word);
  }
  return h;
}

// With the default weights, two face-down cards under 9, 8 of one suit and then a 6 score -200 for
// the cards down, +30 for the link, -18 for the break, and 8 + 2 for stretches of two and one,
// which makes -178.
int32_t SolverBoard::Evaluate(const DealFacts& f, const EvalWeights& w) const {
  int32_t score = runs_ * w.runDone;
  const int32_t empty = StockLeft(f) > 0 ? w.emptyPile : w.emptyPileNoStock;
  int pos = 0;
  for (int p = 0; p < kPiles; ++p) {
    const int n = len_[p];
    if (n == 0) {
      score += empty;
      continue;
    }
    int down = down_[p];
    // A face-down top is as good as turned up, whatever it turns out to be.
    if (down == n) --down;
    score -= down * w.faceDown;
    int segment = 1;
    for (int i = down_[p] + 1; i < n; ++i) {
      const uint8_t below = cards_[pos + i - 1], above = cards_[pos + i];
      const bool linked = Rank(f, below) == Rank(f, above) + 1;
      const bool sameSuit = linked && Suit(f, below) == Suit(f, above);
      if (linked)
        score += sameSuit ? w.sameSuitLink : w.offSuitLink;
      else
        score -= w.breaks;
      if (sameSuit) {
        ++segment;
      } else {
        // An off-suit link ends the stretch too. Squaring makes one stretch of four worth 32,
        // where two of two give 16.
        score += w.segment * segment * segment;
        segment = 1;
      }
    }
    score += w.segment * segment * segment;
    pos += n;
  }
  return score;
}

std::string MovesToText(const std::vector<GameMove>& moves) {
  std::string text;
  for (const auto& m : moves) {
    if (!text.empty()) text += ' ';
    text += m.IsDeal() ? std::string("D") : std::to_string(m.cardId) + ">" + std::to_string(m.pile);
  }
  return text;
}

std::optional<std::vector<GameMove>> MovesFromText(const std::string& text) {
  std::vector<GameMove> moves;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token == "D") {
      moves.push_back({});
      continue;
    }
    const auto sep = token.find('>');
    if (sep == std::string::npos || sep == 0 || sep + 1 >= token.size()) return std::nullopt;
    // stoi stops at the first character it can't use, so checking used against the full length
    // rejects "1x>3" and "12>3>4". Text without a number, or with one too large, throws and ends
    // in the catch.
    try {
      size_t used = 0;
      const int card = std::stoi(token.substr(0, sep), &used);
      if (used != sep) return std::nullopt;
      const std::string pileText = token.substr(sep + 1);
      const int pile = std::stoi(pileText, &used);
      if (used != pileText.size() || card < 0 || pile < 0 || pile >= kPiles) return std::nullopt;
      moves.push_back({card, pile});
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return moves;
}

}  // namespace spider::solver
