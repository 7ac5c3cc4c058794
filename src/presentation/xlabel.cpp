/*
 * Looks up a key with the localization manager and writes the result to the Text beside it.
 * Showing the node, setting a key and changing the language all end in Refresh, which also makes
 * the subscription.
 */
#include "presentation/xlabel.h"

#include "content/localization_manager.h"
#include "engine/node.h"
#include "engine/text.h"

namespace spider::presentation {

void Xlabel::SetKey(std::string key) {
  key_ = std::move(key);
  Refresh();
}

engine::Text* Xlabel::Text() const { return GetNode().GetComponent<engine::Text>(); }

void Xlabel::Subscribe() {
  if (subscribed_) return;
  auto* localization = SingleInstance<content::LocalizationManager>::TryInstance();
  // With no manager yet, subscribed_ stays false and the next Refresh tries again.
  if (!localization) return;
  subscribed_ = true;
  languageChanged_ = localization->ChangeLanguageAction.Connect([this] {
    // A hidden label skips the change; OnEnable catches up when it is shown.
    if (IsActiveAndEnabled()) Refresh();
  });
}

void Xlabel::Refresh() {
  Subscribe();
  engine::Text* text = Text();
  auto* localization = SingleInstance<content::LocalizationManager>::TryInstance();
  if (!text || !localization || key_.empty() || !localization->ContainsKeyLocalized(key_)) return;
  std::string value = localization->GetLocalizedValue(key_);
  if (!value.empty()) text->SetText(std::move(value));
}

void Xlabel::OnEnable() { Refresh(); }

}  // namespace spider::presentation
