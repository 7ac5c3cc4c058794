#pragma once

#include <cstdint>

#include "content/localization_manager.h"
#include "core/ports.h"

namespace spider::shell {

// The language of every text, chosen in the settings and kept in the preferences. A change
// reloads the translations, whose change signal tells every screen to read its texts again.
class LanguageSetting {
 public:
  static constexpr const char* kKey = "KEY_LANGUAGE";  // 0 English, 1 Vietnamese

  LanguageSetting(content::LocalizationManager& localization, IPreferences& preferences)
      : localization_(localization), preferences_(preferences) {}

  // The stored choice; an absent or unknown value is English.
  content::Language Stored() const;
  // Loads the stored choice (at start, before any screen reads a text).
  void ApplyStored();
  content::Language Current() const { return localization_.CurrentLanguage(); }
  // Loads the language and stores it; the language already shown changes nothing.
  void Change(content::Language language);

 private:
  content::LocalizationManager& localization_;
  IPreferences& preferences_;
};

}  // namespace spider::shell
