#pragma once

// Deals read by the tool: a level map file ({"ListCard":[...]}) or a saved board (the board
// record's JSON by member name), from files or every file of a folder.

#include <optional>
#include <string>
#include <vector>

#include "core/deck_data.h"
#include "deals/game_sandbox.h"

namespace spider::maps {

struct DealInput {
  std::string name;                    // file name without folder and extension
  std::string path;                    // where it was read
  std::vector<int32_t> listCard;       // empty for a saved board
  std::optional<DeckData> board;       // none when the text is neither format or cannot be dealt
  std::string error;
};

// Reads one text in either format; the sandbox deals map lists as the game does.
DealInput ParseDealText(const std::string& text, GameSandbox& sandbox);
// Files in name order (folders are walked one level deep, only .json and .txt files).
std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs, std::string& error);
DealInput ReadDealFile(const std::string& path, GameSandbox& sandbox);

}  // namespace spider::maps
