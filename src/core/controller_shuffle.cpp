// A shuffle of a stuck board: the offer, the planner and the move of each card.
#include "base/log.h"
#include "core/game_controller.h"

namespace spider {

namespace {
// This also limits the source piles drawn, as a pile gives at most one card per shuffle.
constexpr int kMaxShuffledCards = 5;

// Takes a uniformly drawn entry out of the list.
int32_t DrawOut(RandomSource& random, std::vector<int32_t>& list) {
  // Range leaves out its upper bound, so the index stays inside the list, which must not be empty.
  const int32_t at = random.Range(0, static_cast<int32_t>(list.size()));
  const int32_t value = list[at];
  list.erase(list.begin() + at);
  return value;
}
}  // namespace

// Offers a shuffle for a magic stick if the player has one, otherwise for a rewarded ad.
// Declining, or an ad that ends without a reward, gives the deal up through onNo, which starts
// another.
void GameController::AskToShuffling() {
  Action onNo = [this] {
    // The give-up event reads the result of the current deal, so it has to go out before a new
    // deal replaces it.
    RequestTrackingLoseGame();
    if (ports_.events) ports_.events->LogEvent("ui_action_Play", {{"action_mode", "new"}});
    if (!model_.IsWinGame() && !model_.gameState.isDailyChallenge) model_.LosingGame();
    // A stage of -1 means that no stage is being played; otherwise the same stage is dealt again.
    if (model_.gameState.stage == -1)
      RequestLoadNewDeal();
    else
      RequestLoadNewDealStage(model_.gameState.stage);
  };
  if (!ports_.popups) {
    LogError("Stuck board, but no popups to offer a shuffle");
    return;
  }
  if (model_.GetItemAmount(ItemName::MAGIC_STICK) >= 1) {
    ports_.popups->ShowPopup(PopupType::Popup_StuckWithMagicStick, {"", "",
                                                                    [this] {
                                                                      RequestMinusItem(ItemName::MAGIC_STICK, 1);
                                                                      RequestShuffling(false);
                                                                    },
                                                                    onNo});
    return;
  }
  // Takes onNo by value, because the popup and the ad may call back after this method has
  // returned.
  Action watchAd = [this, onNo] {
    if (!ports_.ads || !ports_.ads->isRewardedAdReady()) {
      ports_.popups->ShowPopup(PopupType::Popup_Noti, {"", "TEXT_NO_ADS_TO_VIEW", nullptr, nullptr});
      return;
    }
    ports_.popups->ShowPopup(PopupType::Popup_WaitAds, {"", "", nullptr, nullptr});
    ports_.ads->ShowRewardedAd([this, onNo](bool rewarded) {
      // The cover goes first, so that a popup the next deal opens is not the one closed.
      ports_.popups->HidePopup(false);
      if (rewarded)
        RequestShuffling(false);
      else
        onNo();
    });
  };
  ports_.popups->ShowPopup(PopupType::Popup_StuckWithAds, {"", "", watchAd, onNo});
}

// Plans the moves first, then makes them in the model while the board shows the flights. An
// automatic re-shuffle keeps the try counter, so that RecheckStuck can stop at its limit; a
// shuffle the player asked for starts it from zero.
void GameController::RequestShuffling(bool isReshufflng) {
  ports_.sound->PlaySoundFx(TypeSound::tap_card);
  if (!isReshufflng) automaticReshuffles_ = 0;
  auto& piles = model_.deskData.ListPile;

  std::vector<int32_t> candidates;
  // Two cards are the least that leave one to take from under the top.
  for (int32_t i = 0; i < static_cast<int32_t>(piles.size()); ++i)
    if (piles[i].Count() >= 2) candidates.push_back(i);
  std::vector<int32_t> sources;
  while (static_cast<int>(sources.size()) < kMaxShuffledCards && !candidates.empty())
    sources.push_back(DrawOut(random_, candidates));
  std::vector<int32_t> targets;
  for (int32_t i = 0; i < static_cast<int32_t>(piles.size()); ++i) targets.push_back(i);

  std::vector<ShuffData> plan;
  // Each pass uses up one target and, if a source other than that pile is left, one source. So a
  // pile gets at most one card and gives at most one, and no earlier removal shifts an index
  // planned for a later card.
  while (!sources.empty() && !targets.empty()) {
    const int32_t d = DrawOut(random_, targets);
    std::vector<int32_t> others;
    for (int32_t s : sources)
      if (s != d) others.push_back(s);
    if (others.empty()) continue;
    const int32_t s = DrawOut(random_, others);
    sources.erase(std::find(sources.begin(), sources.end(), s));
    const auto& cards = piles[s].ListCardInPile;
    // With four cards the draw gives 0, 1 or 2, so cards[x + 1] exists; its id is kept as the card
    // that lay on the moved one.
    const int32_t x = random_.Range(0, static_cast<int32_t>(cards.size()) - 1);  // never the top card
    plan.push_back({cards[x]->ID, cards[x + 1]->ID, x, piles[d].Id});
  }
  lastShufflePlan_ = plan;
  if (plan.empty()) return;

  auto hold = LockInput("shuffle");
  StepUserMove step;
  step.IsMagicStick = true;
  step.IsReshuffling = isReshufflng;
  const float flight = 2 * Settings().TimeMoveCard;
  // The shuffle ends when its time is up and every card has landed, whichever comes last.
  Action arrived = CountDown(plan.size() + 1, [this, hold] { FinishShuffle(hold); });
  for (const auto& move : plan) {
    RequestMoveCardToNewPileFromShuffling(
        move.CardId, move.TargetPile, [&](CardStatus before, int32_t from, int32_t to) {
          // This runs inside the move call, so the size of magicStickData afterwards tells how
          // many moves the model accepted.
          step.magicStickData.push_back({move.CardId, move.OldChild, move.Index, before == CardStatus::Close});
          ports_.board->FlyShuffledCard(move.CardId, to, flight, ForThisBoard([this, from, to, arrived] {
            RequestReloadPaddingPile(from);
            RequestReloadPaddingPile(to);
            arrived();
          }));
        });
  }
  // A card the model refused to move has no flight to wait for.
  for (size_t i = step.magicStickData.size(); i < plan.size(); ++i) arrived();
  model_.AddStepMove(step);
  // The last of the plan.size() + 1 arrivals, six for five cards. Requested after AddStepMove, it
  // keeps FinishShuffle from running before the step is recorded.
  RequestDelayAction(flight, arrived);
}

// Takes a single card out from under others, with no stacking rule. For a missing card or pile
// onComplete is not called, and the caller relies on that to count refused moves.
void GameController::RequestMoveCardToNewPileFromShuffling(
    int32_t id, int32_t nextPile, const std::function<void(CardStatus, int32_t, int32_t)>& onComplete) {
  CardRef card = model_.FindCard(id);
  PileData* target = model_.GetPileDataOnDeck(nextPile);
  PileData* source = card ? model_.GetPileDataOnDeck(card->CurrentPileStay) : nullptr;
  if (!target || !source || source == target || source->IndexOf(id) < 0) {
    LogError("Shuffle move names a missing card or pile: " + std::to_string(id));
    return;
  }
  model_.lastCardInPileSelected = target->GetLastCardRealTime();
  const CardStatus before = card->Status;
  const int32_t from = source->Id;
  if (before == CardStatus::Close) {
    card->Status = CardStatus::Open;  // no score for a card the shuffle turns up
    OnStatusCardChange.Raise(id, CardStatus::Open, true);
  }
  source->RemoveCard(card.get());
  target->AddCard(card);
  if (onComplete) onComplete(before, from, target->Id);
}

void GameController::FinishShuffle(const InputLock::Token& hold) {
  for (const auto& pile : model_.deskData.ListPile) {
    if (pile.IsPackList()) {
      // This takes its own lock before hold is released, so input stays off between the shuffle
      // and the run's flight.
      RequestMoveCardKToFoundation(pile.Id);
      hold->Release();
      return;
    }
  }
  RecheckActiveAutoComplete();
  // Passing true lets a board that is still stuck be shuffled again without asking the player, up
  // to the limit.
  RecheckStuck(true);
  hold->Release();
}

}  // namespace spider
