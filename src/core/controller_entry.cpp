// Entering a deal: maps become boards.
#include "core/game_controller.h"

#include <algorithm>

namespace spider {

namespace {
constexpr int32_t kMaxListCard = 104;
constexpr int32_t kFaceDownRows = 5;
const std::string kCantLoad = "Can't load level map : ";
}  // namespace

// A replay normally reads its map from ReplayMapString, used as a path. A daily challenge replay
// goes by nameMap instead, and the label is then not set again.
void GameController::InitGamePlayScene(const std::string& nameMap, bool isReplay) {
  RetireBoard();
  if (isReplay && !model_.gameState.isDailyChallenge) {
    ports_.board->ShowMapLabel(model_.gameState.ReplayMapString);
    LoadMapWithPath(model_.gameState.ReplayMapString);
    return;
  }
  if (!isReplay) ports_.board->ShowMapLabel(nameMap);
  LoadMapWithNameMap(nameMap);
}

void GameController::LoadMapWithNameMap(const std::string& nameMap) {
  // Without a map port the load ends like an unreadable map: a notice, and the model's board is
  // not replaced.
  auto list = ports_.maps ? ports_.maps->ReadMap(model_.typeMap, nameMap) : std::nullopt;
  if (!list) {
    OnShowTextNotify.Raise(kCantLoad + nameMap);
    return;
  }
  LoadListCard(*list, nameMap);
}

void GameController::LoadMapWithPath(const std::string& path) {
  auto list = ports_.maps ? ports_.maps->ReadMapWithSource(path) : std::nullopt;
  if (!list) {
    OnShowTextNotify.Raise(kCantLoad + path);
    return;
  }
  LoadListCard(*list, path);
}

bool GameController::LoadListCard(const std::vector<int32_t>& listCard, const std::string& name) {
  // A list the builder cannot deal would leave a broken board; the previous one stays instead.
  if (!IsPlayableListCard(listCard)) {
    OnShowTextNotify.Raise(kCantLoad + name);
    return false;
  }
  model_.SetDeskData(CreateDeckDataFromListCard(listCard));
  return true;
}

// A list is playable when each value is a card face or -1 for a gap, and every pile gets at least
// one card from the first TotalCardInPile entries.
bool GameController::IsPlayableListCard(const std::vector<int32_t>& listCard) const {
  const int32_t totalPile = Settings().TotalPile;
  const int32_t inPiles = Settings().TotalCardInPile;
  // The pile count is checked before it sizes the vector and divides the index.
  if (listCard.empty() || static_cast<int32_t>(listCard.size()) > kMaxListCard || totalPile <= 0) return false;
  std::vector<bool> pileHasCard(totalPile, false);
  for (int32_t i = 0; i < static_cast<int32_t>(listCard.size()); ++i) {
    const int32_t v = listCard[i];
    if (v != -1 && !IsCardFace(v)) return false;
    if (v != -1 && i < inPiles) pileHasCard[i % totalPile] = true;
  }
  return std::all_of(pileHasCard.begin(), pileHasCard.end(), [](bool has) { return has; });
}

DeckData GameController::CreateDeckDataFromListCard(const std::vector<int32_t>& listCard) const {
  return BuildDeck(listCard, Settings().TotalPile, Settings().TotalCardInPile);
}

// The list index decides everything but the face: it is the card's id, so ids are unique, and it
// gives pile and row. With 10 piles, entry 23 lands on pile 3, row 2.
DeckData GameController::BuildDeck(const std::vector<int32_t>& listCard, int32_t totalPile, int32_t inPiles) {
  totalPile = std::max(1, totalPile);
  DeckData deck;
  for (int32_t p = 0; p < totalPile; ++p) deck.ListPile.emplace_back(p);
  for (int32_t i = 0; i < static_cast<int32_t>(listCard.size()); ++i) {
    const int32_t v = listCard[i];
    // A gap still uses up its index, so the cards after it keep their pile, row and id.
    if (!IsCardFace(v)) continue;
    const bool onPile = i < inPiles;
    // With 10 piles and 54 pile cards, entry 49 is in row 4 and face down, entry 50 in row 5 and
    // face up. Stock cards are always face up.
    const CardStatus status = onPile && i / totalPile < kFaceDownRows ? CardStatus::Close : CardStatus::Open;
    auto card = MakeCard(CardData(i, v, status, onPile ? CardLocation::InPile : CardLocation::InStock));
    if (onPile)
      deck.ListPile[i % totalPile].AddCard(card);
    else
      deck.CardStock.AddCard(card);
  }
  // Piles of five rows or fewer are face down throughout until this turns their top card; in the
  // 54-card example those are piles 4 to 9.
  for (auto& pile : deck.ListPile)
    if (auto top = pile.GetLastCardRealTime()) top->Status = CardStatus::Open;
  return deck;
}

}  // namespace spider
