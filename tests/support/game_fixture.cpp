/*
 * Drives a game model and controller from tests. A board text is loaded into the model, a player
 * action passes through the action layer to the controller, and the scheduler then runs until idle
 * so that the caller sees a settled state. With deferred flights, settling alternates between
 * delayed calls and landings. A separate check compares the cards on the board's lists with the
 * model's dictionary.
 */
#include "support/game_fixture.h"

#include <set>

#include "core/board_check.h"

namespace spider::test {

// The lambda swaps the caller's board and celebration into the ports before the controller is
// built. Members are built in header order: the controller takes the model, and the actions take
// the controller.
GameHarness::GameHarness(SettingConfigManager settings, InstantBoardView& view, IWinCelebration& celebrating)
    : model(preferences, settings),
      controller(model,
                 [&] {
                   ControllerPorts ports = Ports();
                   ports.board = &view;
                   ports.celebration = &celebrating;
                   return ports;
                 }()),
      actions(controller, view, sound) {
  controller.OnShowTextNotify.Connect([this](const std::string& text) { notices.push_back(text); });
}

void GameHarness::Load(const std::string& text) {
  // Like a map load, but the foundation is kept so tests can start late in a deal.
  model.ReplaceDeckData(BoardFromText(text), true);
  model.backupDeckData = DeckData(model.deskData);
  model.ResetScore();
}

// Only the oldest flight lands in each round, since its completion may schedule calls or start
// more flights. The cap of 10000 rounds turns an endless chain into a test failure.
void DeferredHarness::LandEverything() {
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(scheduler.RunUntilIdle()) << "delayed calls never settle";
    if (deferred.InFlight() == 0) return;
    deferred.Land(0);
  }
  FAIL() << "flights never end";
}

void GameHarness::Settle() { ASSERT_TRUE(scheduler.RunUntilIdle()) << "delayed calls never settle"; }

bool GameHarness::Drop(int32_t cardId, int32_t pile) {
  const bool accepted = actions.DropCard(cardId, {pile});
  Settle();
  return accepted;
}

int32_t GameHarness::Tap(int32_t cardId) {
  const int32_t target = actions.TapCard(cardId);
  Settle();
  return target;
}

std::vector<int32_t> GameHarness::Deal() {
  auto dealt = actions.TapStock();
  Settle();
  return dealt;
}

void GameHarness::Undo() {
  actions.PressUndo();
  Settle();
}

void GameHarness::Hint() {
  actions.PressHint();
  Settle();
}

void GameHarness::Idle(double seconds) {
  constexpr float kFrame = 1.0f / 60;
  // One second gives about 60 updates; Settle runs only after the last.
  for (double t = 0; t < seconds; t += kFrame) controller.UpdateTimeInteractGame(kFrame);
  Settle();
}

int32_t GameHarness::CardOn(int32_t pile, const std::string& face) const {
  const auto& cards = model.deskData.ListPile.at(pile).ListCardInPile;
  // Searching from the end makes the card nearest the top win among equal faces.
  for (auto it = cards.rbegin(); it != cards.rend(); ++it)
    if ((*it)->NumberID == Face(face)) return (*it)->ID;
  ADD_FAILURE() << "no " << face << " on pile " << pile;
  return -1;
}

std::string CheckBoardInvariants(const GameModel& model, size_t expectedCards) {
  if (auto broken = CheckDeckData(model.deskData, model.GetTotalPile()); !broken.empty()) return broken;
  std::set<int32_t> ids;
  size_t total = 0;
  auto count = [&](const CardRef& c) {
    ++total;
    ids.insert(c->ID);
  };
  for (const auto& c : model.deskData.CardStock.ListCardInStock) {
    count(c);
    if (!c->IsOpen()) return "stock card " + std::to_string(c->ID) + " is face down";
  }
  for (const auto& pile : model.deskData.ListPile)
    for (const auto& c : pile.ListCardInPile) count(c);
  for (const auto& slot : model.deskData.ListFoundation)
    for (const auto& c : slot.ListCard) count(c);
  // A dictionary card located in the foundation may be absent from the lists.
  for (const auto& [id, card] : model.dicCard)
    if (card->Location != CardLocation::InFoundation && !ids.count(id))
      return "card " + std::to_string(id) + " of the dictionary is on no list";
  if (expectedCards && total != expectedCards)
    return std::to_string(total) + " cards on the board, not " + std::to_string(expectedCards);
  return {};
}

}  // namespace spider::test

