#pragma once

// Development aids for the people who prepare deals: a map generator that deals shuffled card
// lists and writes them as map files, the near-final board of the cheat key, and the admin
// popup's entry that loads any map. Not reachable from the normal game screens.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/game_controller.h"
#include "core/hint_data.h"
#include "core/random_source.h"
#include "deals/handle_text_file.h"
#include "deals/resource_store.h"

namespace spider {

// A generated card list; the same content as a level map.
struct MapData {
  std::vector<int32_t> ListCard;
};

class ToolsGameplay {
 public:
  // toolFolder: where generated maps and "EndData.txt" are written (DefaultToolFolder()).
  ToolsGameplay(GameController& controller, IBoardView& board, const IResourceStore& store, std::string toolFolder,
                RandomSource& random);
  ~ToolsGameplay();
  ToolsGameplay(const ToolsGameplay&) = delete;
  ToolsGameplay& operator=(const ToolsGameplay&) = delete;

  // "<documents>/KelvraTool/Solve": XDG_DOCUMENTS_DIR, else ~/Documents.
  static std::string DefaultToolFolder();

  int32_t totalPile = 10;
  int32_t totalCardInPile = 54;
  int32_t totalType = 4;
  int32_t totalPack = 8;
  int32_t totalMapGenerate = 10;
  int32_t totalTimeSolve = 1;
  int32_t totalStepCanSolve = 50;
  bool isWriteData = false;
  int32_t idCurrentMapGenerate = 0;
  int32_t currentStep = 0;
  LevelData LevelData_;
  DeckData MainDeck;
  std::vector<int32_t> listCardNumber;
  std::vector<DeckData> listMapData;
  std::vector<MapData> listMapNumber;
  std::vector<StepData> listStepCanMove;

  // The admin popup is the shell's; it installs how to open it.
  std::function<void()> onShowToolsAdmin;
  void ShowToolsAdmin();

  DeckData CreateDataFromListCard(const std::vector<int32_t>& listCard) const;
  // One shuffled list of totalPack sets of totalType suits, kept and built into MainDeck.
  void GenerateCardData();
  // Makes totalMapGenerate boards, then runs the solving loop and writes the maps on a worker
  // thread, which touches neither the live model nor these fields: WaitForGenerator joins it
  // and brings its results (map counter, last card list and candidates) back.
  void GenerateListMap();
  void WaitForGenerator();
  bool IsGenerating() const { return running_.load(); }

  // The board in play as JSON in "EndData.txt" of the tool folder.
  bool WriteData();
  // Makes the resource "EndData" the board in play with an empty history.
  bool CheatOnlyOneMoreStep();
  void ResetStep() { currentStep = 0; }
  bool ParseTextAssetToLevelData(const std::string& text);

  // The admin popup's map load.
  void InitGamePlaySceneWithNameForToolCheat(const std::string& path);
  // The path the admin popup builds from its suit and name fields.
  static std::string AdminMapPath(int32_t typeCard, const std::string& name);

 private:
  struct Settings {
    int32_t totalType, totalTimeSolve, totalStepCanSolve;
    bool isWriteData;
  };
  struct Generated {
    int32_t idCurrentMapGenerate = 0;
    int32_t currentStep = 0;
    std::vector<int32_t> listCardNumber;
    std::vector<StepData> listStepCanMove;
  };
  Generated SolveAndWrite(const Settings& settings, std::vector<DeckData> boards, std::vector<MapData> lists,
                          Generated result) const;
  bool WriteText(const std::string& fileName, const std::string& text) const;

  GameController& controller_;
  IBoardView& board_;
  const IResourceStore& store_;
  std::string toolFolder_;
  RandomSource& random_;
  std::thread worker_;
  Generated generated_;  // the worker's, until joined
  std::atomic<bool> running_{false};
};

}  // namespace spider
