#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "core/deck_data.h"
#include "core/game_state.h"
#include "core/hint_data.h"
#include "core/ports.h"
#include "core/result_data.h"
#include "core/setting_config.h"

namespace spider {

namespace ItemName {
inline constexpr const char* COIN = "CUR1";
inline constexpr const char* MAGIC_STICK = "CUR2";
inline constexpr const char* STAR_USED = "USED_STAR";
}  // namespace ItemName

namespace PrefKey {
inline constexpr const char* Sound = "KEY_PREF_SOUND";
inline constexpr const char* LeftHand = "KEY_PREF_LEFTHAND";
inline constexpr const char* UnrestrictedDeal = "KEY_PREF_UNREST";
inline constexpr const char* UnrestrictedUndo = "KEY_PREF_UNRESTUNDO";
inline constexpr const char* AutoHints = "KEY_PREF_AUTOHINTS";
inline constexpr const char* AutoComplete = "KEY_PREF_AUTOCOMPLETE";
inline constexpr const char* Portrait = "KEY_POTRAIT";
inline constexpr const char* Orientation = "KEY_ORI";
inline constexpr const char* TypeMap = "KEY_PREF_TYPEMAP";
inline constexpr const char* TotalDealPlayed = "KEY_TOTALDEALPLAYED";
inline constexpr const char* TotalDealWin = "KEY_TOTALDEALWINING";
inline constexpr const char* TimeDealInDay = "KEY_PREF_TIMEDEALINDAY";
inline constexpr const char* HighestResult = "Key_Highest_Result";
}  // namespace PrefKey

enum TypeMap : int32_t { OneType = 1, TwoType = 2, FourType = 4 };

// Best time and stars of one stage.
struct Stage {
  int32_t bestScore = -1;
  int32_t star = 0;
  bool operator==(const Stage&) const = default;
};

// All mutable game state of a run: the board, the undo history, the options and the wallet.
class GameModel {
 public:
  // Its owner hands it on by reference; the edges that need a static reach it through
  // SingleInstance<GameModel> (base/single_instance.h), registered by the composition root.
  GameModel(IPreferences& preferences, const SettingConfigManager& settings);
  // One model per game: a copy would write the same preferences while its signals' subscribers
  // stayed with the original.
  GameModel(const GameModel&) = delete;
  GameModel& operator=(const GameModel&) = delete;

  const SettingConfigManager& Settings() const { return settings_; }
  IPreferences& Preferences() { return preferences_; }

  // Board access and edits. Both replacements raise OnBoardReplaced once the new board is in.
  void SetDeskData(const DeckData& newDeck);
  void ReplaceDeckData(DeckData deck, bool isCheat);
  Signal<> OnBoardReplaced;
  void InitDictCard(const DeckData& deck);
  std::vector<PileData>& GetListPile() { return deskData.ListPile; }
  StockData& GetStockData() { return deskData.CardStock; }
  int32_t GetTotalPile() const { return static_cast<int32_t>(deskData.ListPile.size()); }
  PileData* GetPileDataOnDeck(int32_t index);
  int32_t GetTotalStock() const;
  bool IsHasPileEmpty() const;
  bool isHaveMap() const;
  Foundation* GetFoundationHavePack();
  void AddCardsToFoundation(const std::vector<CardRef>& listCard) { deskData.AddCardPackToFoundation(listCard); }
  void InsertCardToStock(const CardRef& card) { deskData.CardStock.InsertCardToStock(card); }
  void IncreaseTotalCardStock() { ++totalStockDeck; }
  bool ReduceTotalStock(int32_t value);
  void ChangeTypeMap(int32_t type);
  CardRef FindCard(int32_t id) const;

  // Undo history and hints.
  void AddStepMove(int32_t idCard, int32_t oldPile, bool isPack, CardStatus parentStatus);
  void AddStepMove(const StepUserMove& step) { gameState.moveHistory.push_back(step); }
  void RenewStepHint() { ListHintData.clear(); }
  bool AddStepHint(int32_t idCard, int32_t idPileTarget);
  void ResetAutoCompleteFeature() { UsingAutoComplete = ActiveAutoComplete = false; }

  // Wallet.
  int32_t GetItemAmount(const std::string& itemId) const;
  int32_t AddItem(const std::string& itemId, int32_t value);
  int32_t RemoveItem(const std::string& itemId, int32_t value);

  // Options; each change is stored at once.
  void ChangeSound(bool value) { SetOption(isSoundOn, PrefKey::Sound, value); }
  void ChangeLeftHanded(bool value) { SetOption(isLeftHandedOn, PrefKey::LeftHand, value); }
  void ChangeUnrestrictedDeal(bool value) { SetOption(isUnrestrictedDeal, PrefKey::UnrestrictedDeal, value); }
  void ChangeUnrestrictedUndo(bool value) { SetOption(isUnrestrictedUndo, PrefKey::UnrestrictedUndo, value); }
  void ChangeAutoHints(bool value) { SetOption(isAutoHints, PrefKey::AutoHints, value); }
  void ChangeAutoComplete(bool value) { SetOption(isAutoComplete, PrefKey::AutoComplete, value); }

  // Running result and statistics.
  void ResetScore();
  void AddPlayScore(int32_t value);
  void IncreaseStepMove() { ++MyResult.Moves; }
  void DecreaseStepMove() {
    if (MyResult.Moves > 0) --MyResult.Moves;
  }
  bool IsWinGame() const;
  int32_t StarRemain() const;
  int32_t CaculateBonusScore();
  int32_t CaculateFinalScore();
  void AddBonusScore(int32_t value) { bonusScore += value; }
  // Keeps the better of this deal's result and the best one; true when it replaced it.
  bool SaveHighestResult();
  void LoadHighestResult();
  // Records a stage won in `time` seconds; true when the time is a new best.
  bool EndStage(int32_t stage, double time);
  int32_t GetStageBestScore(int32_t stage) const;
  void WinNewGame() {
    ++TotalWinningStreak;
    TotalLosingStreak = 0;
  }
  void LosingGame() {
    ++TotalLosingStreak;
    TotalWinningStreak = 0;
  }

  // Counters kept in the preferences; each setter stores at once.
  int32_t totalDealPlayed() const { return totalDealPlayed_; }
  int32_t totalDealWin() const { return totalDealWin_; }
  int32_t timeDealInDay() const { return timeDealInDay_; }
  void SetTotalDealPlayed(int32_t value);
  void SetTotalDealWin(int32_t value);
  void SetTimeDealInDay(int32_t value);
  void SaveDeal() { SetTotalDealPlayed(totalDealPlayed_); }

  // Game state.
  int32_t typeMap = OneType;
  std::vector<HintData> ListHintData;
  std::vector<AutoHintData> ListAutoHintData;
  DeckData backupDeckData;
  std::vector<PileUsing> ListPileUsing;
  DeckData deskData;
  std::unordered_map<int32_t, CardRef> dicCard;
  int32_t totalStockDeck = 0;
  CardRef lastCardInPileSelected;
  ResultData MyResult;
  bool UsingAutoComplete = false;
  bool ActiveAutoComplete = false;
  int32_t lastCardViewK = -1;  // id of the King of the last run sent to the foundation

  bool isUnrestrictedDeal = true;
  bool isUnrestrictedUndo = true;
  bool isAutoHints = true;
  bool isAutoComplete = true;
  bool isSoundOn = true;
  bool isLeftHandedOn = false;
  bool isPotrait = true;

  std::map<std::string, int32_t> items;
  GameState gameState;
  float TimeInteractGame = 0;

  // Theme selections and purchases.
  int32_t idThemeSelected = 0;
  int32_t idFontCardSelected = 0;
  int32_t idBackCardSelected = 0;
  std::vector<int32_t> idThemes{0};
  std::vector<int32_t> idFCards{0};
  std::vector<int32_t> idBCards{0};
  std::vector<int32_t> ListThemeSeen;

  // Results and counters.
  int32_t bonusScore = 0;
  int32_t finalScore = 0;
  int32_t averageMoveOfTool = 0;
  std::vector<Stage> stageBestScore;
  float totalSecondsPlayed = 0;
  ResultData highestResult;
  int32_t totalDealWinSession = 0;
  int32_t sessionCount = 0;
  int32_t TotalWinningStreak = 0;
  int32_t TotalLosingStreak = 0;

 private:
  void SetOption(bool& field, const char* key, bool value);

  int32_t totalDealPlayed_ = 0;
  int32_t totalDealWin_ = 0;
  int32_t timeDealInDay_ = 0;

  IPreferences& preferences_;
  SettingConfigManager settings_;
};

}  // namespace spider
