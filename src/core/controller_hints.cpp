// The hint button, the automatic hints of an idle player, and the idle watcher.
#include <algorithm>
#include <set>

#include "base/log.h"
#include "core/game_controller.h"
#include "core/hint_search.h"

namespace spider {

namespace {

constexpr int kHintsWanted = 5;
constexpr float kEmptyPileTextSeconds = 2.0f;

// Walks the candidates pass by pass: pass r offers each candidate's r-th target to `add`,
// which answers whether it counts. A candidate without an r-th target exhausts its card.
// Stops after a pass once `count` reaches the wanted number or every card is exhausted, and
// answers the count.
template <typename Add>
int AddInPasses(const std::vector<StepData>& candidates, int count, Add add) {
  std::set<int32_t> cards, exhausted;
  for (const auto& c : candidates) cards.insert(c.IdCard);
  for (size_t r = 0;; ++r) {
    for (const auto& c : candidates) {
      if (r < c.ListPileCanMove.size()) {
        if (add(c, c.ListPileCanMove[r])) ++count;
      } else {
        exhausted.insert(c.IdCard);
      }
    }
    if (count >= kHintsWanted || exhausted.size() == cards.size()) return count;
  }
}

// A face-down card, or a face-up card that cannot be lifted, somewhere on the board.
bool IsUnsorted(const DeckData& deck) {
  for (const auto& pile : deck.ListPile)
    for (int i = 0; i < pile.Count(); ++i)
      if (!pile.ListCardInPile[i]->IsOpen() || !pile.IsCanMoveAtIndex(i)) return true;
  return false;
}

}  // namespace

void GameController::RequestHint() {
  ResetTimeInteractGame();
  if (!IsCanHint() || !IsCanRedo()) return;
  model_.RenewStepHint();
  ports_.sound->PlaySoundFx(TypeSound::hint);
  const DeckData& deck = model_.deskData;
  auto addHint = [this](const StepData& c, int32_t target) { return model_.AddStepHint(c.IdCard, target); };

  int fromPacks = 0;
  for (const auto& c : hints::FindCardWithPackOption(deck))
    if (!c.ListPileCanMove.empty() && model_.AddStepHint(c.IdCard, c.ListPileCanMove[0])) ++fromPacks;
  int fromBest = 0;
  if (fromPacks <= 4) fromBest = AddInPasses(hints::FindCardToMoveBest(deck), 0, addHint);
  if (fromPacks + fromBest <= 4 && fromBest <= 4)
    AddInPasses(hints::FindCardWithDifferentTypeCard(deck), fromBest, addHint);
  if (!model_.ListHintData.empty()) {
    ports_.board->ShowHintCard(model_.ListHintData);
    return;
  }

  // No move between piles: point at the empty piles, the stock, or runs worth lengthening.
  std::vector<int32_t> emptyPiles;
  for (const auto& pile : deck.ListPile)
    if (pile.Empty()) emptyPiles.push_back(pile.Id);
  const bool stockEmpty = deck.CardStock.Count() == 0;
  if (!emptyPiles.empty() && (IsUnsorted(deck) || stockEmpty || model_.isUnrestrictedDeal)) {
    for (int32_t pile : emptyPiles) ports_.board->HintThisPile(pile);
    RequestShowBoardTextInfo("TEXT_MOVE_CARD_TO_EMPTY_STACK", kEmptyPileTextSeconds);
    return;
  }
  if (!stockEmpty) {
    ports_.board->HintStock();
    return;
  }
  AddInPasses(hints::FindForHighestPack(deck), 0, [this](const StepData& c, int32_t target) {
    model_.AddStepHint(c.IdCard, target);
    return true;  // every attempt counts here
  });
  if (model_.ListHintData.empty()) {
    AskToShuffling();
    return;
  }
  ports_.board->ShowHintCard(model_.ListHintData);
}

void GameController::RequestAutoHint() {
  auto& list = model_.ListAutoHintData;
  list.clear();
  const DeckData& deck = model_.deskData;
  auto addCard = [&list](const StepData& c, int32_t) {
    const bool known = std::any_of(list.begin(), list.end(), [&](const AutoHintData& h) { return h.value == c.IdCard; });
    if (known) return false;
    list.push_back(AutoHintData::CreateFromCard(c.IdCard));
    return true;
  };

  int fromPacks = 0;
  for (const auto& c : hints::FindCardWithPackOption(deck))
    if (addCard(c, 0)) ++fromPacks;
  int fromBest = 0;
  if (fromPacks <= 4) fromBest = AddInPasses(hints::FindCardToMoveBest(deck), 0, addCard);
  if (fromPacks + fromBest <= 4 && fromBest <= 4)
    AddInPasses(hints::FindCardWithDifferentTypeCard(deck), fromBest, addCard);
  if (list.empty()) {
    const auto fill = hints::FindCardWithFillBoard(deck);
    if (!fill.empty()) {
      AddInPasses(fill, 0, addCard);
    } else if (model_.totalStockDeck >= 1) {
      list.push_back(AutoHintData::CreateFromStock());
    } else {
      Log("Khong con gi de Auto Hint");
      return;
    }
  }
  ports_.board->ShowAutoHintCard(list);
}

void GameController::AdvanceDealClock(double seconds) {
  if (model_.IsWinGame()) return;
  UpdateTimeInteractGame(static_cast<float>(seconds));
  model_.MyResult.Time += seconds;
}

void GameController::UpdateTimeInteractGame(float deltaTime) {
  if (model_.IsWinGame() || ports_.board->IsHintPlaying() || model_.UsingAutoComplete) {
    ResetTimeInteractGame();
    return;
  }
  if (IsShowedHintAfk || !model_.isAutoHints) return;
  model_.TimeInteractGame += deltaTime;
  if (model_.TimeInteractGame >= Settings().TimeInteractGame) {
    IsShowedHintAfk = true;
    RequestAutoHint();
  }
}

void GameController::ResetTimeInteractGame() {
  model_.TimeInteractGame = 0;
  IsShowedHintAfk = false;
}

std::optional<StepData> GameController::GetBestStepCanMove(int32_t idCard) const {
  auto candidates = hints::FindCardWithPackOption(model_.deskData);
  if (candidates.empty()) candidates = hints::FindForHighestPackOneOption(model_.deskData);
  for (const auto& c : candidates)
    if (c.IdCard == idCard) return c;
  return std::nullopt;
}

}  // namespace spider
