#include "profile/level_config.h"

#include <nlohmann/json.hpp>

#include "base/log.h"

namespace spider {

int32_t LevelUserConfigManager::RequirementOf(int32_t level) const {
  if (ListLevelRequiredXP.empty()) return 0;
  const size_t n = ListLevelRequiredXP.size();
  if (level >= 1 && static_cast<size_t>(level) <= n) return ListLevelRequiredXP[level - 1];
  return level < 1 ? ListLevelRequiredXP.front() : ListLevelRequiredXP.back();
}

namespace {
template <typename T>
void Read(const nlohmann::json& j, const char* name, T& field) {
  auto it = j.find(name);
  if (it != j.end() && !it->is_null()) it->get_to(field);
}
}  // namespace

bool CreateTitleData::Create(TitlesData& titles) {
  Log(textAsset);
  try {
    const auto json = nlohmann::json::parse(textAsset);
    datajson = Root{};
    for (const auto& e : json.at("MyArray")) {
      Entry entry;
      Read(e, "TitleID", entry.TitleID);
      Read(e, "Level", entry.Level);
      Read(e, "Title", entry.Title);
      Read(e, "TitlePresent", entry.TitlePresent);
      Read(e, "level", entry.level);
      datajson.MyArray.push_back(std::move(entry));
    }
  } catch (const nlohmann::json::exception& e) {
    LogError(std::string("CreateTitleData: ") + e.what());
    return false;
  }
  Log(std::to_string(datajson.MyArray.size()));
  if (titles.item.size() < datajson.MyArray.size()) {
    LogError("CreateTitleData: the title table has fewer entries than the source");
    return false;
  }
  for (size_t i = 0; i < datajson.MyArray.size(); ++i) {
    titles.item[i].levelUnLock = datajson.MyArray[i].Level;
    titles.item[i].title = datajson.MyArray[i].Title;
    titles.item[i].titleRepresent = datajson.MyArray[i].TitlePresent;
  }
  return true;
}

}  // namespace spider
