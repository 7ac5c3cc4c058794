/*
 * Implements the game's state: the constructor fills options and counters from the preferences,
 * and later changes to them are written back at once. A new board comes in through SetDeskData or
 * ReplaceDeckData, which rebuild the card dictionary and the stock counter before raising
 * OnBoardReplaced. During play the model answers lookups by id and keeps the undo history, hints,
 * wallet and running result. At the end of a deal the bonus is folded into the score, which is
 * then compared with the stored best; stages keep their own stars and times.
 */
#include "core/game_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "base/json_input.h"
#include "base/log.h"
#include "core/record_json.h"

namespace spider {

namespace {
bool ReadOption(const IPreferences& prefs, const char* key, int32_t fallback) {
  return prefs.GetInt(key, fallback) == 1;  // only a stored 1 counts as on
}
}  // namespace

GameModel::GameModel(IPreferences& preferences, const SettingConfigManager& settings)
    : preferences_(preferences), settings_(settings) {
  isSoundOn = ReadOption(preferences, PrefKey::Sound, 1);
  isLeftHandedOn = ReadOption(preferences, PrefKey::LeftHand, 0);
  isUnrestrictedDeal = ReadOption(preferences, PrefKey::UnrestrictedDeal, 1);
  isUnrestrictedUndo = ReadOption(preferences, PrefKey::UnrestrictedUndo, 1);
  isAutoHints = ReadOption(preferences, PrefKey::AutoHints, 1);
  isAutoComplete = ReadOption(preferences, PrefKey::AutoComplete, 1);
  // Stored the other way round from the options above: 0, also the default, means portrait.
  isPotrait = preferences.GetInt(PrefKey::Portrait, 0) == 0;
  typeMap = preferences.GetInt(PrefKey::TypeMap, OneType);
  totalDealPlayed_ = preferences.GetInt(PrefKey::TotalDealPlayed, 0);
  totalDealWin_ = preferences.GetInt(PrefKey::TotalDealWin, 0);
  timeDealInDay_ = preferences.GetInt(PrefKey::TimeDealInDay, 0);
  LoadHighestResult();
}

void GameModel::SetTotalDealPlayed(int32_t value) {
  totalDealPlayed_ = value;
  preferences_.SetInt(PrefKey::TotalDealPlayed, value);
}

void GameModel::SetTotalDealWin(int32_t value) {
  totalDealWin_ = value;
  preferences_.SetInt(PrefKey::TotalDealWin, value);
}

void GameModel::SetTimeDealInDay(int32_t value) {
  timeDealInDay_ = value;
  preferences_.SetInt(PrefKey::TimeDealInDay, value);
}

// Starts a deal afresh: backup, history, score and counters all follow the new board. The signal
// comes last because its subscribers may read any of these.
void GameModel::SetDeskData(const DeckData& newDeck) {
  backupDeckData = DeckData(newDeck);
  deskData = DeckData(newDeck);
  gameState.moveHistory.clear();
  InitDictCard(deskData);
  lastCardInPileSelected = nullptr;
  totalStockDeck = GetTotalStock();
  ResetScore();
  OnBoardReplaced.Raise();
}

// Unlike SetDeskData this keeps the backup deck and the running score, and the undo history too
// unless isCheat is set.
void GameModel::ReplaceDeckData(DeckData deck, bool isCheat) {
  deskData = std::move(deck);
  if (isCheat) gameState.moveHistory.clear();
  InitDictCard(deskData);
  lastCardInPileSelected = nullptr;
  totalStockDeck = GetTotalStock();
  OnBoardReplaced.Raise();
}

// Entries are the deck's own CardRefs, so this must run again whenever the deck is replaced. If
// two cards share an ID the later one wins, in the order stock, piles, foundation.
void GameModel::InitDictCard(const DeckData& deck) {
  dicCard.clear();
  for (const auto& card : deck.CardStock.ListCardInStock) dicCard[card->ID] = card;
  for (const auto& pile : deck.ListPile)
    for (const auto& card : pile.ListCardInPile) dicCard[card->ID] = card;
  // Completed runs too: in play they stay in the dictionary, and undoing one of a loaded board
  // puts its cards back on a pile, where moves and undo look them up.
  for (const auto& slot : deck.ListFoundation)
    for (const auto& card : slot.ListCard) dicCard[card->ID] = card;
}

// Matches the pile's Id, not its position. The pointer leads into ListPile and must not be kept
// across a board replacement.
PileData* GameModel::GetPileDataOnDeck(int32_t index) {
  for (auto& pile : deskData.ListPile)
    if (pile.Id == index) return &pile;
  return nullptr;
}

int32_t GameModel::GetTotalStock() const {
  const int32_t piles = GetTotalPile();
  if (piles == 0) return 0;
  // Deals left, rounded up so that a short last deal still counts: with 10 piles, 50 cards give 5
  // and 44 also give 5.
  return (deskData.GetTotalCardOnStock() + piles - 1) / piles;
}

bool GameModel::IsHasPileEmpty() const {
  return std::any_of(deskData.ListPile.begin(), deskData.ListPile.end(), [](const PileData& p) { return p.Empty(); });
}

bool GameModel::isHaveMap() const { return !deskData.IsNoneCard(); }

Foundation* GameModel::GetFoundationHavePack() {
  for (auto it = deskData.ListFoundation.rbegin(); it != deskData.ListFoundation.rend(); ++it)
    if (!it->ListCard.empty()) return &*it;
  return nullptr;
}

// All or nothing: when fewer than value deals remain the counter stays as it was.
bool GameModel::ReduceTotalStock(int32_t value) {
  if (totalStockDeck < value) return false;
  totalStockDeck -= value;
  return true;
}

void GameModel::ChangeTypeMap(int32_t type) {
  typeMap = type;
  preferences_.SetInt(PrefKey::TypeMap, type);
}

CardRef GameModel::FindCard(int32_t id) const {
  auto it = dicCard.find(id);
  return it == dicCard.end() ? nullptr : it->second;
}

void GameModel::AddStepMove(int32_t idCard, int32_t oldPile, bool isPack, CardStatus parentStatus) {
  gameState.moveHistory.emplace_back(idCard, oldPile, isPack, parentStatus);
}

// False means the same card and target pile are already listed; RenewStepHint empties the list for
// a new search.
bool GameModel::AddStepHint(int32_t idCard, int32_t idPileTarget) {
  const HintData hint{idCard, idPileTarget};
  if (std::find(ListHintData.begin(), ListHintData.end(), hint) != ListHintData.end()) return false;
  ListHintData.push_back(hint);
  return true;
}

int32_t GameModel::GetItemAmount(const std::string& itemId) const {
  auto it = items.find(itemId);
  return it == items.end() ? 0 : it->second;
}

// A wallet never holds a negative amount and never wraps: a sum past either end stops there,
// so spending more than is held leaves 0 and adding to a full counter leaves INT32_MAX.
namespace {
int32_t Saturated(int64_t amount) { return static_cast<int32_t>(std::clamp<int64_t>(amount, 0, INT32_MAX)); }
}  // namespace

int32_t GameModel::AddItem(const std::string& itemId, int32_t value) {
  int32_t& amount = items[itemId];
  // The sum is made in 64 bits because an int32 sum could overflow before Saturated clamps it.
  return amount = Saturated(int64_t{amount} + value);
}

int32_t GameModel::RemoveItem(const std::string& itemId, int32_t value) {
  int32_t& amount = items[itemId];
  return amount = Saturated(int64_t{amount} - value);
}

void GameModel::ResetScore() {
  bonusScore = 0;
  MyResult = ResultData{};
}

void GameModel::AddPlayScore(int32_t value) {
  MyResult.PlayScore += value;
  Log("Added " + std::to_string(value) + " " + std::to_string(MyResult.PlayScore));
}

// Looks only at stock and piles, so the foundation plays no part in the answer.
bool GameModel::IsWinGame() const {
  if (deskData.CardStock.Count() > 0) return false;
  return std::all_of(deskData.ListPile.begin(), deskData.ListPile.end(), [](const PileData& p) { return p.Empty(); });
}

namespace {
constexpr int32_t kScoreTimeAttackConstant = 2;
constexpr int32_t kScoreDefaultBonusScore = 1000;

// A float to int32 as the bonus and stage rules want it: toward zero, infinities and values
// out of range give the lowest int32, not-a-number gives 0.
int32_t TruncateToInt(double x) {
  if (std::isnan(x)) return 0;
  // The range is checked first because casting an unrepresentable value is undefined. The lower
  // bound is one further out since -2147483648.5 still truncates to a valid int32.
  if (!std::isfinite(x) || x >= 2147483648.0 || x <= -2147483649.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}
}  // namespace

int32_t GameModel::CaculateBonusScore() {
  // Single precision on purpose: the published scores were computed so.
  const float ac = static_cast<float>(averageMoveOfTool * kScoreTimeAttackConstant);
  const float t = static_cast<float>(MyResult.Time);
  // With a positive average the time factor falls from 2 at time 0 towards 1. For an average of
  // 100, 200 seconds and 100 moves: ac is 200, the factor 1.5, and 1.5 * 900 gives 1350.
  const float x = (ac / (t + ac) + 1.0f) * static_cast<float>(kScoreDefaultBonusScore - MyResult.Moves);
  // More than 1000 moves make x negative, and a zero average at time 0 makes it not-a-number; both
  // end as 0.
  bonusScore = std::max(0, TruncateToInt(x));
  return bonusScore;
}

// Call once per deal, before SaveHighestResult: the bonus is written into PlayScore, so another
// call would add it again. It also recomputes bonusScore, dropping anything AddBonusScore put
// there earlier.
int32_t GameModel::CaculateFinalScore() {
  CaculateBonusScore();
  finalScore = MyResult.PlayScore + bonusScore;
  MyResult.PlayScore = finalScore;
  return finalScore;
}

bool GameModel::SaveHighestResult() {
  const ResultData& r = MyResult;
  const ResultData& best = highestResult;
  // Higher score first, then fewer moves, then less time; a full tie keeps the old best.
  const bool better = r.PlayScore > best.PlayScore || (r.PlayScore == best.PlayScore && r.Moves < best.Moves) ||
                      (r.PlayScore == best.PlayScore && r.Moves == best.Moves && r.Time < best.Time);
  if (!better) return false;
  highestResult = r.CopyForBest();
  const std::string json = Json(highestResult).dump();
  preferences_.SetString(PrefKey::HighestResult, json);
  Log("saved the best result " + json);
  return true;
}

void GameModel::LoadHighestResult() {
  highestResult = ResultData{};
  const std::string text = preferences_.GetString(PrefKey::HighestResult, "");
  if (text.empty()) return;
  try {
    std::string error;
    auto parsed = ParseJsonInput<Json>(text, &error);
    // Thrown so that bad JSON and a failed conversion share the handler below, which leaves the
    // empty result set at the top.
    if (!parsed) throw std::runtime_error(error);
    highestResult = parsed->get<ResultData>().CopyForBest();
  } catch (const std::exception& e) {
    LogWarning(std::string("Best result unreadable, starting from zero: ") + e.what());
  }
}

bool GameModel::EndStage(int32_t stage, double time) {
  if (stage < 0) return false;
  // Stages skipped over get a default entry, with bestScore -1 and no stars.
  if (static_cast<int32_t>(stageBestScore.size()) < stage + 1) stageBestScore.resize(stage + 1);
  const StageModel& size = gameState.stageModel;
  const double total = size.TotalTime();
  int32_t stars = 1;
  // Stars depend on the time left, measured by gameState.stageModel, which must therefore still be
  // this stage's. With a total of 300 and limits of 60 and 120, finishing in 200 leaves 100 and
  // earns two stars.
  if (total - time >= size.TwoStarTime()) ++stars;
  if (total - time >= size.ThreeStarTime()) ++stars;
  Stage& entry = stageBestScore[stage];
  entry.star = std::max(entry.star, stars);
  const int32_t seconds = TruncateToInt(time);
  // Stars and time improve independently. Times compare in whole seconds, so 169.9 after a best of
  // 169 is no improvement.
  if (entry.bestScore == -1 || seconds < entry.bestScore) {
    entry.bestScore = seconds;
    return true;
  }
  return false;
}

int32_t GameModel::GetStageBestScore(int32_t stage) const {
  if (stage < 0 || stage >= static_cast<int32_t>(stageBestScore.size())) return -1;
  return stageBestScore[stage].bestScore;
}

// Spending never lowers a stage's stars; it is counted in the wallet instead, so 12 earned with 5
// used leaves 7.
int32_t GameModel::StarRemain() const {
  int32_t stars = 0;
  for (const auto& stage : stageBestScore) stars += stage.star;
  return stars - GetItemAmount(ItemName::STAR_USED);
}

void GameModel::SetOption(bool& field, const char* key, bool value) {
  field = value;
  preferences_.SetInt(key, value ? 1 : 0);
}

}  // namespace spider
