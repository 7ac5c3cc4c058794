// Dealing one row from the stock.
#include "core/game_controller.h"

namespace spider {

// Gives one card from the front of the stock to each pile in turn. With isCheckEmpty set, an empty
// pile blocks the deal.
void GameController::RequestClickOnStockCard(const std::function<void(const std::vector<CardRef>&)>& onCompleted,
                                             const Action& onFail, bool isCheckEmpty) {
  if (isCheckEmpty && model_.IsHasPileEmpty()) {
    ShowBanner("TEXT_FILL_ALL_EMPTY_CARD");
    if (onFail) onFail();
    return;
  }
  const auto hold = LockInput("deal from the stock");
  if (!model_.ReduceTotalStock(1)) {
    hold->Release();
    return;
  }

  std::vector<CardRef> dealt;
  auto& stock = model_.GetStockData().ListCardInStock;
  for (auto& pile : model_.GetListPile()) {
    // A short stock ends the row early: four cards reach the first four piles, and DealtCount
    // becomes 4.
    if (stock.empty()) break;
    CardRef card = stock.front();
    stock.erase(stock.begin());
    pile.AddCard(card);
    dealt.push_back(card);
  }
  // kDealMarker stands in place of a card id, as the step covers the whole row.
  StepUserMove step(kDealMarker, 0, false, CardStatus::Open);
  step.DealtCount = static_cast<int32_t>(dealt.size());
  model_.AddStepMove(step);
  RequestUpdateStepMove();
  if (onCompleted) onCompleted(dealt);
  hold->Release();
}

}  // namespace spider
