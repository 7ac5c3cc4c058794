#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "shell/popup_base.h"

namespace spider::shell {

// The panel of the notices and questions: a title, a text or a few label-value rows, a row
// of buttons (the last one primary) and, when it may be closed, a close button. The popup
// types that differ only in wording and buttons are this one with other data.
class DialogPopup : public PopupBase {
 public:
  struct Button {
    std::string label;  // shown as it is
    bool primary = true;
    std::function<void()> onClick;  // after the close
    std::optional<engine::Color> labelColor = std::nullopt, color = std::nullopt;  // unset: the kit's
  };
  struct Content {
    std::string title, text;
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<Button> buttons;
    bool closable = true;
    std::function<void()> onClose;  // the close button and the back key
    // False: a button runs its action and the popup stays (a notice that may not be closed).
    bool buttonsClose = true;
    // A tap on the dimmed board around the panel does what the close button does.
    bool closesOnBackground = false;
  };

  // The wording of types whose data leaves the title or text empty: "<prefix>_title".
  explicit DialogPopup(std::string templateKey = "Popup_Noti") : templateKey_(std::move(templateKey)) {}

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomHide() override;
  bool OnBack() override;

  // Builds the panel; for the popups built on this one.
  void ShowContent(Content content);
  std::string Title() const override { return content_.title; }
  const std::string& Text() const { return content_.text; }

 private:
  Content FromArgs(const PopupArgs& data) const;
  void Build();
  // The same words as the panel shown last: it is kept, only the actions change, so a popup
  // opened again makes no new textures.
  std::string Signature() const;
  void Bind();
  void OnBackgroundTap();

  std::string templateKey_;
  Content content_;
  engine::Node* panel_ = nullptr;
  std::string built_;
  std::vector<engine::Button*> buttons_;  // in content order
  engine::Button* close_ = nullptr;
  std::vector<engine::Button*> focus_;
  int primary_ = 0;
};

}  // namespace spider::shell
