#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_state.h"
#include "deals/resource_store.h"

namespace spider {

// The record of a level map file: card faces in deal order, -1 a hole.
struct LevelData {
  std::vector<int32_t> ListCard;
};

// Parses a map file's text; empty or unreadable text gives none.
std::optional<LevelData> ParseLevelData(const std::string& text);
std::string LevelDataToJson(const LevelData& data);

// Reads the level maps of the packaged resources.
class HandleTextFile {
 public:
  static constexpr const char* kType1 = "Data/Type1/";
  static constexpr const char* kType2 = "Data/Type2/";
  static constexpr const char* kType4 = "Data/Type4/";
  static constexpr const char* kDaily = "Data/DailyChallenge/";

  HandleTextFile(const IResourceStore& store, GameState& state) : store_(store), state_(state) {}

  static std::string FolderOf(int32_t typeMap);
  // Remembers the path in ReplayMapString; answers the empty text when there is no file.
  std::string ReadString(int32_t typeMap, const std::string& nameMap);
  std::string ReadString(const std::string& fileName);
  std::optional<std::string> ReadStringWithSource(const std::string& path);

 private:
  const IResourceStore& store_;
  GameState& state_;
};

// The controller's map reader over the packaged maps.
class LevelMapLoader : public ILevelMaps {
 public:
  LevelMapLoader(const IResourceStore& store, GameState& state) : files_(store, state) {}
  std::optional<std::vector<int32_t>> ReadMap(int32_t typeMap, const std::string& nameMap) override;
  std::optional<std::vector<int32_t>> ReadMapWithSource(const std::string& path) override;
  HandleTextFile& Files() { return files_; }

 private:
  HandleTextFile files_;
};

// Development routine: reads every two-suit map and writes it back re-serialized as a ".txt"
// file of the same relative path under an output folder, one map a step (a frame).
class ProcessData {
 public:
  static constexpr int kMapCount = 3100;
  ProcessData(const IResourceStore& store, std::string outputFolder)
      : store_(store), output_(std::move(outputFolder)) {}
  // Handles the next map; false once all are done.
  bool Step();

 private:
  const IResourceStore& store_;
  std::string output_;
  int next_ = 0;
};

}  // namespace spider
