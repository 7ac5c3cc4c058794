#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/signal.h"
#include "base/single_instance.h"

namespace spider::content {

enum class Language { English = 0, Vietnamese = 1 };
const char* LanguageColumn(Language language);  // "EN", "VN"

// Every text shown to the player, by key, from the translation table.
class LocalizationManager {
 public:
  static constexpr const char* kTablePath = "Localization/Localization";
  // The one the composition root registered; a second registration is refused, so the first
  // stays the one the edges see.
  static LocalizationManager& Instance() { return SingleInstance<LocalizationManager>::Instance(); }

  explicit LocalizationManager(std::string tableText);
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

 private:
  Language language_ = Language::English;
};

}  // namespace spider::content
