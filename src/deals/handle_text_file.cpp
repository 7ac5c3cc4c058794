/*
 * Turns map names into stored text and that text into card lists. The loader's two readers fetch
 * text through HandleTextFile and pass it to ParseLevelData, so a missing file and an unreadable
 * one both come out as no list. ProcessData goes straight to the store and writes parsed maps out
 * again, one per call.
 */
#include "deals/handle_text_file.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "base/log.h"

namespace spider {

std::optional<LevelData> ParseLevelData(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    const auto parsed = ParseJsonInput(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto& json = *parsed;
    auto it = json.find("ListCard");
    if (it == json.end() || !it->is_array()) return std::nullopt;
    LevelData data;
    for (const auto& v : *it) {
      const auto value = JsonInteger(v, INT32_MIN, INT32_MAX);
      // One entry that is not an integer or falls outside int32 rejects the whole map, since
      // skipping it would shift the cards after it.
      if (!value) return std::nullopt;
      data.ListCard.push_back(static_cast<int32_t>(*value));
    }
    return data;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::string LevelDataToJson(const LevelData& data) { return nlohmann::json{{"ListCard", data.ListCard}}.dump(); }

// Types other than 1 and 2 all fall through to the Type4 folder.
std::string HandleTextFile::FolderOf(int32_t typeMap) {
  if (typeMap == 1) return kType1;
  if (typeMap == 2) return kType2;
  return kType4;
}

std::string HandleTextFile::ReadString(int32_t typeMap, const std::string& nameMap) {
  const std::string path = FolderOf(typeMap) + nameMap;
  // Set before the read, so the path is remembered even when the file is missing.
  state_.ReplayMapString = path;
  return store_.Read(path).value_or("");
}

std::string HandleTextFile::ReadString(const std::string& fileName) {
  return store_.Read(kDaily + fileName).value_or("");
}

std::optional<std::string> HandleTextFile::ReadStringWithSource(const std::string& path) {
  auto text = store_.Read(path);
  if (!text) LogError("file null " + path);
  return text;
}

std::optional<std::vector<int32_t>> LevelMapLoader::ReadMap(int32_t typeMap, const std::string& nameMap) {
  auto data = ParseLevelData(files_.ReadString(typeMap, nameMap));
  if (!data) return std::nullopt;
  return std::move(data->ListCard);
}

std::optional<std::vector<int32_t>> LevelMapLoader::ReadMapWithSource(const std::string& path) {
  auto text = files_.ReadStringWithSource(path);
  auto data = text ? ParseLevelData(*text) : std::nullopt;
  if (!data) return std::nullopt;
  return std::move(data->ListCard);
}

bool ProcessData::Step() {
  if (next_ >= kMapCount) return false;
  // The counter advances before the read, so a missing map is passed over rather than retried; the
  // names run from Map_2_0 to Map_2_3099.
  const std::string path = std::string(HandleTextFile::kType2) + "Map_2_" + std::to_string(next_++);
  auto text = store_.Read(path);
  if (!text) {
    LogWarning("Thieu file " + path);
    return true;
  }
  if (auto data = ParseLevelData(*text)) {
    const auto file = std::filesystem::path(output_) / (path + ".txt");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << LevelDataToJson(*data);
  }
  return true;
}

}  // namespace spider
