/*
 * Developer tools around the running game. GenerateListMap deals a batch of random boards and
 * hands copies to a worker thread, which runs the hint search on them and writes their card lists
 * as JSON into the tool folder. WaitForGenerator joins that thread and brings its results back
 * into the fields. The other tools act on the live game: they dump its board, replace it with a
 * stored one, or open a map by path.
 */
#include "deals/tools_gameplay.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/log.h"
#include "core/board_check.h"
#include "core/hint_search.h"
#include "base/json_input.h"
#include "core/record_json.h"
#include "deals/deal_lists.h"

namespace spider {

namespace fs = std::filesystem;

ToolsGameplay::ToolsGameplay(GameController& controller, IBoardView& board, const IResourceStore& store,
                             std::string toolFolder, RandomSource& random)
    : controller_(controller), board_(board), store_(store), toolFolder_(std::move(toolFolder)), random_(random) {}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program, so it is joined first.
ToolsGameplay::~ToolsGameplay() { WaitForGenerator(); }

std::string ToolsGameplay::DefaultToolFolder() {
  fs::path documents;
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg)
    documents = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    documents = fs::path(home) / "Documents";
  else
    documents = fs::temp_directory_path();
  return (documents / "KelvraTool" / "Solve").string();
}

void ToolsGameplay::ShowToolsAdmin() {
  if (onShowToolsAdmin) onShowToolsAdmin();
}

DeckData ToolsGameplay::CreateDataFromListCard(const std::vector<int32_t>& listCard) const {
  DeckData deck = GameController::BuildDeck(listCard, totalPile, totalCardInPile);
  Log("Generate data is completed!!!");
  return deck;
}

void ToolsGameplay::GenerateCardData() {
  listCardNumber = ShuffleList(OrderedCardList(totalType, totalPack), random_);
  listMapNumber.push_back({listCardNumber});
  MainDeck = CreateDataFromListCard(listCardNumber);
}

// Waits for an earlier batch first, which blocks the caller. Assigning to a joinable worker_ would
// terminate the program, and the join also brings back the map id from which numbering goes on.
void ToolsGameplay::GenerateListMap() {
  WaitForGenerator();
  listMapData.clear();
  listMapNumber.clear();
  for (int32_t i = 0; i < totalMapGenerate; ++i) {
    GenerateCardData();
    listMapData.push_back(MainDeck.DeepCopy());
  }
  std::vector<DeckData> boards;
  for (const auto& deck : listMapData) boards.push_back(deck.DeepCopy());
  // The worker gets copies of everything it reads and writes only its own result; the live
  // model and this object's fields stay the main loop's.
  Generated start;
  start.idCurrentMapGenerate = idCurrentMapGenerate;
  start.listCardNumber = listCardNumber;
  const Settings settings{totalType, totalTimeSolve, totalStepCanSolve, isWriteData};
  // Set before the thread starts, or a quick worker's false could be overwritten by this true.
  running_ = true;
  worker_ = std::thread([this, settings, boards = std::move(boards), lists = listMapNumber, start]() mutable {
    generated_ = SolveAndWrite(settings, std::move(boards), std::move(lists), std::move(start));
    running_ = false;
  });
}

// generated_ may be read only after the join, as the worker writes it. A second call finds nothing
// to join and returns, so the moved-from lists are not copied back.
void ToolsGameplay::WaitForGenerator() {
  if (!worker_.joinable()) return;
  worker_.join();
  running_ = false;
  idCurrentMapGenerate = generated_.idCurrentMapGenerate;
  currentStep = generated_.currentStep;
  listCardNumber = std::move(generated_.listCardNumber);
  listStepCanMove = std::move(generated_.listStepCanMove);
}

ToolsGameplay::Generated ToolsGameplay::SolveAndWrite(const Settings& settings, std::vector<DeckData> boards,
                                                      std::vector<MapData> lists, Generated result) const {
  // Reads the id through a reference at each call, so the name follows every increment below.
  const auto mapName = [&] {
    return "Map_" + std::to_string(settings.totalType) + "_" + std::to_string(result.idCurrentMapGenerate) + ".txt";
  };
  for (size_t b = 0; b < boards.size(); ++b) {
    // boards and lists run in parallel, because GenerateCardData adds one list for each board
    // dealt.
    result.listCardNumber = lists[b].ListCard;
    for (int32_t attempt = 0; attempt < settings.totalTimeSolve; ++attempt) {
      for (result.currentStep = 0; result.currentStep < settings.totalStepCanSolve; ++result.currentStep)
        result.listStepCanMove = hints::FindCardToMoveBest(boards[b]);
      // Four-suit batches write a file per attempt, not per board: two boards with three attempts
      // from id 7 give Map_4_7.txt to Map_4_12.txt.
      if (settings.totalType == 4) {
        WriteText(mapName(), LevelDataToJson({result.listCardNumber}));
        ++result.idCurrentMapGenerate;
      }
    }
  }
  if (settings.isWriteData) {
    const std::string text = LevelDataToJson({result.listCardNumber});
    Log("Debug write Json: " + text);
    WriteText(mapName(), text);
  }
  Log("Solve done list");
  return result;
}

bool ToolsGameplay::WriteText(const std::string& fileName, const std::string& text) const {
  std::error_code ec;
  fs::create_directories(toolFolder_, ec);
  const fs::path path = fs::path(toolFolder_) / fileName;
  Log("Path: " + path.string());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Buffered data may fail to reach the disk only on close, so the stream is tested afterwards.
  // That test also catches a folder that could not be created, whose error code is not looked at.
  out.close();
  if (!out) LogError("Can't write " + path.string());
  return static_cast<bool>(out);
}

bool ToolsGameplay::WriteData() {
  Json json = controller_.Model().deskData;
  return WriteText("EndData.txt", json.dump());
}

bool ToolsGameplay::CheatOnlyOneMoreStep() {
  auto text = store_.Read("EndData");
  if (!text) {
    LogError("file null EndData");
    return false;
  }
  // Parse errors, conversion errors and a failed board check all end in the one catch. The model
  // is replaced only after they have passed, so bad data leaves the current game as it was.
  try {
    std::string error;
    auto parsed = ParseJsonInput<Json>(*text, &error);
    if (!parsed) throw std::runtime_error(error);
    DeckData deck = parsed->get<DeckData>();
    if (auto broken = CheckDeckData(deck, controller_.Model().Settings().TotalPile); !broken.empty())
      throw std::runtime_error(broken);
    controller_.Model().ReplaceDeckData(std::move(deck), true);
  } catch (const std::exception& e) {
    LogError(std::string("EndData is not a board: ") + e.what());
    return false;
  }
  board_.LoadUIGamePlay();
  return true;
}

// On text that does not parse, LevelData_ and MainDeck keep their old values.
bool ToolsGameplay::ParseTextAssetToLevelData(const std::string& text) {
  auto level = ParseLevelData(text);
  if (!level) return false;
  LevelData_ = *level;
  MainDeck = CreateDataFromListCard(LevelData_.ListCard);
  return true;
}

// Adds no separator, so FolderOf has to supply the one between folder and name.
std::string ToolsGameplay::AdminMapPath(int32_t typeCard, const std::string& name) {
  return HandleTextFile::FolderOf(typeCard) + name;
}

// Counts as a new deal and a new session, with the daily challenge flag off. The old card views go
// before the map is loaded, and the board is drawn last so that it shows the new state.
void ToolsGameplay::InitGamePlaySceneWithNameForToolCheat(const std::string& path) {
  GameModel& model = controller_.Model();
  model.SetTotalDealPlayed(model.totalDealPlayed() + 1);
  ++model.sessionCount;
  model.ResetAutoCompleteFeature();
  model.gameState.isDailyChallenge = false;
  board_.ClearCardViews();
  board_.ShowMapLabel(path);
  controller_.LoadMapWithPath(path);
  board_.LoadUIGamePlay();
}

}  // namespace spider
