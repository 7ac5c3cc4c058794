/*
 * Builds the controller around the model and its ports, and keeps late callbacks away from a board
 * they were not meant for. Delayed work goes through ForThisBoard, which ties an action to the
 * current board generation; OnBoardReplaced raises that number, cancels scheduled calls and drops
 * the input holds. The remaining methods turn requests about settings, looks, items and purchases
 * into model changes, then tell listeners through callbacks and signals. Board, sound and
 * scheduler must be present, while the optional ports used here are tested first.
 */
#include "core/game_controller.h"

#include <stdexcept>
#include <utility>

#include "base/log.h"

namespace spider {

namespace {
constexpr float kBannerSeconds = 2.0f;
// Prices from this value up are in stars, with the base added; lower ones are in coins.
constexpr int32_t kStarPriceBase = 1000000;
}  // namespace

// Lists the required ports that are null: without board and scheduler the result is "board,
// scheduler". An empty string means that none is missing.
std::string ControllerPorts::MissingRequired() const {
  std::string missing;
  auto need = [&missing](const void* port, const char* name) {
    if (port) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
  };
  need(board, "board");
  need(sound, "sound");
  need(scheduler, "scheduler");
  return missing;
}

namespace {
// Runs in the constructor's initializer list, so a missing port throws before the controller
// connects to the model. The destructor, which needs the scheduler, does not run in that case.
const ControllerPorts& CheckedPorts(const ControllerPorts& ports) {
  if (auto missing = ports.MissingRequired(); !missing.empty())
    throw std::invalid_argument("GameController needs these ports: " + missing);
  return ports;
}
}  // namespace

GameController::GameController(GameModel& model, ControllerPorts ports)
    : model_(model), ports_(CheckedPorts(ports)), input_([this](bool locked) { OnInputLockChange(locked); }) {
  if (ports_.clock) CurrentTime = ports_.clock->Now();
  boardReplaced_ = model_.OnBoardReplaced.Connect([this] { OnBoardReplaced(); });
}

GameController::~GameController() {
  // The ports may be going too: holds let go from here on reach nothing.
  input_.Reset(false);
  // Delayed calls carry this as their owner and would otherwise reach a destroyed controller.
  ports_.scheduler->CancelOwner(this);
}

void GameController::OnBoardReplaced() {
  // Whatever was still to come for the old board must not land on the new one.
  ++boardGeneration_;
  ports_.scheduler->CancelOwner(this);
  input_.Reset();
  model_.ListPileUsing.clear();
  // RequestActiveAutoComplete and DoComplete take a hold only if theirs is null, so the old tokens
  // must go before the next board can be locked the same way.
  autoCompleteHold_.reset();
  winHold_.reset();
  OnBlockPannel.Raise(false);  // the won board's blocker goes with it
}

// Call this before the game state changes: a pending win is recorded from the old deal's mode and
// result. It is recorded before the celebration is stopped, since the celebration's end would
// otherwise have done it.
void GameController::RetireBoard() {
  ports_.board->ClearCardViews();
  if (winResultPending_) RecordWinResult();
  if (ports_.celebration) ports_.celebration->StopWinCelebration();
  OnBoardReplaced();
}

void GameController::OnInputLockChange(bool locked) {
  ports_.board->SetBoardInputEnabled(!locked);
}

// The generation is copied when the action is wrapped: one wrapped at 3 does nothing once the
// board has moved on to 4. The lambda also uses this, so the controller must still exist when it
// is called.
Action GameController::ForThisBoard(Action action) {
  return [this, generation = boardGeneration_, action = std::move(action)] {
    if (generation == boardGeneration_ && action) action();
  };
}

// Copies of the returned action share one count. Starting from 2, the first call leaves 1, the
// second reaches 0 and runs then, and later calls do nothing. A count of 0 never runs it.
Action GameController::CountDown(size_t count, Action then) {
  struct Join {
    size_t left;
    Action then;
  };
  auto join = std::make_shared<Join>(Join{count, std::move(then)});
  return [join] {
    if (join->left == 0 || --join->left > 0) return;
    if (join->then) join->then();
  };
}

void GameController::RequestDelayAction(float time, Action onCompleted) {
  ports_.scheduler->DelayCall(time, ForThisBoard(std::move(onCompleted)), this);
}

void GameController::RequestShowBoardTextInfo(const std::string& info, float duration) {
  ports_.board->ShowBoardText(info, duration);
}

void GameController::RequestCloseBoardTextInfo() { ports_.board->CloseBoardText(); }

void GameController::ShowBanner(const std::string& key) { RequestShowBoardTextInfo(key, kBannerSeconds); }


// The callback gets the value after the flip and runs before the signal is raised.
void GameController::RequestChangeSoundOption(const std::function<void(bool)>& onCompleted) {
  model_.ChangeSound(!model_.isSoundOn);
  if (onCompleted) onCompleted(model_.isSoundOn);
  OnSoundChange.Raise(model_.isSoundOn);
}

void GameController::RequestChangeLeftHand(const std::function<void(bool)>& onCompleted) {
  model_.ChangeLeftHanded(!model_.isLeftHandedOn);
  if (onCompleted) onCompleted(model_.isLeftHandedOn);
  OnLeftHandedChange.Raise(model_.isLeftHandedOn);
}

void GameController::RequestChangeUnrestrictedDeal(const std::function<void(bool)>& onCompleted) {
  model_.ChangeUnrestrictedDeal(!model_.isUnrestrictedDeal);
  if (onCompleted) onCompleted(model_.isUnrestrictedDeal);
}

void GameController::RequestChangeUnrestrictedUndo(const std::function<void(bool)>& onCompleted) {
  model_.ChangeUnrestrictedUndo(!model_.isUnrestrictedUndo);
  if (onCompleted) onCompleted(model_.isUnrestrictedUndo);
}

void GameController::RequestChangeAutoHints(const std::function<void(bool)>& onCompleted) {
  model_.ChangeAutoHints(!model_.isAutoHints);
  if (onCompleted) onCompleted(model_.isAutoHints);
}

void GameController::RequestChangeAutoComplete(const std::function<void(bool)>& onCompleted) {
  model_.ChangeAutoComplete(!model_.isAutoComplete);
  if (onCompleted) onCompleted(model_.isAutoComplete);
}

void GameController::RequestSelectThemes(int32_t id) {
  model_.idThemeSelected = id;
  OnSelectItemTheme.Raise(id);
}

void GameController::RequestSelectFontCard(int32_t id) {
  model_.idFontCardSelected = id;
  OnSelectItemFontCard.Raise(id);
}

void GameController::RequestSelectBackCard(int32_t id) {
  model_.idBackCardSelected = id;
  OnSelectItemBackCard.Raise(id);
}

void GameController::RequestAddItem(const std::string& itemId, int32_t value) {
  NotifyItemChange(itemId, model_.AddItem(itemId, value));
}

void GameController::RequestMinusItem(const std::string& itemId, int32_t value) {
  NotifyItemChange(itemId, model_.RemoveItem(itemId, value));
}

void GameController::NotifyItemChange(const std::string& itemId, int32_t value) {
  // Stars are shown as those left to spend, not as those spent.
  OnItemChange.Raise(itemId, itemId == ItemName::STAR_USED ? model_.StarRemain() : value);
}

// The index is checked before anything is spent. A price of 1000250 adds 250 to the stars used,
// while a price of 500 takes 500 coins.
void GameController::BuyItem(const std::vector<int32_t>& priceList, int32_t id, std::vector<int32_t>& owned,
                             Signal<int32_t>& onBought) {
  if (id < 0 || id >= static_cast<int32_t>(priceList.size())) {
    LogError("No price for item " + std::to_string(id));
    return;
  }
  const int32_t price = priceList[id];
  if (price > kStarPriceBase - 1)
    RequestAddItem(ItemName::STAR_USED, price - kStarPriceBase);
  else
    RequestMinusItem(ItemName::COIN, price);
  // Added before the signal, so listeners already find the item among those owned.
  owned.push_back(id);
  onBought.Raise(id);
}

void GameController::RequestBuyThemeItem(int32_t id) { BuyItem(prices.themes, id, model_.idThemes, OnBuyTheme); }
void GameController::RequestBuyFCardItem(int32_t id) { BuyItem(prices.faces, id, model_.idFCards, OnBuyFCard); }
void GameController::RequestBuyBCardItem(int32_t id) { BuyItem(prices.backs, id, model_.idBCards, OnBuyBCard); }

void GameController::quitGame() {
  if (!ports_.application) return;
  ports_.application->SaveProfileUser(true);
  ports_.application->Quit();
}

bool GameController::IsCanDragCard(int32_t cardId) const {
  CardRef card = model_.FindCard(cardId);
  return card && RequestCheckCardCanMove(*card);
}

// A pile index of -1 means that the card lies in no pile. Cards outside the piles are refused
// here; for the others the pile itself decides.
bool GameController::RequestCheckCardCanMove(const CardData& data) const {
  if (data.CurrentPileStay == -1 || data.Location != CardLocation::InPile) return false;
  PileData* pile = model_.GetPileDataOnDeck(data.CurrentPileStay);
  return pile && pile->IsCanMoveAt(data.ID);
}

// The pile id is ignored: the answer is the top card that the latest move found on its target
// before adding to it, or null if that pile was empty.
void GameController::RequestGetLastCardInPile(int32_t, const std::function<void(const CardRef&)>& onCompleted) {
  onCompleted(model_.lastCardInPileSelected);
}

void GameController::RequestGetLastCardInPileFromStock(int32_t id,
                                                       const std::function<void(const CardRef&)>& onCompleted) {
  PileData* pile = model_.GetPileDataOnDeck(id);
  onCompleted(pile ? pile->GetLastCardStock() : nullptr);
}

// The count goes up first, so the signal carries the new result.
void GameController::RequestUpdateStepMove() {
  model_.IncreaseStepMove();
  OnUpdateResultUser.Raise(model_.MyResult);
}

}  // namespace spider
