#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/signal.h"

namespace spider::content {

enum class Language { English = 0, Vietnamese = 1 };
const char* LanguageColumn(Language language);  // "EN", "VN"

// Every text shown to the player, by key, from the translation table.
class LocalizationManager {
 public:
  static constexpr const char* kTablePath = "Localization/Localization";
  static LocalizationManager*& Instance();

  // A second manager while one exists stays inert (Instance keeps the first).
  explicit LocalizationManager(std::string tableText);
  ~LocalizationManager();
  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

  std::string dataAsset;
  std::map<std::string, std::string> localizedText;
  const std::string missingTextString = "Localized text not found: ";
  Signal<> ChangeLanguageAction;

  void LoadLocalizedText(Language language);
  std::string GetLocalizedValue(const std::string& key) const;
  // {0}, {1} ... in the translation take the parameters.
  std::string GetLocalizedValueFormat(const std::string& key, const std::vector<std::string>& paramaters) const;
  bool ContainsKeyLocalized(const std::string& key) const { return localizedText.count(key) > 0; }
  Language CurrentLanguage() const { return language_; }
  bool Destroyed() const { return destroyed_; }

 private:
  Language language_ = Language::English;
  bool destroyed_ = false;
};

}  // namespace spider::content
