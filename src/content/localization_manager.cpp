/*
 * Turns the text of the translation table into a key-to-text map for one language and answers
 * lookups from it. Loading parses the whole table again, so a language change replaces the map and
 * then tells the listeners. Lookups read only that map, and an unknown key comes back as a visible
 * marker with the key appended.
 */
#include "content/localization_manager.h"

#include "content/csv_reader.h"

namespace spider::content {

const char* LanguageColumn(Language language) { return language == Language::Vietnamese ? "VN" : "EN"; }

LocalizationManager::LocalizationManager(std::string tableText) : dataAsset(std::move(tableText)) {
  LoadLocalizedText(Language::English);
}

void LocalizationManager::LoadLocalizedText(Language language) {
  language_ = language;
  localizedText.clear();
  const std::string column = LanguageColumn(language);
  for (const CSVRow& row : CSVReader::Read(dataAsset)) {
    const auto keyCell = row.find("Key");
    if (keyCell == row.end()) continue;
    const std::string key = CSVText(keyCell->second);
    // The first row that gives a key its text wins; later duplicates are skipped.
    if (localizedText.count(key)) continue;
    // A row without this language shows its English text rather than the missing marker.
    auto cell = row.find(column);
    if (cell == row.end()) cell = row.find("EN");
    if (cell == row.end()) continue;
    const std::string raw = CSVText(cell->second);
    std::string text;
    for (size_t pos = 0; pos < raw.size();) {
      if (raw.compare(pos, 7, "<comma>") == 0) {
        text += ',';
        pos += 7;
      } else {
        text += raw[pos++];
      }
    }
    localizedText[key] = std::move(text);
  }
  // Raised once the map and language_ are both new, so a listener can read its texts again at
  // once.
  ChangeLanguageAction.Raise();
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
  const auto it = localizedText.find(key);
  return it == localizedText.end() ? missingTextString + key : it->second;
}

std::string LocalizationManager::GetLocalizedValueFormat(const std::string& key, const std::vector<std::string>& paramaters) const {
  const auto it = localizedText.find(key);
  if (it == localizedText.end()) return missingTextString + key;
  const std::string& pattern = it->second;
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const size_t close = pattern.find('}', i);
      // One to three digits fit between the braces, which keeps stoul in range; "{}" and "{1000}"
      // stay literal. With the parameters "3" and "10", "{0} of {1}" gives "3 of 10", while "{2}"
      // stays as written.
      if (close != std::string::npos && close > i + 1 && close - i <= 4) {
        const std::string digits = pattern.substr(i + 1, close - i - 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
          const size_t index = std::stoul(digits);
          if (index < paramaters.size()) {
            out += paramaters[index];
            i = close;
            continue;
          }
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace spider::content
