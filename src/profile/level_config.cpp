/*
 * Looks up the experience a level needs and fills the title table from its JSON source. Create
 * parses the text, reads the entries into a temporary list through the typed Read helpers, and
 * copies them into the caller's table by position. A member of the wrong type ends the reading by
 * an exception that is caught and logged within Create.
 */
#include "profile/level_config.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "base/log.h"

namespace spider {

// Levels count from 1 and the table from 0. With {100, 200, 300}, level 2 gives 200, level 5 gives
// 300 and level 0 gives 100.
int32_t LevelUserConfigManager::RequirementOf(int32_t level) const {
  if (ListLevelRequiredXP.empty()) return 0;
  const size_t n = ListLevelRequiredXP.size();
  if (level >= 1 && static_cast<size_t>(level) <= n) return ListLevelRequiredXP[level - 1];
  return level < 1 ? ListLevelRequiredXP.front() : ListLevelRequiredXP.back();
}

namespace {
// Thrown by the Read helpers to carry the offending member's name to Create's log line.
struct BadMember {
  std::string name;
};

void Read(const nlohmann::json& j, const char* name, std::string& field) {
  auto it = j.find(name);
  // A missing or null member is no error: the field keeps its default.
  if (it == j.end() || it->is_null()) return;
  if (!it->is_string()) throw BadMember{name};
  field = it->get<std::string>();
}

// Whole numbers of the field's range only: 2^40, 1.9 or true are refused, not narrowed.
void Read(const nlohmann::json& j, const char* name, int32_t& field) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  const auto v = JsonInteger(*it, INT32_MIN, INT32_MAX);
  if (!v) throw BadMember{name};
  field = static_cast<int32_t>(*v);
}
}  // namespace

bool CreateTitleData::Create(TitlesData& titles) {
  std::string error;
  const auto json = ParseJsonInput(textAsset, &error);
  if (!json) {
    LogError("CreateTitleData: " + error);
    return false;
  }
  // A root that is not an object takes the end iterator, so one check below covers it and a
  // missing list.
  const auto list = json->is_object() ? json->find("MyArray") : json->end();
  if (list == json->end() || !list->is_array()) {
    LogError("CreateTitleData: \"MyArray\" must be a list");
    return false;
  }
  // Read into a copy, so a refused text leaves the last good table in place.
  Root read;
  try {
    for (const auto& e : *list) {
      if (!e.is_object()) throw BadMember{"MyArray"};
      Entry entry;
      Read(e, "TitleID", entry.TitleID);
      Read(e, "Level", entry.Level);
      Read(e, "Title", entry.Title);
      Read(e, "TitlePresent", entry.TitlePresent);
      Read(e, "level", entry.level);
      read.MyArray.push_back(std::move(entry));
    }
  } catch (const BadMember& bad) {
    LogError("CreateTitleData: \"" + bad.name + "\" has the wrong type");
    return false;
  }
  datajson = std::move(read);
  Log("titles: {} read", datajson.MyArray.size());
  // Checked before the first copy, so a short table is left untouched. A longer one is accepted:
  // with 3 entries for 5 titles, the last 2 stay as they were.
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
