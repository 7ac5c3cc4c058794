/*
 * Turns deal files into boards and gathers the files to read. A text is first tried as a level
 * map, whose card list the sandbox deals, and only when that fails as a saved board, which is
 * parsed and checked before it is kept. Problems with a text come back in the error field, so a
 * batch can go on to its next file.
 */
#include "map_input.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/board_check.h"
#include "base/json_input.h"
#include "core/record_json.h"
#include "deals/handle_text_file.h"

namespace spider::maps {

namespace fs = std::filesystem;

DealInput ParseDealText(const std::string& text, GameSandbox& sandbox) {
  DealInput input;
  if (auto level = ParseLevelData(text)) {
    input.listCard = level->ListCard;
    input.board = sandbox.BoardFromListCard(level->ListCard);
    if (!input.board) input.error = "the card list cannot be dealt";
    return input;
  }
  std::string error;
  const auto parsed = ParseJsonInput<Json>(text, &error);
  if (!parsed) {
    input.error = "unreadable: " + error;
    return input;
  }
  try {
    const Json& json = *parsed;
    if (!json.is_object() || !json.contains("ListPile")) {
      input.error = "neither a map nor a saved board";
      return input;
    }
    DeckData deck = json.get<DeckData>();
    // The check runs before the board is stored, so a refused board leaves the field empty and
    // only the error set.
    if (auto broken = CheckDeckData(deck, sandbox.Model().Settings().TotalPile); !broken.empty()) {
      input.error = "board refused: " + broken;
      return input;
    }
    input.board = std::move(deck);
  } catch (const std::exception& e) {
    // The exception text can quote raw bytes of the input, so it is made valid UTF-8 here.
    input.error = "unreadable: " + ValidUtf8(e.what());
  }
  return input;
}

std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs, std::string& error) {
  std::vector<std::string> files;
  for (const auto& in : inputs) {
    std::error_code ec;
    if (fs::is_directory(in, ec)) {
      std::vector<std::string> found;
      for (const auto& entry : fs::directory_iterator(in, ec)) {
        const auto ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".json" || ext == ".txt")) found.push_back(entry.path().string());
      }
      // Directory iteration promises no order. Sorting inside each folder makes runs repeatable,
      // while the inputs themselves keep the order given.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(in, ec)) {
      files.push_back(in);
    } else {
      error = "no such file or folder: " + in;
      return {};
    }
  }
  return files;
}

DealInput ReadDealFile(const std::string& path, GameSandbox& sandbox) {
  std::ifstream file(path, std::ios::binary);
  DealInput input;
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    input = ParseDealText(text.str(), sandbox);
  } else {
    input.error = "cannot read";
  }
  // File names are bytes; the answer lines are JSON.
  input.path = ValidUtf8(path);
  // The path and name are filled in last, because the assignment from ParseDealText replaces the
  // whole struct.
  input.name = ValidUtf8(fs::path(path).stem().string());
  return input;
}

}  // namespace spider::maps
