/*
 * Keeps the language as a number in the preferences and the one in use in the LocalizationManager,
 * and loads translations only when the two differ.
 */
#include "shell/language_setting.h"

namespace spider::shell {

content::Language LanguageSetting::Stored() const {
  const int32_t stored = preferences_.GetInt(kKey, 0);
  return stored == static_cast<int32_t>(content::Language::Vietnamese) ? content::Language::Vietnamese
                                                                     : content::Language::English;
}

void LanguageSetting::ApplyStored() {
  const content::Language language = Stored();
  if (language != localization_.CurrentLanguage()) localization_.LoadLocalizedText(language);
}

void LanguageSetting::Change(content::Language language) {
  // Choosing the language already in use is still stored when the key is absent, so a default
  // becomes an explicit choice.
  if (language == localization_.CurrentLanguage() && preferences_.HasKey(kKey)) return;
  preferences_.SetInt(kKey, static_cast<int32_t>(language));
  if (language != localization_.CurrentLanguage()) localization_.LoadLocalizedText(language);
}

}  // namespace spider::shell
