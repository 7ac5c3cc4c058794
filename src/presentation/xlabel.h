#pragma once

#include <string>

#include "base/signal.h"
#include "engine/component.h"

namespace spider::engine {
class Text;
}

namespace spider::presentation {

// The translated text of a key on the node's Text, written again whenever the node is
// shown and whenever the player changes the language. A key without a translation leaves
// the text as it is, so a label set in code is not wiped by a missing row.
class Xlabel : public engine::Component {
 public:
  explicit Xlabel(std::string key = {}) : key_(std::move(key)) {}

  const std::string& Key() const { return key_; }
  // Applies the new key at once.
  void SetKey(std::string key);
  // The node's text (null when the node has none).
  engine::Text* Text() const;
  // Writes the translation now.
  void Refresh();

  void OnEnable() override;

 private:
  void Subscribe();

  std::string key_;
  ScopedConnection languageChanged_;
  bool subscribed_ = false;
};

}  // namespace spider::presentation
