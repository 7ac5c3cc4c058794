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

namespace {
constexpr int32_t kFaceDownRows = 5;
}  // namespace

ToolsGameplay::ToolsGameplay(GameController& controller, IBoardView& board, const IResourceStore& store,
                             std::string toolFolder, RandomSource& random)
    : controller_(controller), board_(board), store_(store), toolFolder_(std::move(toolFolder)), random_(random) {}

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
  DeckData deck;
  const int32_t piles = std::max(1, totalPile);
  for (int32_t p = 0; p < piles; ++p) deck.ListPile.emplace_back(p);
  for (int32_t i = 0; i < static_cast<int32_t>(listCard.size()); ++i) {
    // A hole would become a card with no face; it is left out, and its place still counts.
    if (listCard[i] < 0 || listCard[i] > 51) continue;
    const bool onPile = i < totalCardInPile;
    const CardStatus status = onPile && i / piles < kFaceDownRows ? CardStatus::Close : CardStatus::Open;
    auto card = MakeCard(CardData(i, listCard[i], status, onPile ? CardLocation::InPile : CardLocation::InStock));
    if (onPile)
      deck.ListPile[i % piles].AddCard(card);
    else
      deck.CardStock.AddCard(card);
  }
  for (auto& pile : deck.ListPile)
    if (auto top = pile.GetLastCardRealTime()) top->Status = CardStatus::Open;
  Log("Generate data is completed!!!");
  return deck;
}

void ToolsGameplay::GenerateCardData() {
  listCardNumber = ShuffleList(OrderedCardList(totalType, totalPack), random_);
  listMapNumber.push_back({listCardNumber});
  MainDeck = CreateDataFromListCard(listCardNumber);
}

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
  running_ = true;
  worker_ = std::thread(&ToolsGameplay::SolveAndWrite, this, std::move(boards), listMapNumber);
}

void ToolsGameplay::WaitForGenerator() {
  if (worker_.joinable()) worker_.join();
  running_ = false;
}

void ToolsGameplay::SolveAndWrite(std::vector<DeckData> boards, std::vector<MapData> lists) {
  GameModel& model = controller_.Model();
  for (size_t b = 0; b < boards.size(); ++b) {
    model.SetDeskData(boards[b]);
    listCardNumber = lists[b].ListCard;
    for (int32_t attempt = 0; attempt < totalTimeSolve; ++attempt) {
      for (currentStep = 0; currentStep < totalStepCanSolve; ++currentStep)
        listStepCanMove = hints::FindCardToMoveBest(model.deskData);
      if (totalType == 4) {
        WriteText("Map_" + std::to_string(totalType) + "_" + std::to_string(idCurrentMapGenerate) + ".txt",
                  LevelDataToJson({listCardNumber}));
        ++idCurrentMapGenerate;
      }
    }
  }
  if (isWriteData) {
    const std::string text = LevelDataToJson({listCardNumber});
    Log("Debug write Json: " + text);
    WriteText("Map_" + std::to_string(totalType) + "_" + std::to_string(idCurrentMapGenerate) + ".txt", text);
  }
  Log("Solve done list");
  running_ = false;
}

bool ToolsGameplay::WriteText(const std::string& fileName, const std::string& text) const {
  std::error_code ec;
  fs::create_directories(toolFolder_, ec);
  const fs::path path = fs::path(toolFolder_) / fileName;
  Log("Path: " + path.string());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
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

bool ToolsGameplay::ParseTextAssetToLevelData(const std::string& text) {
  auto level = ParseLevelData(text);
  if (!level) return false;
  LevelData_ = *level;
  MainDeck = CreateDataFromListCard(LevelData_.ListCard);
  return true;
}

std::string ToolsGameplay::AdminMapPath(int32_t typeCard, const std::string& name) {
  return HandleTextFile::FolderOf(typeCard) + name;
}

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
